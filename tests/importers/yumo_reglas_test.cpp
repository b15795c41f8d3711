// The field rules both guide-list XML importers share, and where the trips importer differs:
// guide fields, payments and goods lines, the guide prefix and the package split.
#include "yumo_fixture.h"

using namespace rez;
using namespace rez::test;

// Each test runs once per engine through REZ_ON_BOTH_ENGINES and, within a test, once per importer
// in kFuentes through con_cada_fuente, so a single expectation table covers both guide-list
// formats.
class GuiasReglasTest : public GuiasXmlTest {
protected:
    // Reads `contenido` with each importer in turn, from an empty collection, and hands over.
    template <class F> void con_cada_fuente(const std::string& contenido, F comprobar) {
        for (const FuenteGuias& f : kFuentes) {
            // Every failure inside the loop is tagged with the source's name, since both sources
            // run the same checks.
            SCOPED_TRACE(f.nombre);
            // Both the imported collection and the screen list are emptied before each source;
            // without this the second source would also see the first source's guides and rows.
            obj.ManifImp->Clear();
            pantalla.lista.clear();
            importo(f, contenido);
            comprobar(f);
        }
    }
};

namespace {

// One field rule: the element and raw value written into a guide, an accessor that renders the
// resulting field as text, and what the YUMO and trips importers should leave in it.
struct CasoCampo {
    const char* elemento;
    const char* valor;
    // Every accessor returns text, so numbers, flags and strings compare the same way in one
    // table.
    std::string (*campo)(const conocImport&);
    const char* yumo;
    const char* viajes; // null: as for YUMO
};

std::string embarque(const conocImport& c) {
    return c.embarque;
}
std::string nombre(const conocImport& c) {
    return c.NombreCons;
}
std::string documento(const conocImport& c) {
    return c.NumeroCons;
}
std::string nacimiento(const conocImport& c) {
    return c.fechaNacimientoCons;
}
std::string obsequio(const conocImport& c) {
    return c.obsequio ? "1" : "0";
}
std::string pais(const conocImport& c) {
    return std::to_string(c.Pais);
}
std::string tipo_envio(const conocImport& c) {
    return std::to_string(c.TipoEnvio);
}
// FloatToStr prints with a dot, so a weight read as "1,5" with a comma is expected back as "1.5".
std::string peso(const conocImport& c) {
    return FloatToStr(c.PesoBruto);
}
std::string bultos(const conocImport& c) {
    return FloatToStr(c.Bultos);
}
std::string descarga(const conocImport& c) {
    return c.descarga;
}
std::string descripcion(const conocImport& c) {
    return c.Descripcion;
}

// Worked cases: "MIAMI" becomes "US MIA" in both sources, while "Miami" stays as written for YUMO
// but is left empty by the trips importer, which also turns "MONTEVIDEO" into "UY MVD"; blank runs
// in the consignee shrink (two blanks to one, three or four to two); dots and dashes leave the
// document number; only yyyy-mm-dd dates convert, anything else gives 18991230; only the exact
// value "O" marks a gift; the country reads "us" and "UYU" alike and unknown gives 0; unreadable
// weights or package counts give 0; the unloading place is always "UY MVD".
const CasoCampo kCampos[] = {
    {"EMBARQUE", "MIAMI", embarque, "US MIA", nullptr},
    {"EMBARQUE", "Miami", embarque, "Miami", ""},
    {"EMBARQUE", "MONTEVIDEO", embarque, "MONTEVIDEO", "UY MVD"},
    {"EMBARQUE", "", embarque, "", ""},
    {"CONSIGNATARIO", "ANA  PEREZ", nombre, "ANA PEREZ", nullptr},
    {"CONSIGNATARIO", "ANA   PEREZ", nombre, "ANA  PEREZ", nullptr},
    {"CONSIGNATARIO", "ANA    PEREZ", nombre, "ANA  PEREZ", nullptr},
    {"NRO_DOC_CONSIGNATARIO_REMITENTE", "1.234.567-8", documento, "12345678", nullptr},
    {"FECHA_NAC", "1985-03-07", nacimiento, "19850307", nullptr},
    {"FECHA_NAC", "07/03/1985", nacimiento, "18991230", nullptr},
    {"FECHA_NAC", "1985-02-30", nacimiento, "18991230", nullptr},
    {"FECHA_NAC", "", nacimiento, "18991230", nullptr},
    {"COMPRA_U_OBSEQUIO", "O", obsequio, "1", nullptr},
    {"COMPRA_U_OBSEQUIO", "o", obsequio, "0", nullptr},
    {"COMPRA_U_OBSEQUIO", "OBSEQUIO", obsequio, "0", nullptr},
    {"PAIS_PROCEDENCIA", "us", pais, "840", nullptr},
    {"PAIS_PROCEDENCIA", "UYU", pais, "858", nullptr},
    {"PAIS_PROCEDENCIA", "XX", pais, "0", nullptr},
    {"TIPO_ENVIO", "C", tipo_envio, "2", nullptr},
    {"TIPO_ENVIO", "Z", tipo_envio, "-1", nullptr},
    {"PESO_BRUTO", "1,5", peso, "1.5", nullptr},
    {"PESO_BRUTO", "2.25", peso, "2.25", nullptr},
    {"PESO_BRUTO", "pesado", peso, "0", nullptr},
    {"BULTOS", "3", bultos, "3", nullptr},
    {"BULTOS", "tres", bultos, "0", nullptr},
    {"DESCARGA", "BR GRU", descarga, "UY MVD", nullptr},
    {"DESCRIPCION", "  ROPA  ", descripcion, "ROPA", nullptr},
};

} // namespace

TEST_P(GuiasReglasTest, CadaCampoDeLaGuiaSegunSuRegla) {
    std::string lista_guias;
    // Each case goes in its own guide numbered G0, G1 and so on, so one document and one import
    // per source exercise the whole table, and the index ties a failure to its case.
    for (std::size_t i = 0; i < std::size(kCampos); ++i)
        lista_guias += guia_xml(
            {{"CONOCIMIENTO_MASTER", "G" + std::to_string(i)}, {kCampos[i].elemento, kCampos[i].valor}});
    con_cada_fuente(documento_xml(lista_guias), [&](const FuenteGuias& f) {
        for (std::size_t i = 0; i < std::size(kCampos); ++i) {
            const CasoCampo& caso = kCampos[i];
            SCOPED_TRACE(std::string(caso.elemento) + " '" + caso.valor + "'");
            // The trips expectation applies only to a trips-class source and only when the case
            // gives one; nullptr falls back to the YUMO value, while "" is a real expectation of
            // an empty field.
            const char* esperado = f.clase == ClaseArchivo::VIAJES && caso.viajes ? caso.viajes : caso.yumo;
            EXPECT_EQ(caso.campo(guia("G" + std::to_string(i))), esperado);
        }
        // Values every new guide gets whatever the file says.
        const conocImport& g = guia("G0");
        EXPECT_EQ(g.master, "G0");
        EXPECT_EQ(g.CodDocCons, 2);
        EXPECT_EQ(g.estado, 9);
        EXPECT_FALSE(g.Numerado);
        EXPECT_EQ(g.NumeroDNA, 0);
        EXPECT_EQ(g.tipo_registro, "A");
        EXPECT_EQ(g.TipoBulto, "PCS");
        // A new guide sits in the source's placeholder manifest with id 0, unlike a guide already
        // recorded, which keeps its stored id as the prefix test shows.
        EXPECT_EQ(g.manifiesto, f.placeholder);
        EXPECT_EQ(g.id, 0);
    });
}

TEST_P(GuiasReglasTest, PagosYMercaderiasDeUnaGuiaNueva) {
    // Trace of the payment rules the expectations show: the form is the type's first letter
    // (CREDITO to C, DEBITO to D, PREPAGA to P), issuer and card are cut to four characters
    // (MASTERCARD to MAST, 123456 to 1234), and lowercase "oca" is not treated as OCA; MAST with C
    // and 4321 comes out equal to the MASTERCARD row before it and is dropped.
    const std::string listas =
        "<Pagos>" + pago_xml("OCA", "CREDITO", "123456") + pago_xml("OCA X", "DEBITO", "9876") +
        pago_xml("OCASA", "PREPAGA", "1") + pago_xml("MASTERCARD", "CREDITO", "4321") +
        pago_xml("MAST", "C", "4321") + pago_xml("", "CREDITO", "5555") + pago_xml("oca", "CREDITO", "7777") +
        "</Pagos><Mercaderias>" + mercaderia_xml("12", "ZAPATOS") + mercaderia_xml("123456", "SEIS") +
        mercaderia_xml("ABCDE", "LETRAS") + mercaderia_xml("7", std::string(150, 'd')) +
        mercaderia_xml("", "SIN TIPO") + mercaderia_xml("12", "ZAPATOS") + "</Mercaderias>";
    // Goods types are zero-filled to four characters (12 to 0012, 7 to 0007) or cut to four
    // (123456 to 1234, ABCDE to ABCD), descriptions are cut to 100 characters, and the line
    // without a type is dropped, leaving five of six lines with the repeated ZAPATOS kept.
    con_cada_fuente(
        documento_xml(guia_xml({{"CONOCIMIENTO_MASTER", "P1"}}, listas)), [&](const FuenteGuias&) {
            // "OCA" alone is the brand's issuer; "OCA X" keeps its first four characters, blank
            // included; a payment equal to one already taken and one without issuer are left out.
            EXPECT_EQ(pagos_de(guia("P1")), (Filas{{"C", "MAST", "1234", "A", "9"},
                                                   {"D", "OCA ", "9876", "A", "9"},
                                                   {"P", "OCAS", "1", "A", "9"},
                                                   {"C", "MAST", "4321", "A", "9"},
                                                   {"C", "oca", "7777", "A", "9"}}));
            // Goods lines are never tested for repeats.
            EXPECT_EQ(mercaderias_de(guia("P1")), (Filas{{"0012", "ZAPATOS", "A", "9"},
                                                         {"1234", "SEIS", "A", "9"},
                                                         {"ABCD", "LETRAS", "A", "9"},
                                                         {"0007", std::string(100, 'd'), "A", "9"},
                                                         {"0012", "ZAPATOS", "A", "9"}}));
        });
}

TEST_P(GuiasReglasTest, ConPrefijoElNumeroLoLlevaYElMasterNo) {
    // With the prefix on, each guide number is stored as prefix plus the trimmed number, while
    // master keeps the number alone.
    obj._configuracion->agrega_prefijo = true;
    obj._configuracion->prefijo = "UY";
    // A guide already recorded under the prefixed number UY456 with id 900, so the importer must
    // look it up by the prefixed form to find it.
    registro_guia(900, "UY456", 1);
    // Trace: " 123 " and "123" both become UY123 and merge, adding 1 and 2 packages into 3; 456
    // becomes UY456 and matches the recorded guide; the guide with no number becomes just UY.
    const std::string doc = documento_xml(guia_xml({{"CONOCIMIENTO_MASTER", " 123 "}, {"BULTOS", "1"}}) +
                                          guia_xml({{"CONOCIMIENTO_MASTER", "123"}, {"BULTOS", "2"}}) +
                                          guia_xml({{"CONOCIMIENTO_MASTER", "456"}, {"BULTOS", "1"}}) +
                                          guia_xml({{"BULTOS", "1"}}));
    con_cada_fuente(doc, [&](const FuenteGuias& f) {
        EXPECT_EQ(guia("UY123").master, "123");
        EXPECT_EQ(guia("UY123").Bultos, 3); // the repeat is found by the prefixed number
        EXPECT_EQ(guia("UY456").id, 900);   // and so is the recorded guide
        EXPECT_EQ(guia("UY").master, "");   // a guide without number gets the bare prefix
        // Three rows, not four, because the two 123 guides merge; the recorded guide shows under
        // JR0001 rather than the source's label.
        EXPECT_EQ(pantalla.lista, (Lista{{"UY123", f.etiqueta}, {"UY456", "JR0001"}, {"UY", f.etiqueta}}));
    });
}

namespace {

// One split case: the guide number, a trace label saying how it stands in the database, the
// packages that arrive, and the expected entries and screen rows.
struct CasoParticion {
    const char* numero;
    const char* registro; // how the courier database holds the number
    double llegan;
    Filas entradas; // Bultos, id, manifiesto ("P" for the source's placeholder)
    Lista filas;    // "P" for the source's label
};

} // namespace

TEST_P(GuiasReglasTest, PaquetesDeMasSonUnaSegundaGuiaEnElManifiestoProvisorio) {
    // Recorded guides with 2, 0, 5 and 6 packages cover fewer, none, the same and more than the 5
    // that arrive; S6 is recorded with the extra arguments the table labels as an outgoing
    // manifest.
    registro_guia(601, "S2", 2);
    registro_guia(602, "S3", 0);
    registro_guia(603, "S4", 5);
    registro_guia(604, "S5", 6);
    registro_guia(605, "S6", 2, 60, "UX0501", 1);
    // S7 is inserted by hand into manifest 999999, so it is recorded only in what the table calls
    // a provisional manifest.
    exec(db, "insert into CONOCIMIENTOS (id, numero, manifiesto, Bultos) values (606, 'S7', 999999, 2)");
    // Only S2, recorded with fewer packages than arrive, is split: its recorded entry keeps 2 and
    // a second entry for the remaining 3 goes to the placeholder; S3, S4 and S5 stay one recorded
    // entry holding the 5 that arrive, and S1, S6 and S7 become new guides with id 0.
    const CasoParticion casos[] = {
        {"S1", "no registrada", 5, {{"5", "0", "P"}}, {{"S1", "P"}}},
        {"S2", "con 2 bultos", 5, {{"2", "601", "50"}, {"3", "0", "P"}}, {{"S2", "P"}, {"S2", "JR0001"}}},
        {"S3", "con 0 bultos", 5, {{"5", "602", "50"}}, {{"S3", "JR0001"}}},
        {"S4", "con los mismos bultos", 5, {{"5", "603", "50"}}, {{"S4", "JR0001"}}},
        {"S5", "con mas bultos", 5, {{"5", "604", "50"}}, {{"S5", "JR0001"}}},
        {"S6", "en un manifiesto de salida", 5, {{"5", "0", "P"}}, {{"S6", "P"}}},
        {"S7", "en un manifiesto provisorio", 5, {{"5", "0", "P"}}, {{"S7", "P"}}},
    };
    std::string lista_guias;
    for (const CasoParticion& c : casos)
        lista_guias += guia_xml(
            {{"CONOCIMIENTO_MASTER", c.numero}, {"BULTOS", FloatToStr(c.llegan)}, {"PESO_BRUTO", "7"}});
    con_cada_fuente(documento_xml(lista_guias), [&](const FuenteGuias& f) {
        // "P" in the table stands for what the running source uses, its placeholder id for
        // manifests and its label for screen rows, so one table serves both sources.
        auto propio = [&](const std::string& s, const std::string& valor) { return s == "P" ? valor : s; };
        Lista filas_esperadas;
        for (const CasoParticion& c : casos) {
            SCOPED_TRACE(std::string(c.numero) + " " + c.registro);
            Filas entradas;
            // guias returns every entry with that number in collection order, so a split guide
            // gives two rows to compare.
            for (ItemConoc* e : guias(c.numero)) {
                entradas.push_back({FloatToStr(e->conoc->Bultos), std::to_string(e->conoc->id),
                                    std::to_string(e->conoc->manifiesto)});
                EXPECT_EQ(e->conoc->PesoBruto, 7); // the copy keeps the whole weight
            }
            Filas esperadas;
            for (const auto& fila : c.entradas)
                esperadas.push_back({fila[0], fila[1], propio(fila[2], std::to_string(f.placeholder))});
            EXPECT_EQ(entradas, esperadas);
            for (const auto& [numero, destino] : c.filas)
                filas_esperadas.push_back({numero, propio(destino, f.etiqueta)});
        }
        // Screen rows follow the case order, with S2 contributing two rows.
        EXPECT_EQ(pantalla.lista, filas_esperadas);
        // The copy came from the same file, and carries its mark: it goes and stays with it.
        for (ItemConoc* e : guias("S2")) {
            EXPECT_EQ(e->archivo, "guias.xml");
            EXPECT_EQ(e->fichas, std::vector<FichaArchivo>{w->ficha});
        }
    });
}

TEST_P(GuiasReglasTest, LasMuestrasDeCadaFuenteSeLeen) {
    struct Muestra {
        const FuenteGuias& fuente;
        const char* archivo;
        Filas guias; // numero, Bultos, PesoBruto, embarque, payments, goods lines
    };
    const Muestra muestras[] = {
        {kFuenteYumo,
         "samples/yumo/yumo_20240311.xml",
         {{"YM240311001", "1", "1.2", "US MIA", "1", "1"},
          {"YM240311002", "3", "4.65", "US MIA", "2", "3"},
          {"YM240311003", "1", "0.4", "US MIA", "0", "1"}}},
        {kFuenteViajes,
         "samples/viajes/viajes_20240311.xml",
         {{"VJ240311010", "2", "3.4", "US MIA", "1", "1"},
          {"VJ240311011", "1", "1.6", "ES MAD", "1", "2"},
          {"VJ240311012", "2", "4", "AR BUE", "1", "1"}}},
    };
    for (const Muestra& m : muestras) {
        SCOPED_TRACE(m.archivo);
        obj.ManifImp->Clear();
        (*w).*(m.fuente.id_placeholder) = m.fuente.placeholder;
        const std::filesystem::path ruta = source_path(m.archivo);
        // The importer takes the folder and the file name separately.
        m.fuente.importador(*w, ruta.parent_path().string(), ruta.filename().string());
        Filas leidas;
        // Each entry is summarised as number, packages, weight, origin and the counts of payments
        // and goods lines; for example YM240311002 reads as 3 packages, 4.65, US MIA, 2 payments
        // and 3 goods lines.
        for (int i = 0; i < entrada()->conocs->Count(); ++i) {
            const conocImport& c = *entrada()->conocs->getitem(i)->conoc;
            leidas.push_back({c.numero, FloatToStr(c.Bultos), FloatToStr(c.PesoBruto), c.embarque,
                              std::to_string(c.pagos.Count()), std::to_string(c.mercaderias.Count())});
        }
        EXPECT_EQ(leidas, m.guias);
    }
}

// Instantiates the parameterised suite through the project macro, so each TEST_P above runs once
// per instance.
REZ_ON_BOTH_ENGINES(GuiasReglasTest);
