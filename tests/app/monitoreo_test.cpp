// What --estado=monitoreo makes of each kind's state: the verdict and its reasons against the
// limits, the check's lines; and what the state reads from the folders and the daily logs.
#include "app/core/estado_clases.h"
#include "app/core/monitoreo.h"
#include "app/core/registro_diario.h"
#include "courier_db.h"
#include "util/InifilesX.h"
#include "util/text.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// A fixed moment, so that what is "today" and how old a thing is do not depend on the clock.
std::time_t momento(int anio, int mes, int dia, int h, int m) {
    // The struct is zeroed first, so seconds and all unset fields are 0, and mktime reads the
    // fields as local time.
    std::tm tm{};
    tm.tm_year = anio - 1900;
    tm.tm_mon = mes - 1;
    tm.tm_mday = dia;
    tm.tm_hour = h;
    tm.tm_min = m;
    // A negative tm_isdst lets mktime decide whether daylight saving applies on that date, so
    // these moments agree with local times that the code under test derives the same way.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// 11/03/2024 at 12:00 local time. The hours in the expected reasons are counted back from here: 31
// minutes before gives 11:29, and two hours before gives 10:00.
const std::time_t kAhora = momento(2024, 3, 11, 12, 0);

// A configured YUMO kind whose last run and last run with work are the same run, ten minutes
// before kAhora, with 3 guides saved and nothing waiting. Each case below changes only the fields
// it is about.
EstadoClase clase_en_orden() {
    EstadoClase e;
    e.clase = ClaseArchivo::YUMO;
    e.configurada = true;
    e.hay_corrida = e.hay_con_trabajo = true;
    e.fecha = e.fecha_con_trabajo = "2024-03-11";
    e.ultima.hora = e.con_trabajo.hora = "11:50:00";
    e.ultima.clase = e.con_trabajo.clase = "yumo";
    e.ultima.grabadas = e.con_trabajo.grabadas = 3;
    e.ultima_instante = e.con_trabajo_instante = momento(2024, 3, 11, 11, 50);
    return e;
}

} // namespace

TEST(Monitoreo, EachSituationGivesItsLevelAndSaysWhy) {
    const LimitesMonitoreo limites; // 24 h, 30 min, 60 min, 7 days
    const struct {
        const char* caso;
        std::function<void(EstadoClase&)> cambio;
        int nivel;
        std::vector<std::string> motivos;
    } casos[] = {
        {"en orden", [](EstadoClase&) {}, kMonitoreoOk, {}},
        {"sin ninguna corrida", [](EstadoClase& e) { e.hay_corrida = e.hay_con_trabajo = false; }, kMonitoreoOk, {}},
        {"base caida",
         [](EstadoClase& e) {
             // Estado 1 with nothing saved is expected to be critical. The reason quotes the run's
             // hour from ultima.hora, which is 11:50.
             e.ultima.estado = 1;
             e.ultima.grabadas = 0;
         },
         kMonitoreoCritico,
         {"la última corrida (11:50) no se pudo conectar a la base"}},
        {"rechazado hace 2 horas y otro hace 3 dias",
         [](EstadoClase& e) {
             e.rechazados = 2;
             // Of the two rejections, the one 2 hours old falls inside the 24-hour window and
             // makes the verdict critical. The one 3 days old is counted apart as already in
             // Rechazados, so the count of 2 splits into two reasons of 1.
             e.rechazados_cuando = {kAhora - 2 * 3600, kAhora - 3 * 86400};
         },
         kMonitoreoCritico,
         {"1 archivo rechazado en las últimas 24 horas", "1 archivo en Rechazados desde antes"}},
        {"rechazados viejos solamente",
         [](EstadoClase& e) {
             e.rechazados = 2;
             // Both rejections, at 25 and 30 hours, are past the 24-hour window, so they only call
             // for attention and are counted together.
             e.rechazados_cuando = {kAhora - 25 * 3600, kAhora - 30 * 3600};
         },
         kMonitoreoAtencion,
         {"2 archivos en Rechazados desde antes"}},
        {"entrada esperando 31 minutos",
         [](EstadoClase& e) {
             e.en_entrada = 2;
             // 31 minutes passes the 30-minute wait, while the 29 minutes of the next case stays
             // OK. The reason shows when the wait began, 12:00 minus 31 minutes, which is 11:29.
             e.entrada_desde = kAhora - 31 * 60;
         },
         kMonitoreoAtencion,
         {"2 archivos esperan en la entrada desde 11:29"}},
        {"entrada esperando 29 minutos",
         [](EstadoClase& e) {
             e.en_entrada = 1;
             e.entrada_desde = kAhora - 29 * 60;
         },
         kMonitoreoOk,
         {}},
        {"pendientes de ayer sin corrida",
         [](EstadoClase& e) {
             e.en_pendientes = e.pendientes = 1;
             // Both pendientes fields are set. The reason writes the moment as day/month and hour,
             // 10/03 18:05, without the year.
             e.pendientes_desde = momento(2024, 3, 10, 18, 5);
         },
         kMonitoreoAtencion,
         {"1 archivo espera en Pendientes desde 10/03 18:05"}},
        {"ventana con guias hace 2 horas",
         [](EstadoClase& e) {
             e.en_curso = 4242;
             // The holder is a window with 12 unsaved guides taken 2 hours ago. This is expected
             // to call for attention, while the same holder 10 minutes old is expected to stay OK.
             e.titular = {4242, "ventana", kAhora - 2 * 3600, 12};
         },
         kMonitoreoAtencion,
         {"ventana con 12 guías sin grabar desde 10:00"}},
        {"ventana con guias hace 10 minutos",
         [](EstadoClase& e) {
             e.en_curso = 4242;
             e.titular = {4242, "ventana", kAhora - 600, 12};
         },
         kMonitoreoOk,
         {}},
        // A run at work for long is the service manager's to stop, not a window that forgot.
        {"corrida hace 2 horas",
         [](EstadoClase& e) {
             e.en_curso = 4242;
             // The holder's role is "corrida" and it has -1 guides. However long it has held the
             // kind, it adds no reason.
             e.titular = {4242, "corrida", kAhora - 2 * 3600, -1};
         },
         kMonitoreoOk,
         {}},
        {"ultima corrida con error",
         [](EstadoClase& e) { e.ultima.estado = 3; },
         kMonitoreoAtencion,
         {"la última corrida (11:50) terminó con error"}},
        {"ultima corrida con guias sin grabar",
         [](EstadoClase& e) {
             // Estado 4 with unsaved guides names their count, taken from no_grabadas.
             e.ultima.estado = 4;
             e.ultima.no_grabadas = 2;
         },
         kMonitoreoAtencion,
         {"la última corrida (11:50) dejó 2 guías sin grabar"}},
        {"ultimo trabajo hace 8 dias",
         [](EstadoClase& e) {
             // The last run with work is 8 days back, one past the 7-day limit. Its date is shown
             // as day/month/year from that run.
             e.con_trabajo_instante = momento(2024, 3, 3, 11, 50);
             e.fecha_con_trabajo = "2024-03-03";
         },
         kMonitoreoAtencion,
         {"la última corrida con trabajo fue el 03/03/2024"}},
        {"todo junto: lo critico primero",
         [](EstadoClase& e) {
             // Three problems at once. The expected reasons put the critical ones, the base and
             // the recent rejection, ahead of the waiting input file. The 60-minute wait shows as
             // 11:00.
             e.ultima.estado = 1;
             e.en_entrada = 1;
             e.entrada_desde = kAhora - 3600;
             e.rechazados = 1;
             e.rechazados_cuando = {kAhora - 60};
         },
         kMonitoreoCritico,
         {"la última corrida (11:50) no se pudo conectar a la base", "1 archivo rechazado en las últimas 24 horas",
          "1 archivo espera en la entrada desde 11:00"}},
    };
    // Each case starts from a fresh in-order state, so no case's change carries over to the next
    // one. SCOPED_TRACE names the case in any failure.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EstadoClase e = clase_en_orden();
        c.cambio(e);
        const VeredictoClase v = evaluo_clase(e, limites, kAhora);
        EXPECT_EQ(v.nivel, c.nivel);
        EXPECT_EQ(v.motivos, c.motivos);
    }

    // The limits are the operator's.
    EstadoClase e = clase_en_orden();
    e.en_entrada = 1;
    e.entrada_desde = kAhora - 10 * 60;
    // With a 5-minute wait, a file waiting 10 minutes, which passes under the default limit, calls
    // for attention.
    LimitesMonitoreo estrictos;
    estrictos.espera_minutos = 5;
    EXPECT_EQ(evaluo_clase(e, estrictos, kAhora).nivel, kMonitoreoAtencion);
    // The state is rebuilt so that the waiting file from the check above does not add its own
    // reason.
    e = clase_en_orden();
    e.rechazados = 1;
    e.rechazados_cuando = {kAhora - 3 * 3600};
    // A 2-hour window makes a rejection 3 hours old count as already there, not recent.
    estrictos.rechazos_horas = 2;
    EXPECT_EQ(evaluo_clase(e, estrictos, kAhora).motivos,
              (std::vector<std::string>{"1 archivo en Rechazados desde antes"}));
}

TEST(Monitoreo, TheCheckSumsUpFirstThenALinePerKindUnderAHeader) {
    std::vector<EstadoClase> estados;
    for (ClaseArchivo c : {ClaseArchivo::JRX, ClaseArchivo::YUMO, ClaseArchivo::VIAJES, ClaseArchivo::PREALERTA,
                           ClaseArchivo::ESHOP}) {
        EstadoClase e;
        e.clase = c;
        // ESHOP is left unconfigured and every other field keeps its default, so four kinds are
        // judged and the summary counts 4.
        e.configurada = c != ClaseArchivo::ESHOP;
        estados.push_back(e);
    }
    std::ostringstream bien;
    EXPECT_EQ(escribo_monitoreo(bien, estados, {}, kAhora), kMonitoreoOk);
    std::vector<std::string> lineas = split_lines(bien.str());
    // One summary line, one header and one line per kind: 1 + 1 + 5.
    ASSERT_EQ(lineas.size(), 7u) << bien.str();
    EXPECT_EQ(lineas[0], "OK: 4 clases en orden");
    EXPECT_EQ(lineas[1], "clase\tveredicto\tentrada\tpendientes\trechazados\tultima corrida\testado\tultima con "
                         "trabajo\ten curso\tmotivos");
    // A configured kind with no runs shows zero counts and "-" for each run field. The
    // unconfigured kind shows "-" in every column.
    EXPECT_EQ(lineas[2], "jrx\tOK\t0\t0\t0\t-\t-\t-\t-\t-");
    EXPECT_EQ(lineas[6], "eShop\t-\t-\t-\t-\t-\t-\t-\t-\t-");

    // The worst kinds first in the verdict; every kind keeps its place below.
    estados[1] = clase_en_orden();
    estados[1].en_curso = 4242;
    estados[1].titular = {4242, "ventana", kAhora - 2 * 3600, 12};
    estados[3].clase = ClaseArchivo::PREALERTA;
    estados[3].hay_corrida = true;
    estados[3].fecha = "2024-03-11";
    // The hour 11:55 and the 1 that appears as the kind's estado column come from this aggregate.
    estados[3].ultima = {"11:55:00", "preAlerta", 77, 1, 0, 0, 0};
    estados[3].ultima_instante = momento(2024, 3, 11, 11, 55);
    std::ostringstream mal;
    // The returned value is the worst level among the kinds.
    EXPECT_EQ(escribo_monitoreo(mal, estados, {}, kAhora), kMonitoreoCritico);
    lineas = split_lines(mal.str());
    ASSERT_EQ(lineas.size(), 7u) << mal.str();
    EXPECT_EQ(lineas[0], "CRITICO: preAlerta: la última corrida (11:55) no se pudo conectar a la base; yumo: "
                         "ventana con 12 guías sin grabar desde 10:00");
    EXPECT_EQ(lineas[3], "yumo\tATENCION\t0\t0\t0\t2024-03-11 11:50:00\t0\t2024-03-11 11:50:00\tventana 4242 "
                         "desde 10:00 (12 guías sin grabar)\tventana con 12 guías sin grabar desde 10:00");
    EXPECT_EQ(lineas[5], "preAlerta\tCRITICO\t0\t0\t0\t2024-03-11 11:55:00\t1\t-\t-\tla última corrida (11:55) no "
                         "se pudo conectar a la base");

    // With no kind configured there is nothing to judge.
    for (EstadoClase& e : estados)
        e.configurada = false;
    std::ostringstream nada;
    // rfind from position 0 checks only that the text starts with this prefix, because the folder
    // named after it varies.
    EXPECT_EQ(escribo_monitoreo(nada, estados, {}, kAhora), kMonitoreoDesconocido);
    EXPECT_EQ(nada.str().rfind("DESCONOCIDO: ninguna clase tiene su carpeta temporal en ", 0), 0u) << nada.str();
}

// What the state is read from: the files waiting in the input folder (of the kind's extension)
// and in Pendientes, and the last run with work, which an idle day's runs do not hide.
TEST(Monitoreo, TheStateCountsWaitingFilesAndFindsTheLastRunWithWork) {
    // Each of the five kinds gets its own input and temp folders under a scratch base. The
    // daily-log folder is cleared so that only the two logs written below are read.
    const std::string base = scratch_folder() + "/monitoreo_estado";
    fs::remove_all(base);
    fs::remove_all(carpeta_registro());
    for (const char* s : {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"}) {
        set_ini("IMPORTACION.INI", s, "IN", base + "/" + s + "/entrada");
        set_ini("IMPORTACION.INI", s, "TEMP", base + "/" + s + "/temp");
        set_ini("IMPORTACION.INI", s, "EXT", "xml");
        fs::create_directories(base + "/" + s + "/entrada");
    }
    // ESHOP's input folder is left empty, so it is read as not configured.
    set_ini("IMPORTACION.INI", "ESHOP", "IN", "");
    // Only a.xml and b.XML should count: the extension match ignores case, c.xls has another
    // extension, and the hidden file is skipped. The folder named carpeta.xml is not a file
    // either, which gives the 2 checked below.
    for (const char* n : {"a.xml", "b.XML", "c.xls", ".oculto.xml"})
        std::ofstream(base + "/YUMO/entrada/" + n) << "x";
    fs::create_directories(base + "/YUMO/entrada/carpeta.xml");
    fs::create_directories(base + "/JRX/temp/Pendientes/jrx");
    std::ofstream(base + "/JRX/temp/Pendientes/jrx/m.xml") << "x";
    // The .bloqueo file in Pendientes is not counted, so JRX has 1 file pending.
    std::ofstream(base + "/JRX/temp/Pendientes/jrx/.bloqueo") << "";
    // The files were written just before this moment, so the oldest one's time can be at most a
    // second earlier.
    const std::time_t antes = std::time(nullptr);
    fs::create_directories(carpeta_registro());
    // On the 1st, YUMO has two runs with work. On the 5th, YUMO has an idle run with 0 saved and
    // JRX has a run with estado 1 and nothing saved.
    std::ofstream(carpeta_registro() + "/2024-03-01.log")
        << "10:00:00 [yumo] Resumen pid=7 estado=0 grabadas=5 no_grabadas=0 rechazados=0\n"
           "11:00:00 [yumo] Resumen pid=7 estado=0 grabadas=2 no_grabadas=0 rechazados=0\n";
    std::ofstream(carpeta_registro() + "/2024-03-05.log")
        << "09:00:00 [yumo] Resumen pid=8 estado=0 grabadas=0 no_grabadas=0 rechazados=0\n"
           "09:30:00 [jrx] Resumen pid=8 estado=1 grabadas=0 no_grabadas=0 rechazados=0\n";

    // One state per kind, in the order JRX, YUMO, VIAJES, PREALERTA, ESHOP, as the indexes below
    // rely on.
    const std::vector<EstadoClase> estados = estado_de_clases();
    ASSERT_EQ(estados.size(), 5u);
    const EstadoClase& jrx = estados[0];
    const EstadoClase& yumo = estados[1];
    EXPECT_EQ(yumo.en_entrada, 2);
    EXPECT_GE(yumo.entrada_desde, antes - 1);
    EXPECT_EQ(yumo.en_pendientes, 0);
    EXPECT_EQ(yumo.pendientes_desde, 0);
    EXPECT_EQ(jrx.en_entrada, 0);
    EXPECT_EQ(jrx.en_pendientes, 1);
    EXPECT_GE(jrx.pendientes_desde, antes - 1);
    // The last run is the idle one of the 5th; the last with work, the 1st's second.
    ASSERT_TRUE(yumo.hay_corrida);
    EXPECT_EQ(yumo.fecha + " " + yumo.ultima.hora, "2024-03-05 09:00:00");
    ASSERT_TRUE(yumo.hay_con_trabajo);
    EXPECT_EQ(yumo.fecha_con_trabajo + " " + yumo.con_trabajo.hora, "2024-03-01 11:00:00");
    EXPECT_EQ(yumo.con_trabajo.grabadas, 2);
    // The instant of the run with work is its date and hour read as local time, the same as
    // momento gives.
    EXPECT_EQ(yumo.con_trabajo_instante, momento(2024, 3, 1, 11, 0));
    ASSERT_TRUE(jrx.hay_corrida);
    EXPECT_EQ(jrx.ultima.estado, 1);
    EXPECT_FALSE(jrx.hay_con_trabajo);
    // instante_local needs the hour with its seconds. An hour without them gives 0.
    EXPECT_EQ(instante_local("2024-03-01", "11:00:00"), momento(2024, 3, 1, 11, 0));
    EXPECT_EQ(instante_local("2024-03-01", "11:00"), 0);
}
