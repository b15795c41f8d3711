#include "util/proceso_hijo.h"

#include "util/escritura.h"
#include "util/parada.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <future>
#include <string>
#include <unistd.h>
#include <vector>

namespace rez {
namespace {

TEST(ProcesoHijo, GathersWhatTheChildWritesInOneOrManyWrites) {
    const SalidaHijo poco = corro_en_proceso_hijo([](int fd) { escribo_todo(fd, "hola", 4); }, {1024, 10, 60});
    EXPECT_TRUE(poco.completa) << poco.motivo;
    EXPECT_EQ(poco.datos, "hola");

    // More than a pipe holds, so the parent must read while the child writes.
    const std::string mucho(3000000, 'x');
    const SalidaHijo grande = corro_en_proceso_hijo(
        [&](int fd) {
            for (std::size_t i = 0; i < mucho.size(); i += 1000)
                escribo_todo(fd, mucho.data() + i, 1000);
        },
        {mucho.size(), 10, 60});
    EXPECT_TRUE(grande.completa) << grande.motivo;
    EXPECT_EQ(grande.datos.size(), mucho.size());
}

TEST(ProcesoHijo, AFailingChildIsReportedAndItsPartialOutputDropped) {
    struct Caso {
        const char* nombre;
        std::function<void(int)> trabajo;
        std::size_t maximo;
        int espera;
        const char* motivo;
    };
    const Caso casos[] = {
        {"killed by a signal",
         [](int fd) {
             escribo_todo(fd, "a medias", 8);
             // Not a fault signal: the sanitizers catch those and exit instead.
             std::raise(SIGKILL);
         },
         1024, 10, "terminó con la señal 9"},
        {"exits with an error", [](int) { ::_exit(3); }, 1024, 10, "terminó con el código 3"},
        {"raises", [](int) { throw std::runtime_error("x"); }, 1024, 10, "terminó con el código 70"},
        {"hangs",
         [](int fd) {
             escribo_todo(fd, "a", 1);
             ::pause();
         },
         1024, 1, "no respondió en 1 segundos"},
        {"writes too much",
         [](int fd) {
             const std::string mb(1024 * 1024, 'y');
             for (;;)
                 escribo_todo(fd, mb.data(), mb.size());
         },
         2 * 1024 * 1024, 10, "es demasiado grande (más de 2 MB de datos)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const SalidaHijo r = corro_en_proceso_hijo(c.trabajo, {c.maximo, c.espera, 60});
        EXPECT_FALSE(r.completa);
        EXPECT_TRUE(r.datos.empty());
        EXPECT_NE(r.motivo.find(c.motivo), std::string::npos) << r.motivo;
    }
}

// A child that keeps writing is never silent, and still ends at its total time: the deadline
// counts from its start, not from its last output.
TEST(ProcesoHijo, AChildThatKeepsWritingEndsAtItsTotalTime) {
    const SalidaHijo r = corro_en_proceso_hijo(
        [](int fd) {
            for (;;)
                escribo_todo(fd, "x", 1);
        },
        {std::size_t{1} << 40, 600, 1});
    EXPECT_FALSE(r.completa);
    EXPECT_TRUE(r.datos.empty());
    EXPECT_NE(r.motivo.find("no terminó en 1 segundos"), std::string::npos) << r.motivo;
}

// The child may grow by its allowance over the copy of the parent it starts as, and no further:
// an allocation past it fails in the child, which the parent reports.
TEST(ProcesoHijo, TheChildsMemoryIsLimitedToItsSizePlusAnAllowance) {
    if (!kLimiteDeMemoriaDelHijo)
        GTEST_SKIP() << "AddressSanitizer's shadow memory makes any address-space limit kill the child: "
                        "this build sets none";
    const std::size_t kPermitido = 64u * 1024 * 1024;
    auto reservo = [](std::size_t bytes) {
        return [bytes](int fd) {
            std::vector<char> v(bytes, 'a');
            escribo_todo(fd, v.data(), 1);
        };
    };
    const SalidaHijo poco = corro_en_proceso_hijo(reservo(kPermitido / 4), {1024, 60, 60, kPermitido});
    EXPECT_TRUE(poco.completa) << poco.motivo;
    EXPECT_EQ(poco.datos, "a");
    const SalidaHijo mucho = corro_en_proceso_hijo(reservo(kPermitido * 4), {1024, 60, 60, kPermitido});
    EXPECT_FALSE(mucho.completa);
    EXPECT_NE(mucho.motivo.find("terminó con el código 70"), std::string::npos) << mucho.motivo;
}

// A stop asked while the child works kills it and raises LecturaDetenida, long before its limits.
TEST(ProcesoHijo, AStopKillsTheChildAndRaisesLecturaDetenida) {
    olvido_parada();
    int listo[2];
    ASSERT_EQ(::pipe(listo), 0);
    auto corrida = std::async(std::launch::async, [&] {
        return corro_en_proceso_hijo(
            [&](int) {
                escribo_todo(listo[1], "y", 1);
                for (;;)
                    ::pause();
            },
            {1024, 3600, 3600});
    });
    // The child is running: it said so on the test's own pipe.
    char c = 0;
    ASSERT_EQ(::read(listo[0], &c, 1), 1);
    pido_parada();
    EXPECT_THROW(corrida.get(), LecturaDetenida);
    olvido_parada();
    ::close(listo[0]);
    ::close(listo[1]);
}

} // namespace
} // namespace rez
