// Texts longer than their columns are saved cut to the column's size in characters, the same
// on both engines, and each cut is noted for the save's log; a TEXT column takes any text, a
// number that does not fit refuses its guide, and recorded values written back stay as they are.
#include "courier_db.h"
#include "model/cou_conocimiento_importacion.h"
#include "model/cou_manifiesto.h"
#include "model_fixture.h"
#include "util/carpetas.h"

#include <fstream>
#include <sstream>

using namespace rez;
using namespace rez::test;
using C = campo_guia;

namespace {

using Filas = std::vector<std::vector<std::string>>;

void lleno(conoc_base& c) {
    c.inicializo();
    c.manifiesto = 7;
    c.numero = "UY-MEDIDA";
    c.NombreCons = "ANA";
    c.NumeroCons = "12345678";
    c.DireccionConsig = "AV ITALIA 1234";
    c.CorreoCons = "ana@correo.uy";
    c.NombreRemitente = "TIENDA";
    c.DirRemitente = "CALLE 1";
    c.Descripcion = "ROPA";
    c.PesoBruto = 1;
    c.Bultos = 1;
    c.MonedaFOB = 840;
    c.ValorFOB = 10;
}

// 239 letters and an Ñ: the 240th character takes two bytes.
const std::string kNombre240 = std::string(239, 'N') + "Ñ";

std::string leo(const std::string& ruta) {
    std::ifstream in(ruta);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Corte {
    std::string tabla, columna;
    int linea;
    std::size_t de, a;
    bool operator==(const Corte&) const = default;
};
void PrintTo(const Corte& c, std::ostream* os) {
    *os << c.tabla << "." << c.columna << " linea " << c.linea << ": " << c.de << " -> " << c.a;
}
std::vector<Corte> cortes_de(const textos_cortados& cortes) {
    std::vector<Corte> v;
    for (const texto_cortado& c : cortes)
        v.push_back({c.tabla, c.columna, c.linea, c.originales, c.caracteres});
    return v;
}

} // namespace

class TextosAMedidaTest : public ModelTest {};

TEST_P(TextosAMedidaTest, CadaTextoDeLaGuiaSusLineasYPagosSeGrabaCortadoASuColumna) {
    conocImport c(db, entorno());
    lleno(c);
    c.NombreCons = kNombre240 + "EZ LARGO";       // 248 characters, 240 fit
    c.DireccionConsig = std::string(300, 'd');    // 250
    c.TelefonoCons = std::string(101, '9');       // 100
    c.TipoBulto = "CAJAS GRANDES";                // 10
    c.Descripcion = std::string(249, 'r') + "€€"; // 250, ends in a three-byte character
    c.NumeroCons = std::string(60, '1');          // just fits
    // Longer than its column only by the blanks the literal drops: it fits.
    c.NombreRemitente = std::string(5, ' ') + std::string(240, 'x') + std::string(5, ' ');
    mercaderia& m = c.mercaderias.add();
    m.tipoDeMercaderia = "0001";
    m.descripcion = std::string(99, 'a') + "ü" + "resto"; // 100 of its own bound
    m.tipo_registro = "A";
    mercaderia& m2 = c.mercaderias.add();
    m2.tipoDeMercaderia = "00020002000"; // 11 in a column of 10
    m2.descripcion = "CORTA";
    pago& p = c.pagos.add();
    p.formaDePago = "C";
    p.emisor = "VISA";
    p.tarjeta = "123456789012";

    ASSERT_EQ(c.salvo(), 2);

    EXPECT_EQ(cortes_de(c.cortes), (std::vector<Corte>{
                                       {"CONOCIMIENTOS", "nombrecons", 0, 248, 240},
                                       {"CONOCIMIENTOS", "DireccionConsig", 0, 300, 250},
                                       {"CONOCIMIENTOS", "TelefonoCons", 0, 101, 100},
                                       {"CONOCIMIENTOS", "TipoBulto", 0, 13, 10},
                                       {"CONOCIMIENTOS", "Descripcion", 0, 251, 250},
                                       {"CONOC_MERCADERIAS", "descripcion", 1, 105, 100},
                                       {"CONOC_MERCADERIAS", "IdMercaderia", 2, 11, 10},
                                       {"CONOC_PAGOS", "tarjeta", 1, 12, 10},
                                   }));
    const std::string id = std::to_string(c.id);
    EXPECT_EQ(
        rows(db, "select nombrecons, DireccionConsig, TelefonoCons, TipoBulto, Descripcion, NumeroCons from "
                 "CONOCIMIENTOS where id=" +
                     id),
        (Filas{{kNombre240, std::string(250, 'd'), std::string(100, '9'), "CAJAS GRAN",
                std::string(249, 'r') + "€", std::string(60, '1')}}));
    EXPECT_EQ(value(db, "select length(nombrecons) from CONOCIMIENTOS where id=" + id), "240");
    EXPECT_EQ(value(db, "select NombreRemitente from CONOCIMIENTOS where id=" + id), std::string(240, 'x'));
    EXPECT_EQ(rows(db, "select IdMercaderia, descripcion from CONOC_MERCADERIAS where idCono=" + id +
                           " order by orden"),
              (Filas{{"0001", std::string(99, 'a') + "ü"}, {"0002000200", "CORTA"}}));
    EXPECT_EQ(value(db, "select tarjeta from CONOC_PAGOS where idCono=" + id), "1234567890");
    // The record and its lines hold what was written.
    EXPECT_EQ(c.NombreCons, kNombre240);
    EXPECT_EQ(c.mercaderias.get_item(0).descripcion, std::string(99, 'a') + "ü");
    EXPECT_EQ(c.pagos.get_item(0).tarjeta, "1234567890");
    // The statement file shows the statement as it ran.
    const std::string sentencia = leo(state_folder() + "/consulta.txt");
    EXPECT_NE(sentencia.find("\nnombrecons='" + kNombre240 + "',\n"), std::string::npos) << sentencia;
}

TEST_P(TextosAMedidaTest, UnaColumnaSinTopeNoSeCorta) {
    // NombreRemitente made a TEXT column (SQLite cannot change a column's type: a new one).
    if (engine() == Engine::PostgreSQL) {
        exec(db, "alter table CONOCIMIENTOS alter column NombreRemitente type text");
    } else {
        exec(db, "alter table CONOCIMIENTOS rename column NombreRemitente to NombreRemitenteViejo");
        exec(db, "alter table CONOCIMIENTOS add column NombreRemitente text");
    }
    db.DeConnect();
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    conocImport c(db, entorno());
    lleno(c);
    c.NombreRemitente = std::string(5000, 'R') + "Ñ";
    ASSERT_EQ(c.salvo(), 2);
    EXPECT_TRUE(c.cortes.empty());
    EXPECT_EQ(value(db, "select NombreRemitente from CONOCIMIENTOS"), std::string(5000, 'R') + "Ñ");
}

TEST_P(TextosAMedidaTest, UnNumeroQueNoCabeNoSeCortaYLaGuiaNoSeGraba) {
    conocImport c(db, entorno());
    lleno(c);
    c.numero = std::string(40, '9') + "Ñ";
    c.NombreCons = std::string(300, 'N');
    EXPECT_EQ(c.salvo(), 3);
    EXPECT_EQ(c.motivo_no_grabada, "el numero de guia tiene 41 caracteres y CONOCIMIENTOS.numero admite 40");
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), 0);
    // Said by the save run that called it (its line, and one box at the end), not by a box here.
    EXPECT_TRUE(dialogos.errores.empty());
}

// A guide laid over its recorded row: the source's texts are cut, the recorded values it does
// not lay over are written back as they are, also when the row went meanwhile and the guide is
// written whole. SQLite keeps a value longer than its column; PostgreSQL refuses one, so there
// the recorded value is as long as its column.
TEST_P(TextosAMedidaTest, LoRegistradoQueSeVuelveAEscribirNoSeCorta) {
    const std::string correo = std::string(engine() == Engine::SQLite ? 290 : 240, 'c') + "@correo.uy";
    for (const bool borrada : {false, true}) {
        SCOPED_TRACE(borrada ? "fila borrada entretanto" : "fila registrada");
        exec(db, "delete from CONOCIMIENTOS");
        exec(db, "insert into CONOCIMIENTOS (id, numero, nombrecons, MailConsig, manifiesto) values (70, "
                 "'G70', 'ANTES', '" +
                     correo + "', 999997)");
        conocImport c(db, entorno());
        lleno(c);
        c.id = 70;
        c.numero = "G70";
        c.NombreCons = std::string(300, 'n');
        c.CorreoCons = correo; // what the batch showed of the recorded guide
        c.fusion = fusion_guia{{C::NombreCons}, {}, {}};
        if (borrada) exec(db, "delete from CONOCIMIENTOS where id=70");
        ASSERT_EQ(c.salvo(), 2);
        EXPECT_EQ(cortes_de(c.cortes), (std::vector<Corte>{{"CONOCIMIENTOS", "nombrecons", 0, 300, 240}}));
        EXPECT_EQ(rows(db, "select nombrecons, MailConsig from CONOCIMIENTOS where id=70"),
                  (Filas{{std::string(240, 'n'), correo}}));
    }
}

// Refused once by the database, the guide keeps its texts cut and its cuts noted: saved on the
// next try, the cut is reported once.
TEST_P(TextosAMedidaTest, UnaGrabacionRechazadaYRepetidaAnotaElCorteUnaVez) {
    conocImport c(db, entorno());
    lleno(c);
    c.NombreCons = std::string(250, 'n');
    c.pagos.add().tarjeta = "123456789012";
    db.observer = [](const StatementEvent& ev) {
        if (ev.kind == StatementEvent::Exec && ev.text.find("Insert into CONOC_PAGOS") != std::string::npos)
            throw DBError("23514", 0, "rechazada por la base");
    };
    EXPECT_EQ(c.salvo(), 3);
    db.observer = nullptr;
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), 0);
    ASSERT_EQ(c.salvo(), 2);
    EXPECT_EQ(cortes_de(c.cortes), (std::vector<Corte>{{"CONOCIMIENTOS", "nombrecons", 0, 250, 240},
                                                       {"CONOC_PAGOS", "tarjeta", 1, 12, 10}}));
    EXPECT_EQ(value(db, "select length(nombrecons) from CONOCIMIENTOS"), "240");
}

TEST_P(TextosAMedidaTest, ElManifiestoSeGrabaConSusTextosCortadosYSinCortarSuNumero) {
    const long long antes = count(db, "MANIFIESTOS");
    manifiesto m(db);
    m.inicializar();
    m.numero_manif = "JR MEDIDA";
    m.arribo = EncodeDate(2024, 3, 11);
    m.recinto = "2081";
    m.partida = "UY MONTEVIDEO CIUDAD VIEJA"; // 26 in a column of 20
    m.destino = "UY MVD";
    m.operacion = "A";
    m.salvo();
    EXPECT_EQ(cortes_de(m.cortes), (std::vector<Corte>{{"MANIFIESTOS", "partida", 0, 26, 20}}));
    EXPECT_EQ(value(db, "select partida from MANIFIESTOS where id=" + std::to_string(m.id)),
              "UY MONTEVIDEO CIUDAD");

    manifiesto largo(db);
    largo.inicializar();
    largo.numero_manif = std::string(41, 'X');
    largo.arribo = EncodeDate(2024, 3, 11);
    try {
        largo.salvo();
        ADD_FAILURE() << "se grabo un manifiesto con un numero mas largo que su columna";
    } catch (const DBError& e) {
        EXPECT_EQ(e.sqlstate(), "22001");
        EXPECT_STREQ(e.what(),
                     "el numero de manifiesto tiene 41 caracteres y MANIFIESTOS.numero_manif admite 40");
    }
    EXPECT_EQ(largo.id, 0);
    EXPECT_EQ(count(db, "MANIFIESTOS"), antes + 1);
}

REZ_ON_BOTH_ENGINES(TextosAMedidaTest);
