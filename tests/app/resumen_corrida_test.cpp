// The summary line of a step in the daily log, written and read back.
#include "app/core/resumen_corrida.h"

#include <gtest/gtest.h>

using namespace rez;

TEST(ResumenCorrida, OnlyAWholeSummaryLineIsRead) {
    const std::string texto = texto_resumen_corrida(4321, 4, 120, 3, 1);
    EXPECT_EQ(texto, "Resumen pid=4321 estado=4 grabadas=120 no_grabadas=3 rechazados=1");
    ResumenCorrida r;
    ASSERT_TRUE(leo_resumen_corrida("10:35:12 [preAlerta] " + texto, r));
    EXPECT_EQ(r.hora, "10:35:12");
    EXPECT_EQ(r.clase, "preAlerta");
    EXPECT_EQ(r.pid, 4321);
    EXPECT_EQ(r.estado, 4);
    EXPECT_EQ(r.grabadas, 120);
    EXPECT_EQ(r.no_grabadas, 3);
    EXPECT_EQ(r.rechazados, 1);
    // Log lines that only look like one: a guide number, a file name or a message may say
    // "Resumen" too.
    for (const std::string linea : {
             "10:35:12 [yumo] Resumen pid=1 estado=0 grabadas=2 no_grabadas=0",
             "10:35:12 [yumo] Resumen pid=1 estado=0 grabadas=2 no_grabadas=0 rechazados=0 otro=1",
             "10:35:12 [yumo] Resumen pid=1 estado=0 grabadas=-2 no_grabadas=0 rechazados=0",
             "10:35:12 [yumo] Resumen pid=1 estado=0 grabadas= no_grabadas=0 rechazados=0",
             "10:35:12 [yumo] Procesando archivo: Resumen pid=1 estado=0 grabadas=2 no_grabadas=0 "
             "rechazados=0",
             "10:35 [yumo] Resumen pid=1 estado=0 grabadas=2 no_grabadas=0 rechazados=0",
             "1a:35:12 [yumo] Resumen pid=1 estado=0 grabadas=2 no_grabadas=0 rechazados=0",
             "10:35:12 yumo Resumen pid=1 estado=0 grabadas=2 no_grabadas=0 rechazados=0",
             "",
         }) {
        SCOPED_TRACE(linea);
        EXPECT_FALSE(leo_resumen_corrida(linea, r));
    }
}
