// The headless program saving a YUMO file whose guide customs already numbered: the run says so
// once for that guide, and the row keeps its numbering and what the file does not carry.
#include "guia_registrada.h"
#include "proceso.h"

#include <algorithm>
#include <sstream>

using namespace rez::test;

namespace {

// Splits the program's stdout into lines, without their newlines, so whole messages can be counted
// exactly.
std::vector<std::string> lineas(const std::string& texto) {
    std::vector<std::string> v;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

// Builds one GUIA element with two packages, a comma-decimal weight and one card payment; numero
// and consignatario are inserted as they stand.
std::string guia_yumo(const std::string& numero, const std::string& consignatario) {
    return "<GUIA><CONOCIMIENTO_MASTER>" + numero +
           "</CONOCIMIENTO_MASTER><BULTOS>2</BULTOS>"
           "<PESO_BRUTO>1,5</PESO_BRUTO><TIPO_ENVIO>C</TIPO_ENVIO><CONSIGNATARIO>" +
           consignatario +
           "</CONSIGNATARIO><DIRECCION_CONSIGNATARIO>CALLE XML 9</DIRECCION_CONSIGNATARIO><Pagos><Pago>"
           "<EmisorTarjeta>VISA</EmisorTarjeta><TipoTarjeta>CREDITO</TipoTarjeta>"
           "<UltimosDigitosTarjeta>4444</UltimosDigitosTarjeta></Pago></Pagos></GUIA>";
}

} // namespace

class GuiaNumeradaTest : public ProcesoTest {};

TEST_P(GuiaNumeradaTest, ElLoteYumoConservaLaNumeracionYLoQueNoTrae) {
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha, tipo_manif, estado) values "
             "(50, 'UX1234', '20240311', 0, 3)");
    // Guide id 70, number FU100, is recorded on manifest 50 before the run; lineas_ajenas captures
    // the rows the run must leave untouched.
    registro_guia_completa(db, 70, "FU100", 50);
    const Filas ajenas = lineas_ajenas(db, 70);
    db.DeConnect();
    // The file brings FU100, which is already recorded, and FU200, which is new.
    escribo_archivo(entrada + "/yumo.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ENVIO><MANIFIESTO><GUIAS>" +
                        guia_yumo("FU100", "NOMBRE XML") + guia_yumo("FU200", "OTRA") +
                        "</GUIAS></MANIFIESTO></ENVIO>\n");

    const Corrida c = corro_programa({alias(), "--lote=yumo", "--importar"}, 120);
    ASSERT_TRUE(c.termino_bien()) << c.errores;
    EXPECT_EQ(c.salida, 0) << c.errores;
    const auto log = lineas(c.salida_std);
    auto veces = [&](const std::string& linea) { return std::count(log.begin(), log.end(), linea); };
    // The "already numbered" message appears once for FU100 and never for FU200, while both guides
    // are reported as saved once.
    EXPECT_EQ(veces("Guia: FU100 ya numerada: se conservan su numeracion y su estado"), 1) << c.salida_std;
    EXPECT_EQ(veces("Guia: FU100 ingresada correctamente"), 1) << c.salida_std;
    EXPECT_EQ(veces("Guia: FU200 ya numerada: se conservan su numeracion y su estado"), 0) << c.salida_std;
    EXPECT_EQ(veces("Guia: FU200 ingresada correctamente"), 1) << c.salida_std;

    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    // Row 70 keeps its manifest, numbering, state and the columns the file lacks, and takes the
    // file's consignee name and address.
    EXPECT_EQ(
        rows(db, "select manifiesto, Numerado, estado, NumeroDNA, TipoBulto, operacion, MailAgente, "
                 "nombrecons, DireccionConsig from CONOCIMIENTOS where id=70"),
        (Filas{{"50", "1", "3", "4321", "SAK", "OP1", "agente@correo.uy", "NOMBRE XML", "CALLE XML 9"}}));
    EXPECT_EQ(lineas_ajenas(db, 70), ajenas);
    // Row 70 ends up with one payment row carrying the file's VISA card and last digits 4444.
    EXPECT_EQ(pagos_guardados(db, 70), (Filas{{"1", "C", "VISA", "4444", "A", "9", "0"}}));
    // The new guide FU200 is saved unnumbered, with state 9, NumeroDNA 0, under the placeholder
    // manifest 999999.
    EXPECT_EQ(
        rows(db, "select Numerado, estado, NumeroDNA, manifiesto from CONOCIMIENTOS where numero='FU200'"),
        (Filas{{"0", "9", "0", "999999"}}));
}

REZ_ON_BOTH_ENGINES(GuiaNumeradaTest);
