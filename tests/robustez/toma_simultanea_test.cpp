// Two operators taking over the same recorded guides at the same moment from two sources: a
// YUMO file, which lays its consignee, weight and goods over the row, and a pre-alert
// workbook, which lays its consignee and appends its card payment. Whichever saves a guide
// last, that guide keeps one row, one set of details, and what each source brought: neither
// save is laid over the row as it stood before the other's.
#include "lote_yumo.h"
#include "proceso.h"
#include "puesto.h"

#include "util/InifilesX.h"

#include <cstdlib>
#include <map>

using namespace rez;
using namespace rez::test;

namespace {

constexpr int kGuias = 100;
constexpr int kRondas = 3;

// Guide 2 of the YUMO sample: no payments (the recorded ones stay), one goods line.
constexpr int kGuiaSinPagos = 2;
const char* const kDireccionYumo = "RAMBLA WILSON 800";
const char* const kNombreYumo = "LUCIA MARTINEZ";
const char* const kNombrePreAlerta = "NOMBRE PREALERTA";

// A pre-alert workbook of the fixture writer with guides `prefijo`0000.. in the reverse order
// of the YUMO file's: while both save runs last, they meet on some guide.
void escribo_pre_alerta(const std::string& ruta, const std::string& prefijo, int cuantas) {
    const std::string guion = scratch_folder() + "/toma_simultanea.py";
    escribo_archivo(guion, "import sys\nsys.path.insert(0, sys.argv[1])\nimport genero\n"
                           "f = [genero.TITULOS_PREALERTA] + [['%s%04d' % (sys.argv[3], i), '" +
                               std::string(kNombrePreAlerta) +
                               "', genero.FECHA(1980, 1, 1), '1.234.567-8', '4444', 'VISA', '099 000 000', "
                               "'pa@correo.com.uy'] for i in reversed(range(int(sys.argv[4])))]\n"
                               "genero.xls(sys.argv[2], f)\n");
    const std::string orden = "/usr/bin/python3 " + guion + " " +
                              source_path("tests/importers/fixtures/planillas") + " " + ruta + " " + prefijo +
                              " " + std::to_string(cuantas);
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
}

} // namespace

class TomaSimultaneaTest : public ProcesoTest {
protected:
    // Guides `prefijo`0000.. recorded on an entry manifest with an address, a weight, one payment
    // and one goods line that the sources must not bring back.
    void registro(const std::string& prefijo, int primer_id) {
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        if (count(db, "MANIFIESTOS", "id = 500") == 0)
            exec(db,
                 "insert into MANIFIESTOS (id, tipo_transporte, tipo_manif, numero_manif, recinto, fecha, "
                 "estado) values (500, 4, 0, 'REGISTRO', '2081', '20240301', 3)");
        for (int i = 0; i < kGuias; ++i) {
            const std::string id = std::to_string(primer_id + i);
            exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero, Bultos, PesoBruto, nombrecons, "
                     "DireccionConsig) values (" +
                         id + ", 500, '" + numero_de_lote(prefijo, i) +
                         "', 0, 0, 'ANTERIOR', 'DIR ANTERIOR')");
            exec(db, "insert into CONOC_PAGOS (idCono, orden, formaPago, emisor) values (" + id +
                         ", 1, 'EF', 'VIEJO')");
            exec(db, "insert into CONOC_MERCADERIAS (idCono, orden, descripcion) values (" + id +
                         ", 1, 'VIEJA')");
        }
        db.DeConnect();
    }

    int arranco(const std::string& carpeta, const char* lote) {
        Puesto puesto(carpeta);
        return arranco_programa({alias(), std::string("--lote=") + lote, "--importar"});
    }
};

TEST_P(TomaSimultaneaTest, DosFuentesALaVezDejanUnaFilaConLoDeAmbas) {
    for (int ronda = 1; ronda <= kRondas; ++ronda) {
        const std::string prefijo = "TS" + std::to_string(ronda);
        SCOPED_TRACE(prefijo);
        registro(prefijo, ronda * 1000);
        const LoteYumo lote = lote_yumo(prefijo, kGuias, kGuiaSinPagos);

        const std::string yumo = scratch_folder() + "/toma_yumo";
        preparo_puesto(yumo, engine(), {"YUMO"});
        escribo_archivo(yumo + "/entrada/lote.xml", lote.xml);
        const std::string pre_alerta = scratch_folder() + "/toma_prealerta";
        preparo_puesto(pre_alerta, engine(), {"PREALERTA"});
        {
            Puesto puesto(pre_alerta);
            set_ini("IMPORTACION.INI", "PREALERTA", "EXT", "xls");
        }
        escribo_pre_alerta(pre_alerta + "/entrada/lote.xls", prefijo, kGuias);

        const int pid_yumo = arranco(yumo, "yumo");
        const int pid_pre_alerta = arranco(pre_alerta, "preAlerta");
        for (int pid : {pid_yumo, pid_pre_alerta}) {
            const Corrida r = espero_programa(pid, 300);
            ASSERT_TRUE(r.termino_bien()) << r.errores;
            EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
            EXPECT_EQ(cuento_apariciones(r.salida_std, "ingresada correctamente"), kGuias) << r.salida_std;
        }

        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        const std::string guias = "CONOCIMIENTOS c where c.numero like '" + prefijo + "%'";
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like '" + prefijo + "%'"), kGuias);
        // What only the YUMO file lays over the row, and its goods in place of the recorded ones.
        for (const auto& fila :
             rows(db, "select c.numero, c.DireccionConsig, c.PesoBruto, c.nombrecons from " + guias +
                          " order by c.numero")) {
            EXPECT_EQ(fila[1], kDireccionYumo) << fila[0];
            EXPECT_NE(fila[2], "0") << fila[0];
            EXPECT_TRUE(fila[3] == kNombreYumo || fila[3] == kNombrePreAlerta) << fila[0] << " " << fila[3];
        }
        EXPECT_EQ(value(db, "select count(*) from " + guias +
                                " and (select count(*) from CONOC_MERCADERIAS m where m.idCono = c.id) <> " +
                                std::to_string(lote.mercaderias)),
                  "0");
        EXPECT_EQ(value(db, "select count(*) from CONOC_MERCADERIAS m, " + guias +
                                " and m.idCono = c.id and m.descripcion = 'VIEJA'"),
                  "0");
        // The recorded payment, kept by the YUMO file, and the pre-alert's card after it, once.
        std::map<std::string, std::vector<std::vector<std::string>>> pagos;
        for (const auto& fila : rows(db, "select c.numero, p.formaPago, p.emisor from CONOC_PAGOS p, " +
                                             guias + " and p.idCono = c.id order by c.numero, p.orden"))
            pagos[fila[0]].push_back({fila[1], fila[2]});
        for (int i = 0; i < kGuias; ++i) {
            const std::string numero = numero_de_lote(prefijo, i);
            EXPECT_EQ(pagos[numero], (std::vector<std::vector<std::string>>{{"EF", "VIEJO"}, {"C", "VISA"}}))
                << numero;
        }
        db.DeConnect();
    }
}

REZ_ON_BOTH_ENGINES(TomaSimultaneaTest);
