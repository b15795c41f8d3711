#include "app/core/senales.h"
#include "util/avance_lectura.h"
#include "util/parada.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <csignal>
#include <poll.h>
#include <string>

namespace rez {
namespace {

class ParadaTest : public ::testing::Test {
protected:
    void SetUp() override { olvido_parada(); }
    void TearDown() override {
        escucho_avance(nullptr);
        olvido_parada();
    }
};

class Oyente : public OyenteAvance {
public:
    void avance(double) override { ++llamadas; }
    int llamadas = 0;
};

// What the readers call as they go: nothing happens until a stop is asked, and from then on
// every call throws, whether anybody listens or not.
TEST_F(ParadaTest, LasLlamadasDeAvanceObedecenLaParada) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<A><B>1</B></A>"));
    const pugi::xml_node b = doc.child("A").child("B");
    Oyente oyente;
    for (OyenteAvance* quien : {static_cast<OyenteAvance*>(nullptr), static_cast<OyenteAvance*>(&oyente)}) {
        SCOPED_TRACE(quien ? "con oyente" : "sin oyente");
        escucho_avance(quien);
        olvido_parada();
        EXPECT_FALSE(parada_pedida());
        EXPECT_NO_THROW(avance_en(b));
        EXPECT_NO_THROW(avance_en_fila(3, 10));
        EXPECT_NO_THROW(atiendo_parada());

        pido_parada();
        EXPECT_TRUE(parada_pedida());
        for (int vez = 0; vez < 2; ++vez) {
            try {
                avance_en_fila(4, 10);
                ADD_FAILURE() << "avance_en_fila siguio con la parada pedida";
            } catch (const LecturaDetenida& e) {
                EXPECT_STREQ(e.what(), "Lectura detenida");
            }
            EXPECT_THROW(avance_en(b), LecturaDetenida);
            EXPECT_THROW(atiendo_parada(), LecturaDetenida);
        }
        // Forgotten, the next file reads again.
        olvido_parada();
        EXPECT_NO_THROW(avance_en_fila(5, 10));
    }
    // The listener heard the calls made before the stop, and none after it.
    EXPECT_EQ(oyente.llamadas, 3);
}

// A LecturaDetenida is a std::runtime_error: code that only knows runtime errors still ends.
TEST_F(ParadaTest, LecturaDetenidaEsUnErrorDeEjecucion) {
    pido_parada();
    EXPECT_THROW(atiendo_parada(), std::runtime_error);
}

// SIGTERM, SIGINT and SIGHUP ask for the stop as well as being noted; installing the handlers
// twice (main does, and the headless run again) changes nothing.
TEST_F(ParadaTest, UnaSenalPideLaParada) {
    atiendo_senales();
    atiendo_senales();
    for (int senal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(nombre_senal(senal));
        olvido_parada();
        ASSERT_EQ(std::raise(senal), 0);
        EXPECT_TRUE(parada_pedida());
        EXPECT_EQ(senal_recibida(), senal);
        EXPECT_THROW(avance_en_fila(1, 2), LecturaDetenida);
    }
    // The window's event loop hears of it through the descriptor.
    pollfd p{aviso_de_senal(), POLLIN, 0};
    ASSERT_GE(p.fd, 0);
    EXPECT_EQ(::poll(&p, 1, 0), 1);
}

} // namespace
} // namespace rez
