// What each command line asks for, decided before the toolkit or the database is touched; which
// log lines a headless run also writes to standard error; what a lock file says of its holder.
#include "app/core/bloqueo_clase.h"
#include "app/core/consola.h"
#include "app/core/linea_ordenes.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace rez;

namespace {
using M = ModoLinea;
using F = FormaEstado;
} // namespace

TEST(LineaOrdenes, EachLineIsAWindowARunACheckTheUsageOrARefusal) {
    const struct {
        std::vector<std::string> argumentos;
        ModoLinea modo;
        const char* motivo; // part of the refusal's reason
    } casos[] = {
        {{}, M::ventana, ""},
        {{"/ALIAS=OTRA"}, M::ventana, ""},
        // A window start keeps the toolkit's own options and whatever else it ignored before.
        {{"--style=fusion", "-platform", "offscreen", "otra cosa"}, M::ventana, ""},
        {{"--reposo=5"}, M::ventana, ""},
        {{"--lote=yumo", "--importar"}, M::consola, ""},
        {{"/ALIAS=X", "--importar"}, M::consola, ""},
        {{"--lote=JRX", "--reposo=10", "--importar", "/ALIAS=X", "suelto"}, M::consola, ""},
        // Beside a run, an option the program does not know is a mistake, not something to skip.
        {{"--lote=yumo", "--importar", "--bogus"}, M::rechazo, "'--bogus'"},
        {{"--importar", "--reposo"}, M::rechazo, "'--reposo'"},
        {{"--lote=yumo", "--Importar"}, M::rechazo, "'--Importar'"},
        // A bare --lote names no kind, wherever it is.
        {{"--lote"}, M::rechazo, "'--lote'"},
        {{"--lote="}, M::rechazo, "'--lote='"},
        {{"--importar", "--lote="}, M::rechazo, "--lote=CLASE"},
        {{"--help"}, M::ayuda, ""},
        {{"--version"}, M::version, ""},
        {{"--help", "--version", "--lote=yumo"}, M::ayuda, ""},
        {{"--version", "/ALIAS=X"}, M::version, ""},
        {{"--help", "--bogus"}, M::rechazo, "'--bogus'"},
        {{"--estado"}, M::estado, ""},
        {{"--estado=monitoreo", "--espera-minutos=15"}, M::estado, ""},
        {{"--estado=prometheus"}, M::estado, ""},
        {{"--estado=nagios"}, M::rechazo, "'nagios'"},
        {{"--estado="}, M::rechazo, "''"},
        {{"--estado", "--otra"}, M::rechazo, "'--otra'"},
        // The limits belong to the check that applies them.
        {{"--estado", "--espera-minutos=15"}, M::rechazo, "solo valen con --estado=monitoreo"},
        {{"--lote=yumo", "--rechazos-horas=2"}, M::rechazo, "solo valen con --estado=monitoreo"},
        {{"--estado=monitoreo", "--espera-minutos=0"}, M::rechazo, "'--espera-minutos=0'"},
        {{"--estado=monitoreo", "--sin-trabajo-dias=367"}, M::rechazo, "de 1 a 366"},
        {{"--estado=monitoreo", "--ventana-minutos=-5"}, M::rechazo, "'--ventana-minutos=-5'"},
        {{"--estado=monitoreo", "--rechazos-horas="}, M::rechazo, "'--rechazos-horas='"},
        {{"--estado=monitoreo", "--rechazos-horas=99999999999999999999"}, M::rechazo, "--rechazos-horas"},
    };
    for (const auto& c : casos) {
        std::string linea;
        for (const std::string& a : c.argumentos)
            linea += a + " ";
        SCOPED_TRACE(linea);
        const LineaOrdenes r = leo_linea_ordenes(c.argumentos);
        EXPECT_EQ(r.modo, c.modo) << r.motivo;
        if (c.modo == M::rechazo) EXPECT_NE(r.motivo.find(c.motivo), std::string::npos) << r.motivo;
        else EXPECT_EQ(r.motivo, "");
    }
}

TEST(LineaOrdenes, TheCheckTakesItsFormAndItsLimits) {
    LineaOrdenes r = leo_linea_ordenes({"--estado=monitoreo"});
    EXPECT_EQ(r.forma, F::monitoreo);
    const LimitesMonitoreo omision;
    EXPECT_EQ(r.limites.rechazos_horas, omision.rechazos_horas);
    EXPECT_EQ(r.limites.espera_minutos, omision.espera_minutos);
    EXPECT_EQ(r.limites.ventana_minutos, omision.ventana_minutos);
    EXPECT_EQ(r.limites.sin_trabajo_dias, omision.sin_trabajo_dias);
    // The defaults are the ones the usage (and so the manual) gives.
    for (const std::string& d : {"(24)", "(30)", "(60)", "(7)"})
        EXPECT_NE(texto_uso().find(d), std::string::npos) << d;

    r = leo_linea_ordenes({"--rechazos-horas=2", "--estado=monitoreo", "--espera-minutos=5", "--ventana-minutos=90",
                           "--sin-trabajo-dias=366"});
    ASSERT_EQ(r.modo, M::estado) << r.motivo;
    EXPECT_EQ(r.limites.rechazos_horas, 2);
    EXPECT_EQ(r.limites.espera_minutos, 5);
    EXPECT_EQ(r.limites.ventana_minutos, 90);
    EXPECT_EQ(r.limites.sin_trabajo_dias, 366);
    EXPECT_EQ(leo_linea_ordenes({"--estado=prometheus"}).forma, F::prometheus);
    EXPECT_EQ(leo_linea_ordenes({"--estado"}).forma, F::lineas);
    EXPECT_EQ(texto_version().rfind("rezadavede 1.", 0), 0u) << texto_version();
}

TEST(LineaDeError, TheLinesThatTellOfAFailureAndNoOther) {
    const struct {
        const char* linea;
        bool error;
    } casos[] = {
        {"No se conecto a base de datos Courier, alias:DBCOURIER", true},
        {"Archivo rechazado: mala.xml: Error al leer el XML (linea 3, columna 1)", true},
        {"No se pudo mover el archivo 'a.xml' a '/t/Procesados/': Permission denied", true},
        {"No se pudo leer la carpeta de entrada '/x': No such file or directory", true},
        {"No se pudo obtener el archivo: 'a.xml'", true},
        {"No se puede procesar: al iniciar no se crearon _lugares", true},
        {"Corrida detenida por SIGTERM: 3 guias sin grabar; sus archivos quedan pendientes", true},
        {"Se genero un error al conectar con: 'http://x/ws/tipocamb.exe/arb?moneda=EUR'", true},
        {"Sin tipo de cambio para 'EUR': el servicio no respondio a tiempo", true},
        {"La estructura del XML no es correcta.", true},
        // Progress, and a guide not saved: the save run's end lists those on standard error itself.
        {"Conectado a la base de datos", false},
        {"Procesando archivo: a.xml", false},
        {"Guia: 1001 no se grabo: sin tipo de cambio para EUR", false},
        {"Guia: 1001 ingresada correctamente", false},
        {"Otra ejecucion de yumo en curso", false},
        {"Nada que hacer en yumo: no hay archivos en la entrada ni en Pendientes", false},
        {" Archivo rechazado: no empieza asi", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(es_linea_de_error(c.linea), c.error) << c.linea;
}

TEST(TitularBloqueo, TheLockFileSaysWhoHoldsTheKindAndSinceWhen) {
    const std::time_t desde = 1710164112; // 2024-03-11 13:35:12 UTC
    TitularBloqueo t;
    const std::string texto = texto_titular("ventana", desde, 12);
    ASSERT_TRUE(leo_titular(texto, t)) << texto;
    EXPECT_EQ(t.pid, ::getpid());
    EXPECT_EQ(t.rol, "ventana");
    EXPECT_EQ(t.desde, desde) << texto;
    EXPECT_EQ(t.guias, 12);
    EXPECT_EQ(texto.back(), '\n');

    const struct {
        const char* texto;
        bool nombra;
        long pid;
        const char* rol;
        std::time_t desde;
        int guias;
    } casos[] = {
        // As holders wrote it before: the process id alone.
        {"4242\n", true, 4242, "", 0, -1},
        {"4242", true, 4242, "", 0, -1},
        {"4242 rol=corrida desde=2024-03-11T10:35:12-03:00\n", true, 4242, "corrida", desde, -1},
        {"4242 rol=ventana desde=2024-03-11T13:35:12+00:00 guias=3\n", true, 4242, "ventana", desde, 3},
        // What a reader does not know, or cannot read, is left aside; the holder still counts.
        {"4242 rol=ventana otra=1 desde=ayer guias=x\n", true, 4242, "ventana", 0, -1},
        {"4242 desde=2024-02-30T10:35:12-03:00\n", true, 4242, "", 0, -1},
        {"", false, 0, "", 0, -1},
        {"\n", false, 0, "", 0, -1},
        {"0 rol=ventana\n", false, 0, "", 0, -1},
        {"-5\n", false, 0, "", 0, -1},
        {"rol=ventana 4242\n", false, 0, "", 0, -1},
        {"99999999999\n", false, 0, "", 0, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(leo_titular(c.texto, t), c.nombra);
        if (!c.nombra) continue;
        EXPECT_EQ(t.pid, c.pid);
        EXPECT_EQ(t.rol, c.rol);
        EXPECT_EQ(t.desde, c.desde);
        EXPECT_EQ(t.guias, c.guias);
    }
}
