/*
 * Checks the save of a guide: the statement lines built by lineas_update, the insert of a new
 * guide under the next key, the update in place with its detail lines replaced, the blanking and
 * cutting of texts, and the statement file left on disk. Failures are checked at every statement
 * of the save, for a non-finite value, and for a recorded row that has vanished. In each failing
 * case the tables must stay as they were before and the next guide must still save. lleno fills
 * every field, and salvo returns 2 when the guide is written and 3 when it is not, keeping the
 * reason in motivo_no_grabada. The full class conocimiento is checked for its images, VUCE lines
 * and its own statement file.
 */
#include "model/cou_conocimiento.h"
#include "model/cou_conocimiento_importacion.h"
#include "model_fixture.h"
#include "util/carpetas.h"
#include "util/text.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>

using namespace rez;
using namespace rez::test;

namespace {
// Every field is filled with a value whose written form can be checked.
void lleno(conoc_base& c) {
    c.inicializo();
    c.manifiesto = 7;
    c.numero = "UY123";
    // The apostrophe and the double quotes each become a blank, and the trailing one is dropped,
    // so the column gets 'O Neil  Jr' with two blanks.
    c.NombreCons = "O'Neil \"Jr\"";
    c.CodDocCons = 2;
    c.NumeroCons = "12345678";
    c.DireccionConsig = "Av. Italia 1234";
    c.TelefonoCons = "099123456";
    c.CorreoCons = "a@b.uy";
    c.Numerado = true;
    c.estado = 9;
    c.NumeroDNA = 55;
    c.Pais = 840;
    c.embarque = "US MIA";
    c.descarga = "UY MVD";
    c.master = "123-4567";
    c.operacion = "X";
    c.NombreRemitente = "Shop Inc";
    c.DirRemitente = "1 Main St";
    c.TelRemitente = "305";
    c.opera = 3;
    c.PesoBruto = 2.5;
    c.TipoBulto = "BOX";
    c.Bultos = 2;
    c.Descripcion = "ROPA";
    c.sust_peli = "UN1";
    c.dnamaster = 4;
    c.MonedaFOB = 840;
    c.ValorFOB = 217.04;
    c.MonedaFlete = 0;
    c.TipoEnvio = 3;
    // In double arithmetic this sum is 0.30000000000000004, yet the statement writes
    // ValorFlete=0.3.
    c.ValorFlete = 0.1 + 0.2;
    c.obsequio = true;
    c.noexpresa = false;
    c.pagoConfirmado = true;
    c.MailAgente = "agente@x.uy";
    c.TipoDocRemitente = 4;
    c.DocumentoRemitente = "RUT1";
    c.fechaNacimientoCons = "19800131";
    c.validoFecha = 1;
}

// Reads the whole file into a string, so its text can be searched.
std::string leer(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

// The tests add no seed of their own, and the counts below assume the guide tables start empty.
class GuideSaveTest : public ModelTest {};

// The update comes back as one string per line. CorreoCons is written to the MailConsig column,
// the last five fields use blanks around the equals sign, and manifiesto closes the set list
// without a comma before the where on id 31.
TEST_P(GuideSaveTest, UpdateStatementLinesInOrder) {
    conocImport c(db, entorno());
    lleno(c);
    c.id = 31;
    TImpQuery q(db);
    const std::vector<std::string> esperadas = {"update CONOCIMIENTOS",
                                                "set numero='UY123',",
                                                "nombrecons='O Neil  Jr',",
                                                "CodDocCons=2,",
                                                "NumeroCons='12345678',",
                                                "DireccionConsig='Av. Italia 1234',",
                                                "TelefonoCons='099123456',",
                                                "MailConsig='a@b.uy',",
                                                "Numerado=1,",
                                                "estado=9,",
                                                "NumeroDNA=55,",
                                                "Pais=840,",
                                                "embarque='US MIA',",
                                                "descarga='UY MVD',",
                                                "master='123-4567',",
                                                "operacion='X',",
                                                "tipo_registro='A',",
                                                "NombreRemitente='Shop Inc',",
                                                "DirRemitente='1 Main St',",
                                                "TelRemitente='305',",
                                                "opera=3,",
                                                "PesoBruto=2.5,",
                                                "TipoBulto='BOX',",
                                                "Bultos=2,",
                                                "Descripcion='ROPA',",
                                                "sust_peli='UN1',",
                                                "dnamaster=4,",
                                                "MonedaFOB=840,",
                                                "ValorFOB=217.04,",
                                                "MonedaFlete=0,",
                                                "TipoEnvio=3,",
                                                "ValorFlete=0.3,",
                                                "obsequio=1,",
                                                "noexpresa=0,",
                                                "pagoConfirmado=1,",
                                                "MailAgente = 'agente@x.uy',",
                                                "TipoDocRemitente = 4,",
                                                "DocumentoRemitente = 'RUT1',",
                                                "fechaNacimientoCons = '19800131',",
                                                "validoFecha = 1,",
                                                "manifiesto=7",
                                                "where id=31"};
    EXPECT_EQ(c.lineas_update(q), esperadas);
}

// Element 30 of the lines is the TipoEnvio line: update is element 0 and set numero is element 1.
// A type of 0 is written as 8 when MonedaFlete is non-zero and stays 0 otherwise, while any other
// value, even -1, is written as it stands. The member itself is never changed by building the
// lines.
TEST_P(GuideSaveTest, ShipmentTypeRuleOnlyChangesTheStoredColumn) {
    struct Caso {
        int tipo_envio, moneda_flete;
        std::string linea;
    } casos[] = {
        {0, 2, "TipoEnvio=8,"}, {0, 0, "TipoEnvio=0,"}, {5, 2, "TipoEnvio=5,"}, {-1, 3, "TipoEnvio=-1,"}};
    // The object is not filled here, so only the two fields set in the loop vary between cases.
    conocImport c(db, entorno());
    TImpQuery q(db);
    for (const Caso& caso : casos) {
        c.TipoEnvio = caso.tipo_envio;
        c.MonedaFlete = caso.moneda_flete;
        EXPECT_EQ(c.lineas_update(q)[30], caso.linea);
        EXPECT_EQ(c.TipoEnvio, caso.tipo_envio);
    }
}

TEST_P(GuideSaveTest, NewGuideGetsTheNextKeyAndACompleteRowWithItsDetails) {
    // The highest id is 41, so the new guide must take 42.
    exec(db, "insert into CONOCIMIENTOS (id, numero) values (41, 'OLD')");
    conocImport c(db, entorno());
    lleno(c);
    mercaderia& m = c.mercaderias.add();
    m.tipoDeMercaderia = "0001";
    // The description is 150 characters, and both the stored line and the line held in memory are
    // cut to 100.
    m.descripcion = std::string(150, 'x');
    m.tipo_registro = "A";
    m.estado = 9;
    pago& p = c.pagos.add();
    p.formaDePago = "C";
    p.emisor = "VISA";
    p.tarjeta = "1234";
    ASSERT_EQ(c.salvo(), 2);
    EXPECT_EQ(c.id, 42);
    EXPECT_EQ(rows(db,
                   "select numero, nombrecons, PesoBruto, ValorFOB, manifiesto, TipoEnvio from CONOCIMIENTOS "
                   "where id=42"),
              (std::vector<std::vector<std::string>>{{"UY123", "O Neil  Jr", "2.5", "217.04", "7", "3"}}));
    EXPECT_EQ(rows(db, "select orden, IdMercaderia, descripcion from CONOC_MERCADERIAS where idCono=42"),
              (std::vector<std::vector<std::string>>{{"1", "0001", std::string(100, 'x')}}));
    EXPECT_EQ(c.mercaderias.get_item(0).descripcion.size(), 100u);
    EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono=42"), 1);
}

// After the second save the same row is updated. The goods lines hold only 0099 and the payment
// lines are gone, because the lists were emptied before it.
TEST_P(GuideSaveTest, ExistingGuideIsUpdatedInPlaceAndItsDetailsReplaced) {
    conocImport c(db, entorno());
    lleno(c);
    for (const char* t : {"0001", "0002"})
        c.mercaderias.add().tipoDeMercaderia = t;
    c.pagos.add().formaDePago = "C";
    ASSERT_EQ(c.salvo(), 2);
    const int id = c.id;
    c.mercaderias.Clear();
    c.pagos.Clear();
    c.mercaderias.add().tipoDeMercaderia = "0099";
    c.NombreCons = "OTRO";
    ASSERT_EQ(c.salvo(), 2);
    EXPECT_EQ(c.id, id);
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), 1);
    EXPECT_EQ(value(db, "select nombrecons from CONOCIMIENTOS"), "OTRO");
    EXPECT_EQ(rows(db, "select IdMercaderia from CONOC_MERCADERIAS"),
              (std::vector<std::vector<std::string>>{{"0099"}}));
    EXPECT_EQ(count(db, "CONOC_PAGOS"), 0);
}

TEST_P(GuideSaveTest, BlanksRemovedAndLongTextsCutWhereTheAgencyAsks) {
    // The setting is turned on in the table and then reloaded with conf->cargo, so this save sees
    // it.
    exec(db, "update CONFIGURACION set quitar_espacios=1");
    conf->cargo();
    conocImport c(db, entorno());
    lleno(c);
    c.numero = "AB 12 34";
    c.DireccionConsig = std::string(300, 'd');
    c.CorreoCons = std::string(260, 'c');
    ASSERT_EQ(c.salvo(), 2);
    // With quitar_espacios set, the blanks of AB 12 34 are removed in the object as well as in the
    // row.
    EXPECT_EQ(c.numero, "AB1234");
    // Address and mail are cut to 250 characters, in memory and in the column.
    EXPECT_EQ(c.DireccionConsig.size(), 250u);
    EXPECT_EQ(c.CorreoCons.size(), 250u);
    EXPECT_EQ(value(db, "select numero from CONOCIMIENTOS"), "AB1234");
    EXPECT_EQ(value(db, "select length(DireccionConsig) from CONOCIMIENTOS"), "250");
}

TEST_P(GuideSaveTest, StatementFileIsPrivateAndHoldsTheUpdate) {
    conocImport c(db, entorno());
    lleno(c);
    ASSERT_EQ(c.salvo(), 2);
    // conocImport writes its statement to consulta.txt in the state folder, one line per element
    // of the update.
    const std::string path = state_folder() + "/consulta.txt";
    std::string texto = leer(path);
    EXPECT_EQ(texto.rfind("update CONOCIMIENTOS\nset numero='UY123',\n", 0), 0u);
    EXPECT_NE(texto.find("\nwhere id=" + std::to_string(c.id) + "\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(state_folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_P(GuideSaveTest, SaveGoesOnWhenTheStatementFileCannotBeWritten) {
    const std::string path = state_folder() + "/consulta.txt";
    std::filesystem::remove(path);
    // A folder takes the file's path, so the file cannot be opened; the save must still return 2
    // and write the row. remove_all takes the folder away again for later tests.
    std::filesystem::create_directories(path); // a folder where the file should be
    conocImport c(db, entorno());
    lleno(c);
    EXPECT_EQ(c.salvo(), 2);
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero='UY123'"), 1);
    std::filesystem::remove_all(path);
}

TEST_P(GuideSaveTest, RejectedUpdateLeavesNoTraceReportsAndTheNextGuideIsSaved) {
    conocImport mala(db, entorno());
    lleno(mala);
    // Forty-one digits exceed the numero column, so the update is refused.
    mala.numero = std::string(41, '9'); // longer than the column admits
    mala.mercaderias.add().tipoDeMercaderia = "0001";
    // A refused update gives 3, leaves the id at 0, and adds no goods line of the guide either.
    EXPECT_EQ(mala.salvo(), 3);
    EXPECT_EQ(mala.id, 0);
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), 0);
    EXPECT_EQ(count(db, "CONOC_MERCADERIAS"), 0);
    // Its reason is kept for whoever saves it, who names the guide; no box of its own in the
    // middle of a save run.
    EXPECT_FALSE(mala.motivo_no_grabada.empty());
    EXPECT_TRUE(dialogos.errores.empty());

    conocImport buena(db, entorno());
    lleno(buena);
    // The connection stays usable after the refusal, and the next guide is saved normally.
    EXPECT_EQ(buena.salvo(), 2);
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), 1);
}

// A failure at any statement of a save (key reservation, update, deletes, detail inserts)
// leaves the database as it was: no key-only row, no guide without its goods or payments.
TEST_P(GuideSaveTest, FailureAtEveryStatementOfTheSaveLeavesTheDatabaseAsItWas) {
    // A recorded guide with two goods lines and a payment, saved again with new details.
    conocImport previa(db, entorno());
    lleno(previa);
    previa.mercaderias.add().tipoDeMercaderia = "0001";
    previa.mercaderias.add().tipoDeMercaderia = "0002";
    previa.pagos.add().formaDePago = "C";
    ASSERT_EQ(previa.salvo(), 2);
    // These snapshots are what every failed save below must leave unchanged.
    const auto antes_guias = rows(db, "select * from CONOCIMIENTOS order by id");
    const auto antes_merc = rows(db, "select * from CONOC_MERCADERIAS order by idCono, orden");
    const auto antes_pagos = rows(db, "select * from CONOC_PAGOS order by idCono, orden");

    // One goods line, one payment and one association give each detail table an insert to fail at.
    auto guia_nueva = [&](conocImport& c) {
        lleno(c);
        c.numero = "NUEVA";
        c.mercaderias.add().tipoDeMercaderia = "0003";
        c.pagos.add().formaDePago = "D";
        asociacion& a = c.Asoc.add();
        a.numero_doc = "DOC";
    };
    // A new guide, a guide written whole over its recorded row, and one laid over the row as the
    // save reads it (which reads the row and its lines first).
    enum Forma { nueva, registrada, fusionada };
    // registrada takes the recorded guide's id and writes the whole guide over it. fusionada also
    // lays only numero and NombreCons over the row.
    auto preparo = [&](conocImport& c, Forma forma) {
        guia_nueva(c);
        if (forma != nueva) c.id = previa.id;
        if (forma == fusionada) c.fusion = fusion_guia{{campo_guia::numero, campo_guia::NombreCons}, {}, {}};
    };
    for (Forma forma : {nueva, registrada, fusionada}) {
        // Count the statements of a complete save.
        int total = 0;
        {
            conocImport c(db, entorno());
            preparo(c, forma);
            // The outer transaction lets the counting run execute for real and then be rolled
            // back, so every run starts from the same tables.
            db.BeginTransaction();
            db.observer = [&](const StatementEvent& ev) {
                // Both executed statements and queries count, because the save also reads before
                // it writes.
                if (ev.kind == StatementEvent::Exec || ev.kind == StatementEvent::Query) ++total;
            };
            // Joined to the outer transaction, the save runs whole and is then undone.
            ASSERT_EQ(c.salvo(), 2);
            db.observer = nullptr;
            db.Rollback();
        }
        // At least the update, four deletes and the inserts of a goods line, a payment and an association.
        ASSERT_GE(total, 9);

        // Each run throws a lost-connection DBError at one more statement, until every statement
        // of a complete save has failed once.
        for (int falla_en = 1; falla_en <= total; ++falla_en) {
            SCOPED_TRACE("statement " + std::to_string(falla_en) + " of form " + std::to_string(forma));
            conocImport c(db, entorno());
            preparo(c, forma);
            int n = 0;
            db.observer = [&](const StatementEvent& ev) {
                if ((ev.kind == StatementEvent::Exec || ev.kind == StatementEvent::Query) && ++n == falla_en)
                    throw DBError("08S01", 0, "conexion perdida");
            };
            // salvo may report the failure with 3 or let the DBError out; both count as not saved.
            int resultado = 0;
            try {
                resultado = c.salvo();
            } catch (const DBError&) {
                resultado = -1;
            }
            db.observer = nullptr;
            // The save returned 2, so the failed statement was a refused key reservation that was
            // retried. The guide is then checked whole, and the tables are put back before the
            // next run.
            if (resultado == 2) {
                // A refused key reservation is retried: then the whole guide must be there.
                EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero='NUEVA' and id=" + std::to_string(c.id)), 1);
                EXPECT_EQ(count(db, "CONOC_MERCADERIAS", "idCono=" + std::to_string(c.id)), 1);
                EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono=" + std::to_string(c.id)), 1);
                if (forma != nueva) {
                    // Saving previa again puts the recorded row and its lines back as they were.
                    ASSERT_EQ(previa.salvo(), 2); // puts the recorded guide back as it was
                } else {
                    for (const char* t : {"CONOCIMIENTOS where id=", "CONOC_MERCADERIAS where idCono=",
                                          "CONOC_PAGOS where idCono=", "CONOC_ASOC where idCono="})
                        exec(db, std::string("delete from ") + t + std::to_string(c.id));
                }
                continue;
            }
            // After a failure the id goes back to the recorded guide's id, or to 0 for a new one.
            // Every table must match its snapshot, and CONOC_ASOC must have no row at all.
            EXPECT_EQ(c.id, forma != nueva ? previa.id : 0);
            EXPECT_FALSE(c.numeracion_conservada);
            EXPECT_EQ(rows(db, "select * from CONOCIMIENTOS order by id"), antes_guias);
            EXPECT_EQ(rows(db, "select * from CONOC_MERCADERIAS order by idCono, orden"), antes_merc);
            EXPECT_EQ(rows(db, "select * from CONOC_PAGOS order by idCono, orden"), antes_pagos);
            EXPECT_EQ(count(db, "CONOC_ASOC"), 0);
        }
    }
    // No run may leave a transaction open, whether it failed or was rolled back.
    EXPECT_FALSE(db.InTransaction());
}

// A value the number writer cannot write, or an infinite one that reaches the statement, leaves
// the guide not saved with its reason, everything of it undone, and the run goes on.
TEST_P(GuideSaveTest, UnValorNoFinitoNoGrabaLaGuiaYSigue) {
    conocImport previa(db, entorno());
    lleno(previa);
    // The recorded guide is saved unnumbered.
    previa.Numerado = false;
    previa.NumeroDNA = 0;
    ASSERT_EQ(previa.salvo(), 2);
    const auto antes = rows(db, "select * from CONOCIMIENTOS order by id");
    struct Caso {
        const char* por_que;
        bool fusionada;
        bool lo_rechaza_el_escritor;
    };
    // Each case is either a new guide or one laid over previa, and fails either from an infinite
    // ValorFOB or from the observer throwing ValorNoFinito.
    for (const Caso& caso : {Caso{"guia nueva, valor infinito", false, false},
                             Caso{"guia registrada, valor infinito", true, false},
                             Caso{"guia nueva, el escritor lo rechaza", false, true},
                             Caso{"guia registrada, el escritor lo rechaza", true, true}}) {
        SCOPED_TRACE(caso.por_que);
        conocImport c(db, entorno());
        lleno(c);
        c.numero = "NOFINITA";
        c.mercaderias.add().tipoDeMercaderia = "0001";
        if (caso.fusionada) {
            c.id = previa.id;
            c.fusion = fusion_guia{{campo_guia::numero, campo_guia::ValorFOB}, {}, {}};
        }
        if (caso.lo_rechaza_el_escritor)
            db.observer = [](const StatementEvent& ev) {
                // Only the update of CONOCIMIENTOS throws, and reads or other writes run as usual.
                if (ev.kind == StatementEvent::Exec && ev.text.rfind("update CONOCIMIENTOS", 0) == 0)
                    throw ValorNoFinito();
            };
        else
            c.ValorFOB = std::numeric_limits<double>::infinity();
        // The observer is cleared only after the save, so it is in force throughout it.
        EXPECT_EQ(c.salvo(), 3);
        db.observer = nullptr;
        EXPECT_FALSE(c.motivo_no_grabada.empty());
        if (caso.lo_rechaza_el_escritor) {
            // The exact reason text is checked only when the number writer throws; the infinite
            // case only needs a non-empty reason.
            EXPECT_EQ(c.motivo_no_grabada, "valor numerico no finito");
        }
        // The id is restored, the rows equal the snapshot, no goods line is left and no
        // transaction is open.
        EXPECT_EQ(c.id, caso.fusionada ? previa.id : 0);
        EXPECT_EQ(rows(db, "select * from CONOCIMIENTOS order by id"), antes);
        EXPECT_EQ(count(db, "CONOC_MERCADERIAS"), 0);
        EXPECT_FALSE(db.InTransaction());
    }
    conocImport siguiente(db, entorno());
    lleno(siguiente);
    siguiente.numero = "SIGUIENTE";
    // A guide saved after the four failures is written normally.
    EXPECT_EQ(siguiente.salvo(), 2);
}

TEST_P(GuideSaveTest, FullGuideClassSavesImagesAndLinesAndUsesItsOwnStatementFile) {
    // The full class, built with false, saves images and VUCE lines too.
    conocimiento c(db, entorno(), false);
    lleno(c);
    imagen& i = c.imagenes.add();
    i.secuencial = 3;
    i.numero = 77;
    vuce& v = c.vuces.add();
    v.codigo = "V1";
    v.numero = "N1";
    v.linea = 2;
    v.valor = 12.5;
    ASSERT_EQ(c.salvo(), 2);
    // The table starts empty, so the first key is 1.
    EXPECT_EQ(c.id, 1);
    EXPECT_EQ(rows(db, "select secuencial, numero from CONOC_IMAGENES where idCono=1"),
              (std::vector<std::vector<std::string>>{{"3", "77"}}));
    EXPECT_EQ(value(db, "select valor from CONOC_VUCE where idCono=1"), "12.5");
    // This class writes its statement to conoc.txt rather than consulta.txt.
    EXPECT_NE(leer(state_folder() + "/conoc.txt").find("where id=1"), std::string::npos);

    conocimiento leida(db, entorno(), false);
    ASSERT_TRUE(leida.cargo(1, false));
    EXPECT_EQ(leida.vuces.get_item(0).valor, 12.5);
    EXPECT_TRUE(leida.imagenes.existe(3, 77));
    // inicializo on the full class leaves the loaded image and VUCE lines in place, one of each.
    leida.inicializo();
    EXPECT_EQ(leida.imagenes.Count(), 1);
    EXPECT_EQ(leida.vuces.Count(), 1);
}

TEST_P(GuideSaveTest, GuideWhoseRecordedRowVanishedIsWrittenAgainUnderItsKey) {
    conocImport c(db, entorno());
    lleno(c);
    // No row 77 exists, yet the save writes the guide under that key instead of taking a new one.
    c.id = 77; // taken over from a row another program has deleted since
    EXPECT_EQ(c.salvo(), 2);
    EXPECT_EQ(c.id, 77);
    EXPECT_EQ(value(db, "select numero from CONOCIMIENTOS where id=77"), "UY123");
}

REZ_ON_BOTH_ENGINES(GuideSaveTest);
