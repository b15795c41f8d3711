#include "util/proceso_hijo.h"

#include "util/escritura.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

namespace rez {
namespace {

TEST(ProcesoHijo, GathersWhatTheChildWritesInOneOrManyWrites) {
    const SalidaHijo poco = corro_en_proceso_hijo([](int fd) { escribo_todo(fd, "hola", 4); }, 1024, 10);
    EXPECT_TRUE(poco.completa) << poco.motivo;
    EXPECT_EQ(poco.datos, "hola");

    // More than a pipe holds, so the parent must read while the child writes.
    const std::string mucho(3000000, 'x');
    const SalidaHijo grande = corro_en_proceso_hijo(
        [&](int fd) {
            for (std::size_t i = 0; i < mucho.size(); i += 1000)
                escribo_todo(fd, mucho.data() + i, 1000);
        },
        mucho.size(), 10);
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
        const SalidaHijo r = corro_en_proceso_hijo(c.trabajo, c.maximo, c.espera);
        EXPECT_FALSE(r.completa);
        EXPECT_TRUE(r.datos.empty());
        EXPECT_NE(r.motivo.find(c.motivo), std::string::npos) << r.motivo;
    }
}

} // namespace
} // namespace rez
