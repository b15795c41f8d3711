/*
 * Tests the place and country catalogs. lugares answers country codes, ISO place codes and names
 * from LUGARES, and it learns outside place codes into REF_LUGAR. Resolving a new code writes that
 * code and a self-reference for its place. A later lookup of the same code is then answered by one
 * select on REF_LUGAR. paises answers some lookups from data read at construction, so a row
 * inserted afterwards is not found by doy_nombre.
 */
#include "catalog_support.h"
#include "catalogs/lugares.h"
#include "catalogs/paises.h"

#include <functional>

using namespace rez;
using namespace rez::test;

class LugaresTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        // A country without its "000" row, and a place code used in two countries.
        exec(db, "insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('ZZ', 'AAA', 'ZETA', "
                 "999, 999)");
        // This row gives MIA a second country besides the seeded one, so lookups by place code see
        // two occurrences.
        exec(db, "insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('AR', 'MIA', 'MIAMI "
                 "ARG', 32, 32)");
        l = std::make_unique<lugares>(db, db);
    }
    // Returns (codigo, lugar) pairs for one ISO place, ordered by codigo so comparisons with
    // expected lists are stable.
    std::vector<std::vector<std::string>> referencias(const std::string& iso) {
        return rows(db, "select codigo, lugar from REF_LUGAR where lugar='" + iso + "' order by codigo");
    }
    // Query objects must go before the connection closes.
    void TearDown() override {
        l.reset();
        CourierDbTest::TearDown();
    }
    std::unique_ptr<lugares> l;
};

// The country comes from the first two characters, in any case. "UYMVD" gives 858, but a leading
// space gives 0. The quote in "U'Y" gives 0 without throwing.
TEST_P(LugaresTest, CountryCodeFromTheFirstTwoCharacters) {
    const std::pair<const char*, int> casos[] = {
        {"UY", 858},     {"uy", 858},    {"Uy MVD", 858}, {"USA EXPRESS", 840},
        {"ESPAÑA", 724}, {"UYMVD", 858}, {" UY", 0},      {"XX", 0},
        {"", 0},         {"ZZ", 0}, // no "000" row
        {"U'Y", 0},
    };
    for (const auto& [iso, esperado] : casos)
        EXPECT_EQ(l->doy_cod_pais(iso), esperado) << "'" << iso << "'";
}

TEST_P(LugaresTest, LookupsOfPlacesAndCountries) {
    struct Caso {
        const char* que;
        std::function<std::string()> pido;
        std::string esperado;
    };
    // The count starts at -1, so the test can tell whether the call wrote it. The result reads
    // "iso/count".
    auto iso_y_cuenta = [&](const char* lugar) {
        int ocurrencias = -1;
        const std::string iso = l->doy_iso_por_lugar(lugar, ocurrencias);
        return iso + "/" + std::to_string(ocurrencias);
    };
    // MIA has two rows, and which one answers is not fixed, so only the result's length (8) and
    // count (2) are checked. City names match with exact case. With no references, doy_cod_externo
    // gives the place's own ISO code.
    const std::vector<Caso> casos = {
        {"ciudad", [&] { return l->doy_iso_por_ciudad("MONTEVIDEO"); }, "UY MVD"},
        {"ciudad en minusculas", [&] { return l->doy_iso_por_ciudad("montevideo"); }, ""},
        {"ciudad ausente", [&] { return l->doy_iso_por_ciudad("ATLANTIS"); }, ""},
        {"ISO de un codigo de pais", [&] { return l->doy_ISO_por_Codigo_pais(724); }, "ES"},
        {"ISO de un codigo ausente", [&] { return l->doy_ISO_por_Codigo_pais(1); }, ""},
        {"por nombre", [&] { return l->doy_cod_por_nombre("ESPAÑA", "MADRID"); }, "ES MAD"},
        {"por nombre, lugar de otro pais", [&] { return l->doy_cod_por_nombre("ESPAÑA", "MIAMI"); }, ""},
        {"por nombre, pais ausente", [&] { return l->doy_cod_por_nombre("NARNIA", "MADRID"); }, ""},
        {"pais por nombre", [&] { return l->doyPaisPorNombre("MIAMI"); }, "US"},
        {"pais por nombre ausente", [&] { return l->doyPaisPorNombre("NADA"); }, ""},
        {"existe_iso", [&] { return std::to_string(l->existe_iso("US MIA")); }, "1"},
        {"existe_iso ausente", [&] { return std::to_string(l->existe_iso("US XXX")); }, "0"},
        {"nombre del pais", [&] { return l->nombre_del_pais("BR"); }, "BRASIL"},
        {"nombre del pais ausente", [&] { return l->nombre_del_pais("ZZ"); }, "Desconocido"},
        // ISO code and number of places with the code, read after the call.
        {"iso por lugar", [&] { return iso_y_cuenta("GRU"); }, "BR GRU/1"},
        {"iso por lugar repetido", [&] { return std::to_string(iso_y_cuenta("MIA").size()); }, "8"},
        {"iso por lugar repetido, cuenta", [&] { return iso_y_cuenta("MIA").substr(7); }, "2"},
        {"iso por lugar ausente", [&] { return iso_y_cuenta("QQQ"); }, "/0"},
        {"externo sin referencias", [&] { return l->doy_cod_externo("BRASIL", "SAO PAULO"); }, "BR GRU"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.pido(), c.esperado) << c.que;
}

TEST_P(LugaresTest, OutsidePlaceCodesAreLearnedInTheReferenceTable) {
    Registro registro(db);
    // An empty code returns at once, without any statement.
    EXPECT_EQ(l->doy_cod_lugar(""), "");
    EXPECT_TRUE(registro.todas().empty());

    // A place code alone takes its country from the first place with that code.
    EXPECT_EQ(l->doy_cod_lugar("MVD"), "UY MVD");
    // Both the outside code and the place's own code point to "UY MVD". The name is copied from
    // LUGARES.
    EXPECT_EQ(referencias("UY MVD"),
              (std::vector<std::vector<std::string>>{{"MVD", "UY MVD"}, {"UY MVD", "UY MVD"}}));
    EXPECT_EQ(value(db, "select nombre from REF_LUGAR where codigo='MVD'"), "MONTEVIDEO");

    // Known now: answered from the reference table alone.
    registro.limpio();
    EXPECT_EQ(l->doy_cod_lugar("MVD"), "UY MVD");
    // The single select shows that a learned code no longer goes back to LUGARES.
    EXPECT_EQ(registro.todas(), (std::vector<std::string>{"select * from REF_LUGAR where codigo='MVD'"}));

    // Another outside code for the same place replaces the earlier one; the self-reference stays.
    EXPECT_EQ(l->doy_cod_lugar("UYMVD"), "UY MVD");
    EXPECT_EQ(referencias("UY MVD"),
              (std::vector<std::vector<std::string>>{{"UY MVD", "UY MVD"}, {"UYMVD", "UY MVD"}}));

    // A full ISO code resolves to itself. Unknown codes and places give "", and the lowercase
    // "uymvd" does not match the learned "UYMVD".
    const std::pair<const char*, const char*> casos[] = {
        {"US MIA", "US MIA"}, {"BR GRU X", "BR GRU"}, {"XYZ", ""}, {"ZZQQQ", ""}, {"uymvd", ""},
    };
    for (const auto& [codigo, esperado] : casos)
        EXPECT_EQ(l->doy_cod_lugar(codigo), esperado) << codigo;
    EXPECT_EQ(referencias("US MIA"), (std::vector<std::vector<std::string>>{{"US MIA", "US MIA"}}));
    // An outside code longer than a reference code is cut to six characters.
    EXPECT_EQ(referencias("BR GRU"), (std::vector<std::vector<std::string>>{{"BR GRU", "BR GRU"}}));
    // Failed lookups leave no reference rows behind.
    EXPECT_EQ(count(db, "REF_LUGAR", "lugar not in ('UY MVD', 'US MIA', 'BR GRU')"), 0);

    EXPECT_TRUE(l->esta_lugar("UYMVD"));
    EXPECT_EQ(l->nombre_extendido("UYMVD"), "MONTEVIDEO");
    // A reference name has the country name appended after " - ".
    EXPECT_EQ(l->doy_nombre_por_codigo_ref("UYMVD"), "MONTEVIDEO - URUGUAY");
    EXPECT_EQ(l->doy_nombre_por_codigo_ref("NOPE"), "");
    EXPECT_EQ(l->doy_cod_externo("URUGUAY", "MONTEVIDEO"), "UYMVD");
    // After the outside code is removed, the place is no longer found by that code.
    l->eliminarReferencia("UY MVD", "MONTEVIDEO", "UYMVD");
    EXPECT_FALSE(l->esta_lugar("UYMVD"));
    EXPECT_EQ(l->nombre_extendido("UYMVD"), "");
}

TEST_P(LugaresTest, PlaceNamesRecordTheirSelfReference) {
    // The first name lookup also writes the self-reference with the name. The second lookup then
    // takes a single statement.
    EXPECT_EQ(l->doy_nombre("ES", "BCN"), "BARCELONA");
    EXPECT_EQ(count(db, "REF_LUGAR", "codigo='ES BCN' and lugar='ES BCN' and nombre='BARCELONA'"), 1);
    Registro registro(db);
    EXPECT_EQ(l->doy_nombre("ES", "BCN"), "BARCELONA");
    EXPECT_EQ(registro.todas().size(), 1u);
    EXPECT_EQ(l->doy_nombre("ES", "ZZZ"), "");

    // A reference whose country has no "000" row names the place alone.
    exec(db, "insert into REF_LUGAR (codigo, lugar, nombre) values ('ZAAA', 'ZZ AAA', 'ZETA')");
    EXPECT_EQ(l->doy_nombre_por_codigo_ref("ZAAA"), "ZETA");
    // A reference to a place that is not in LUGARES gives an empty name.
    exec(db, "insert into REF_LUGAR (codigo, lugar, nombre) values ('QQ', 'QQ QQQ', 'NADA')");
    EXPECT_EQ(l->doy_nombre_por_codigo_ref("QQ"), "");
}

TEST_P(LugaresTest, ReferenceWithoutOutsideCodeKeepsOnlyTheSelfReference) {
    exec(db, "insert into REF_LUGAR (codigo, lugar, nombre) values ('MADR', 'ES MAD', 'MADRID')");
    // An empty outside code removes the place's other references, 'MADR' here. Only the
    // self-reference stays, and its name is null.
    l->alta_referencia("", "ES MAD", "MADRID");
    EXPECT_EQ(rows(db, "select codigo, lugar, nombre from REF_LUGAR where lugar='ES MAD'"),
              (std::vector<std::vector<std::string>>{{"ES MAD", "ES MAD", "<null>"}}));
    l->alta_referencia("MAD1", "ES MAD", "MADRID");
    // Adding the same outside code twice keeps one row.
    l->alta_referencia("MAD1", "ES MAD", "MADRID");
    EXPECT_EQ(referencias("ES MAD"),
              (std::vector<std::vector<std::string>>{{"ES MAD", "ES MAD"}, {"MAD1", "ES MAD"}}));
}

TEST_P(LugaresTest, ReferenceTableIsCreatedWhenAsked) {
    exec(db, "drop table REF_LUGAR");
    // The table is created empty and lookups work on it right away. Calling again while it exists
    // throws DBError.
    l->CrearTablas();
    EXPECT_EQ(count(db, "REF_LUGAR"), 0);
    EXPECT_EQ(l->doy_cod_lugar("SCL"), "CL SCL");
    EXPECT_THROW(l->CrearTablas(), DBError);
}

class PaisesTest : public CourierDbTest {};

TEST_P(PaisesTest, LookupsFromTheCopyAndFromStatements) {
    paises p(db);
    // Inserted after p was built, so lookups that use the data read at construction do not see
    // code 999.
    exec(db, "insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) "
             "values (999, 'NUEVO', 'NV', '999', 99, 1, 2, '999')");
    struct Caso {
        const char* que;
        std::function<std::string()> pido;
        std::string esperado;
    };
    auto n = [](auto v) { return std::to_string(v); };
    // Name lookups match with exact case, so "españa" gives 0. The DGI code is padded to three
    // digits. A code with no latu value gives 0.
    const std::vector<Caso> casos = {
        {"nombre", [&] { return p.doy_nombre(858); }, "URUGUAY"},
        {"nombre ausente", [&] { return p.doy_nombre(1); }, ""},
        {"nombre fuera de la copia", [&] { return p.doy_nombre(999); }, ""},
        {"codigo", [&] { return n(p.doy_codigo("ESPAÑA")); }, "724"},
        {"codigo exacto", [&] { return n(p.doy_codigo("españa")); }, "0"},
        {"codigo vacio", [&] { return n(p.doy_codigo("")); }, "0"},
        {"nombre latu", [&] { return p.doy_nombre_latu(3); }, "ESPAÑA"},
        {"nombre latu ausente", [&] { return p.doy_nombre_latu(77); }, ""},
        {"DGI", [&] { return p.doy_codigo_pais_DGI(76); }, "076"},
        {"latu por nombre", [&] { return n(p.doy_codigo_latu("CHILE")); }, "12"},
        {"latu por nombre ausente", [&] { return n(p.doy_codigo_latu("NADA")); }, "0"},
        {"latu por codigo sin latu", [&] { return n(p.doy_cod_latu_por_cod(600)); }, "0"},
        {"oriente", [&] { return n(p.es_oriente(156)); }, "1"},
        {"no oriente", [&] { return n(p.es_oriente(858)); }, "0"},
        {"oriente ausente", [&] { return n(p.es_oriente(1)); }, "0"},
        {"codigo pais", [&] { return p.doy_codigo_pais(32); }, "AR"},
        {"codigo pais ausente", [&] { return p.doy_codigo_pais(1); }, ""},
        {"por pais", [&] { return n(p.doy_codigo_por_pais("GB")); }, "826"},
        {"por prefijo", [&] { return n(p.doy_codigo_por_prefijo("598")); }, "858"},
        {"por prefijo ausente", [&] { return n(p.doy_codigo_por_prefijo("0")); }, "0"},
        {"prefijo", [&] { return p.doy_prefijo(840); }, "1"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.pido(), c.esperado) << c.que;
}

TEST_P(PaisesTest, CountryCodeFallsBackToTheDgiColumnAndAMissingTableGivesAnEmptyCopy) {
    exec(db, "drop table PAISES");
    // A missing table leaves lookups empty or 0, without throwing.
    paises vacia(db);
    EXPECT_EQ(vacia.doy_nombre(858), "");
    EXPECT_EQ(vacia.doy_codigo("URUGUAY"), 0);

    // This table has no pais column. doy_codigo_pais then falls back to codigo_pais, giving "858".
    exec(db, "create table PAISES (codigo integer, nombre varchar(60), codigo_pais varchar(4))");
    exec(db, "insert into PAISES (codigo, nombre, codigo_pais) values (858, 'URUGUAY', '858')");
    paises p(db);
    EXPECT_EQ(p.doy_codigo_pais(858), "858");
    EXPECT_EQ(p.doy_nombre(858), "URUGUAY");
}

// Without these instantiations the TEST_P cases above would not run.
REZ_ON_BOTH_ENGINES(LugaresTest);
REZ_ON_BOTH_ENGINES(PaisesTest);
