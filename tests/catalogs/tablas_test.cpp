// Carriers and the small code tables.
#include "catalog_support.h"
#include "catalogs/bultos.h"
#include "catalogs/operaciones.h"
#include "catalogs/sust_peli.h"
#include "catalogs/tipo_doc.h"
#include "catalogs/tipo_doc_dna.h"
#include "catalogs/tipo_pagos.h"
#include "catalogs/tipos_mercaderia.h"
#include "catalogs/transportista.h"

#include <functional>

using namespace rez;
using namespace rez::test;

namespace {
// One check of a table-driven test: a label printed on failure, a callable that produces the
// answer as text, and the expected text. Counts and flags go through n so one table can mix names,
// codes and numbers.
struct Caso {
    const char* que;
    std::function<std::string()> pido;
    std::string esperado;
};
// A text as an SQL literal for the test's own statements: apostrophes doubled, nothing else.
std::string literal_sql(const std::string& s) {
    // Each apostrophe is doubled and every other character is copied as is, so "O'Brien" becomes
    // 'O''Brien'. Backslashes, double quotes and blanks reach the table exactly as written, which
    // the exact-match test depends on.
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}
// Integers and bools compare as decimal text, e.g. true gives "1", so they fit the string-valued
// Caso.
std::string n(long long v) {
    return std::to_string(v);
}
// Only the first row is compared, as "codigo|nombre", to check a listing's order. An empty listing
// gives "", so an empty table fails any check that expects a row.
std::string primero(const std::vector<CodigoNombre>& v) {
    return v.empty() ? "" : v[0].codigo + "|" + v[0].nombre;
}
// Comma-separated with no leading or trailing comma: {"C","D","P"} gives "C,D,P", and an empty
// vector gives "".
std::string juntos(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v)
        out += (out.empty() ? "" : ",") + s;
    return out;
}
} // namespace

// Adds nothing to CourierDbTest; REZ_ON_BOTH_ENGINES at the end runs every test on SQLite and
// PostgreSQL against the seeded tables.
class TablasTest : public CourierDbTest {};

TEST_P(TablasTest, CarrierOfAManifestPrefixAndItsRuc) {
    transportista t(db);
    // Chained cases feed one look-up into the next. An unknown prefix yields "", and that empty
    // name must find no RUC rather than match some row.
    const std::vector<Caso> casos = {
        {"nombre por prefijo", [&] { return t.doy_nombre_por_prefijo("JR"); }, "JRX URUGUAY SA"},
        {"prefijo ausente", [&] { return t.doy_nombre_por_prefijo("ZZ"); }, ""},
        {"ruc por nombre", [&] { return t.doy_codigo("JRX URUGUAY SA"); }, "214455660018"},
        // An unknown prefix gives an empty name and so an empty RUC.
        {"ruc de un prefijo ausente", [&] { return t.doy_codigo(t.doy_nombre_por_prefijo("ZZ")); }, ""},
        {"nombre por ruc", [&] { return t.doy_nombre("210987650012"); }, "AEROCARGA AUSTRAL SA"},
        {"nombre_por_ruc", [&] { return t.doy_nombre_por_ruc("217788990015"); }, "UNION EXPRESS CARGO SRL"},
        {"nombre por ruc ausente", [&] { return t.doy_nombre("1"); }, ""},
        {"prefijo por ruc", [&] { return t.doy_prefijo("213344550019"); }, "TP"},
        {"ruc_nombre", [&] { return t.doy_ruc_nombre("AEROCARGA AUSTRAL SA"); }, "210987650012"},
        {"ruc_nombre ausente", [&] { return t.doy_ruc_nombre("NADIE"); }, ""},
        {"manifiesto declarado", [&] { return n(t.existe_manifiesto("JR1234")); }, "1"},
        {"manifiesto no declarado", [&] { return n(t.existe_manifiesto("JR9999")); }, "0"},
        {"nombres en orden", [&] { return juntos(t.cargo_combo()); },
         "AEROCARGA AUSTRAL SA,JRX URUGUAY SA,TRANSPORTES DEL PLATA SA,UNION EXPRESS CARGO SRL"},
        {"listado en orden de nombre", [&] { return primero(t.listoCodigoDescripcion()); },
         "210987650012|AEROCARGA AUSTRAL SA"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.pido(), c.esperado) << c.que;

    // The recorder starts after the cases, so it holds only the next call's statements. Exactly
    // one select is expected, with the name inlined as a quoted literal and ordered by nombre,
    // ruc, prefijo.
    Registro registro(db);
    t.doy_codigo("JRX URUGUAY SA");
    EXPECT_EQ(registro.todas(),
              (std::vector<std::string>{"select * from TRANSPORTISTAS where nombre='JRX URUGUAY SA'\n"
                                        "order by nombre, ruc, prefijo"}));
}

TEST_P(TablasTest, CarriersAreSavedUpdatedAndRemoved) {
    transportista t(db);
    t.salvo("CARGA NORTE", "211111110011", "CN");
    EXPECT_EQ(t.doy_codigo("CARGA NORTE"), "211111110011");
    // Saving an existing name a second time replaces its RUC and prefix instead of adding a row,
    // so the count below stays at 1 and the new prefix finds the name.
    t.salvo("CARGA NORTE", "212222220022", "CX");
    EXPECT_EQ(count(db, "TRANSPORTISTAS", "nombre='CARGA NORTE'"), 1);
    EXPECT_EQ(t.doy_codigo("CARGA NORTE"), "212222220022");
    EXPECT_EQ(t.doy_nombre_por_prefijo("CX"), "CARGA NORTE");
    t.bajo("CARGA NORTE");
    EXPECT_EQ(count(db, "TRANSPORTISTAS", "nombre='CARGA NORTE'"), 0);
    // Removing the added carrier leaves the four seeded ones, so bajo took only the row with that
    // name.
    EXPECT_EQ(count(db, "TRANSPORTISTAS"), 4);
}

TEST_P(TablasTest, ImportCarriersCountsNoneOneOrMore) {
    transportista t(db);
    // Seeding the out-parameter with "previo" lets the last check see that a zero count leaves it
    // untouched.
    std::string nom = "previo";
    EXPECT_EQ(t.empresas_importacion(nom), 2);
    EXPECT_EQ(nom.empty(), false);
    // Keeps only the carrier with prefix UX. With exactly one import carrier, the count is 1 and
    // its name is written to nom.
    exec(db, "delete from TRANSPORTISTAS where prefijo <> 'UX'");
    EXPECT_EQ(t.empresas_importacion(nom), 1);
    EXPECT_EQ(nom, "UNION EXPRESS CARGO SRL");
    exec(db, "delete from TRANSPORTISTAS");
    nom = "previo";
    EXPECT_EQ(t.empresas_importacion(nom), 0);
    EXPECT_EQ(nom, "previo");
}

// Each name carries quotes and SQL fragments. Every look-up must answer empty and every removal
// must not throw; the row counts afterwards show that no row was deleted and no table was dropped.
TEST_P(TablasTest, HostileNamesRunAsDataNotAsStatements) {
    transportista t(db);
    operaciones o(db);
    const char* hostiles[] = {
        "x' or '1'='1",
        "JRX URUGUAY SA'; delete from TRANSPORTISTAS; --",
        "A' or nombre like '%",
        "'; drop table OPER; --",
        "Alta' --",
    };
    for (const char* h : hostiles) {
        // Tags any failure inside the loop with the name being tried.
        SCOPED_TRACE(h);
        EXPECT_EQ(t.doy_codigo(h), "");
        EXPECT_NO_THROW(t.bajo(h));
        EXPECT_EQ(o.doy_nombre(h), "");
        EXPECT_EQ(o.doy_codigo(h), "");
    }
    EXPECT_EQ(count(db, "TRANSPORTISTAS"), 4);
    EXPECT_EQ(count(db, "OPER"), 3);

    // ";" and "--" inside a name are just characters of the name.
    t.salvo("CARGA; -- NORTE", "211111110011", "CN");
    EXPECT_EQ(t.doy_codigo("CARGA; -- NORTE"), "211111110011");
    // The recorded texts show how names reach the statements: inlined between apostrophes. The
    // apostrophe in O'Brien is doubled, while ";" and "--" stay as ordinary characters of the
    // literal.
    Registro registro(db);
    t.bajo("CARGA; -- NORTE");
    o.doy_codigo("O'Brien");
    EXPECT_EQ(registro.todas(),
              (std::vector<std::string>{"delete from TRANSPORTISTAS where nombre='CARGA; -- NORTE'",
                                        "select * from OPER where nombre='O''Brien'"}));
    // Back to four: salvo added the carrier and bajo removed the same row.
    EXPECT_EQ(count(db, "TRANSPORTISTAS"), 4);
}

// Carrier and operation names are matched exactly as stored: a trailing blank, quote
// characters or a backslash are part of the name, and a name that differs only in them is
// another name.
TEST_P(TablasTest, CarrierAndOperationNamesMatchExactly) {
    // These names differ from plain ones only by a leading or trailing blank, double quotes,
    // backquotes, an apostrophe or a trailing backslash. Each is stored through literal_sql
    // exactly as written.
    const std::vector<std::string> nombres = {
        "CARGA SUR SA ",   " CARGA SUR SA",   "AEROLINEA \"SUR\"",
        "AEROLINEA `SUR`", "O'HIGGINS CARGO", "BARRA\\",
    };
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        const std::string k = std::to_string(i);
        // For i = 1 this gives RUC "21000000001", prefix "S1" and operation code "1", so every
        // name has its own codes to find it by.
        exec(db, "insert into TRANSPORTISTAS (nombre, ruc, prefijo) values (" + literal_sql(nombres[i]) +
                     ", '2100000000" + k + "', 'S" + k + "')");
        exec(db, "insert into OPER (codigo, nombre) values ('" + k + "', " + literal_sql(nombres[i]) + ")");
    }
    transportista t(db);
    operaciones o(db);
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        SCOPED_TRACE(nombres[i]);
        // Both directions are checked for each name: from prefix to name to RUC for carriers, and
        // from name to code and back for operations.
        const std::string k = std::to_string(i);
        // The manifest collection's path: prefix to name, name to RUC.
        EXPECT_EQ(t.doy_codigo(t.doy_nombre_por_prefijo("S" + k)), "2100000000" + k);
        EXPECT_EQ(o.doy_codigo(nombres[i]), k);
        EXPECT_EQ(o.doy_nombre(k), nombres[i]);
    }
    // What the quoting of other statements would make of them matches nothing.
    for (const char* otro :
         {"CARGA SUR SA", "AEROLINEA  SUR", "AEROLINEA SUR", "OHIGGINS CARGO", "O HIGGINS CARGO"}) {
        // Each candidate is what dropping the quotes, the apostrophe or a blank would make of a
        // stored name. None of them is stored, so both tables must answer empty.
        SCOPED_TRACE(otro);
        EXPECT_EQ(t.doy_codigo(otro), "");
        EXPECT_EQ(o.doy_codigo(otro), "");
    }
    // A leading blank before the code "0" is not trimmed away, so it finds no operation.
    EXPECT_EQ(o.doy_nombre(" 0"), "");

    // Removing takes exactly the named carrier.
    t.bajo("CARGA SUR SA ");
    t.bajo("O'HIGGINS CARGO");
    // 4 seeded carriers, plus 6 inserted, minus 2 removed, gives 8.
    EXPECT_EQ(count(db, "TRANSPORTISTAS"), 4 + static_cast<int>(nombres.size()) - 2);
    // Only the trailing-blank "CARGA SUR SA " was removed. The leading-blank variant (index 1, RUC
    // "21000000001") is still there.
    EXPECT_EQ(t.doy_codigo(" CARGA SUR SA"), "21000000001");
    EXPECT_EQ(t.doy_codigo("CARGA SUR SA "), "");
    EXPECT_EQ(t.doy_codigo("O'HIGGINS CARGO"), "");
}

TEST_P(TablasTest, SmallCodeTables) {
    tipo_pagos pagos(db);
    tipo_doc docs(db);
    tipo_doc_dna dna(db);
    operaciones oper(db);
    sust_peli peli(db);
    tipos_mercaderia merc(db);
    const std::vector<Caso> casos = {
        {"tipo de tarjeta", [&] { return pagos.doy_nombre_tipo_pago("C"); }, "CREDITO"},
        {"tipo de tarjeta ausente", [&] { return pagos.doy_nombre_tipo_pago("Z"); }, ""},
        {"existe tipo", [&] { return n(pagos.existe_tipo_tarjeta("D")); }, "1"},
        {"no existe tipo", [&] { return n(pagos.existe_tipo_tarjeta("Z")); }, "0"},
        {"emisor", [&] { return pagos.doy_nombre_emisor("MAST"); }, "MASTERCARD"},
        {"emisor ausente", [&] { return pagos.doy_nombre_emisor("OCA"); }, ""},
        {"codigo de emisor", [&] { return pagos.doy_codigo_emisor("CABAL"); }, "CABA"},
        {"existe emisor", [&] { return n(pagos.existe_codigo("VISA")); }, "1"},
        {"no existe emisor", [&] { return n(pagos.existe_codigo("C")); }, "0"},
        {"tipos con nombre", [&] { return primero(pagos.cargo_combo()) + n(pagos.cargo_combo().size()); },
         "C|CREDITO3"},
        {"codigos de tipos", [&] { return juntos(pagos.cargo_combo_codigo()); }, "C,D,P"},
        {"emisores con nombre", [&] { return primero(pagos.cargo_combo_emisores()); },
         "AMEX|AMERICAN EXPRESS"},
        {"codigos de emisores", [&] { return juntos(pagos.cargo_combo_codigo_emisores()); },
         "AMEX,CABA,CREL,DINE,MAST,VISA"},

        {"documento", [&] { return docs.doy_nombre(2); }, "CEDULA DE IDENTIDAD"},
        {"documento por texto", [&] { return docs.doy_nombre(std::string("3")); }, "PASAPORTE"},
        {"documento ausente", [&] { return docs.doy_nombre(9); }, ""},
        {"codigo de documento", [&] { return n(docs.doy_codigo("RUT")); }, "4"},
        {"codigo de documento ausente", [&] { return n(docs.doy_codigo("LIBRETA")); }, "0"},
        {"codigo DGI", [&] { return docs.doy_codigo_DGI(2); }, "3"},
        {"documentos", [&] { return n(docs.cargo_combo().size()); }, "6"},
        {"documentos sin el interno",
         [&] {
             std::string out;
             for (const CodigoNombre& f : docs.cargo_combo_sin_interno())
                 out += f.codigo;
             // out.size() counts the characters of the joined codes, so it equals the row count
             // only while every code is one character. If a '0' appears anywhere, the suffix
             // breaks the expected "5", one fewer than the six of cargo_combo.
             return n(out.size()) + (out.find('0') == std::string::npos ? "" : " con el interno");
         },
         "5"},
        {"documentos por nombre", [&] { return primero(docs.listoCodigoDescripcion()); },
         "2|CEDULA DE IDENTIDAD"},

        {"documento aduanero", [&] { return dna.doy_nombre(10); }, "FACTURA COMERCIAL"},
        {"documento aduanero ausente", [&] { return dna.doy_nombre(11); }, ""},
        {"codigo aduanero", [&] { return n(dna.doy_codigo("DUA EXPORTACION")); }, "2"},
        {"codigo aduanero ausente", [&] { return n(dna.doy_codigo("NADA")); }, "0"},
        {"documentos aduaneros por nombre", [&] { return primero(dna.cargo_combo()); },
         "20|CERTIFICADO DE ORIGEN"},

        {"operacion", [&] { return oper.doy_nombre("A"); }, "Alta"},
        {"operacion ausente", [&] { return oper.doy_nombre("Z"); }, ""},
        {"codigo de operacion", [&] { return oper.doy_codigo("Baja"); }, "B"},
        {"operaciones", [&] { return n(oper.cargo_form().size()); }, "3"},

        {"sustancia", [&] { return peli.doy_nombre("UN1950"); }, "AEROSOLES"},
        {"sustancia ausente", [&] { return peli.doy_nombre("UN0000"); }, ""},
        {"codigo de sustancia", [&] { return peli.doy_codigo("BATERIAS DE ION LITIO"); }, "UN3480"},
        {"sustancias", [&] { return n(peli.cargo_combo().size()); }, "4"},
        {"sustancias por nombre", [&] { return primero(peli.listoCodigoDescripcion()); }, "UN1950|AEROSOLES"},

        {"mercaderia", [&] { return merc.doy_nombre("0002"); }, "CALZADO"},
        {"mercaderia ausente", [&] { return merc.doy_nombre("9"); }, ""},
        {"codigo de mercaderia", [&] { return merc.doy_codigo("JUGUETES"); }, "0005"},
        {"codigo de mercaderia ausente", [&] { return merc.doy_codigo("juguetes"); }, ""},
        {"codigos de mercaderia",
         [&] { return merc.CargoComboCodigo().front() + merc.CargoComboCodigo().back(); }, "00010099"},
        {"nombres de mercaderia", [&] { return merc.CargoComboNombre().front(); }, "ACCESORIOS DE VESTIR"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.pido(), c.esperado) << c.que;

    // Adding the DSMRA document makes it visible at once through doy_nombre under code 34.
    dna.agrego_doc_dsmra();
    EXPECT_EQ(dna.doy_nombre(34), "DSMRA");
}

TEST_P(TablasTest, PackageKindsFromTheCopyAndFromStatements) {
    {
        // Built in its own block and dropped at once, only for its effect on the table. The
        // updates that follow give every row a uc of 1 or 0, so no row keeps NULL.
        Tbultos al_inicio(db, false); // adds the uc column, NULL on every row
    }
    exec(db, "update BULTOS set uc=1 where codigo in ('BOX', 'SAK')");
    exec(db, "update BULTOS set uc=0 where codigo not in ('BOX', 'SAK')");
    // Built after the uc updates, so its listings see BOX and SAK as the units; a new object is
    // built again after the later change of uc.
    Tbultos b(db, false);
    const std::vector<Caso> casos = {
        {"existe", [&] { return n(b.existe("PCS")); }, "1"},
        {"no existe", [&] { return n(b.existe("XXX")); }, "0"},
        {"granel", [&] { return n(b.es_granel("GRA")); }, "1"},
        {"no granel", [&] { return n(b.es_granel("PCS")); }, "0"},
        {"granel ausente", [&] { return n(b.es_granel("XXX")); }, "0"},
        {"nombre", [&] { return b.doy_nombre("BOX"); }, "CAJA"},
        {"nombre ausente", [&] { return b.doy_nombre("XXX"); }, ""},
        {"codigo", [&] { return b.doy_codigo("SOBRE"); }, "ENV"},
        {"codigo ausente", [&] { return b.doy_codigo("sobre"); }, ""},
        {"codigo externo", [&] { return b.doy_codigo_ext("CAJA"); }, "BX"},
        {"nombres de unidades", [&] { return juntos(b.cargo_combo_nombre(true)); }, "CAJA,SACA"},
        {"codigos de unidades", [&] { return juntos(b.cargo_combo_codigo(true)); }, "BOX,SAK"},
        {"los demas nombres", [&] { return juntos(b.cargo_combo_nombre(false)); },
         "GRANEL,PALLET,PIEZAS,SOBRE"},
        {"nombre por externo", [&] { return b.doy_nombre_ext("BX"); }, "CAJA"},
        {"nombre por externo igual al codigo", [&] { return b.doy_nombre_ext("PCS"); }, ""},
        {"duplicado", [&] { return n(b.EstaDuplicado("PCS")); }, "0"},
        {"listado",
         [&] {
             const std::vector<FilaBulto> f = b.CargoLv();
             // Expected "BOXBX61": the first row in listing order is BOX with external code BX,
             // there are 6 kinds, and the third row's granel flag is 1.
             return f.front().codigo + f.front().cod_externo + n(f.size()) + n(f[2].granel);
         },
         "BOXBX61"},
        {"listado por nombre", [&] { return primero(b.listoCodigoDescripcion()); }, "BOX|CAJA"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.pido(), c.esperado) << c.que;

    // The new external code is read straight from the table right after, so grabo_cod_ext writes
    // it at once.
    b.grabo_cod_ext("PCS", "PZ");
    EXPECT_EQ(value(db, "select cod_externo from BULTOS where codigo='PCS'"), "PZ");
    // A second PCS row with external code PS makes the code duplicated. Elimino with both code and
    // external code then removes only that row, leaving the original.
    exec(db, "insert into BULTOS (codigo, nombre, cod_externo, granel, uc) values ('PCS', 'PIEZAS SUELTAS', "
             "'PS', 0, 0)");
    EXPECT_TRUE(b.EstaDuplicado("PCS"));
    b.Elimino("PCS", "PS");
    EXPECT_FALSE(b.EstaDuplicado("PCS"));
    EXPECT_EQ(count(db, "BULTOS", "codigo='PCS'"), 1);

    // A single kind for commercial units.
    exec(db, "update BULTOS set uc=0 where codigo='SAK'");
    Tbultos uno(db, false);
    EXPECT_EQ(uno.cargo_combo_codigo(true), std::vector<std::string>{"BOX"});
}

// Instantiates TablasTest once per engine, so every check above must hold on both.
REZ_ON_BOTH_ENGINES(TablasTest);
