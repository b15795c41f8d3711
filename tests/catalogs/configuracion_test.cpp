/*
 * Tests the settings object configuracion on both engines. It loads the one CONFIGURACION row, the
 * VALIDACIONES check list, four folders and a switch kept in ini files. It can write them back
 * with salvo and makes the config01 table when asked. The fixture writes known folders and the
 * switch value "0" before every test. The values are read when configuracion is constructed, so a
 * test that wants other ini values writes them first and then builds a new object.
 */
#include "catalog_support.h"
#include "catalogs/configuracion.h"
#include "util/InifilesX.h"

using namespace rez;
using namespace rez::test;

class ConfiguracionTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        // When the base SetUp has skipped this test, nothing below may run, because the database
        // is not usable.
        if (IsSkipped()) return;
        // These are the folders that the first test expects back unchanged.
        escribo_carpetas("/srv/van/in", "/srv/van/out", "/srv/van/tmp", "/srv/van/resp");
        // Starts every test with the switch off, so a test that expects enviar_a_desa true must
        // write "1" itself.
        desa("0");
    }
    static void escribo_carpetas(const std::string& in, const std::string& out, const std::string& tmp,
                                 const std::string& resp) {
        set_ini("", "VAN", "ENTRADA", in);
        set_ini("", "VAN", "SALIDA", out);
        set_ini("", "VAN", "TEMPORAL", tmp);
        set_ini("", "VAN", "DIRRESP", resp);
    }
    static void desa(const std::string& v) {
        // The key path includes exe_name(), so the value is written under whatever name the test
        // binary has.
        set_ini("REGISTRO.INI", "Software\\Veltrano\\" + exe_name(), "DESA", v);
    }
};

// Checks that a fresh object mirrors the seeded row. The seed also gives four check entries.
TEST_P(ConfiguracionTest, LoadsTheRowTheChecksTheFoldersAndTheSwitch) {
    desa("1");
    configuracion c(db);
    EXPECT_EQ(c.declarante, "COURIER DEL ESTE SA");
    EXPECT_EQ(c.casilla, "MONTEVIDEO");
    EXPECT_EQ(c.ruc, "216677880013");
    EXPECT_EQ(c.prefijo, "");
    EXPECT_FALSE(c.agrega_prefijo);
    EXPECT_FALSE(c.quitar_espacios);
    EXPECT_EQ(c.cantEnvios, 50);
    EXPECT_EQ(c.userdna, "usuario");
    EXPECT_TRUE(c.passdna == "secreto"); // never printed, not even by a failing test
    EXPECT_EQ(c.email, "");
    EXPECT_EQ(c.validaciones.Count(), 4);
    EXPECT_EQ(c.dir_in, "/srv/van/in");
    EXPECT_EQ(c.dir_out, "/srv/van/out");
    EXPECT_EQ(c.dir_temp, "/srv/van/tmp");
    EXPECT_EQ(c.dir_resp, "/srv/van/resp");
    EXPECT_TRUE(c.enviar_a_desa);

    // A flag counts only when it is exactly 1.
    exec(db, "update CONFIGURACION set agrega_prefijo=2, quitar_espacios=1, prefijo='AB'");
    // Only "1" turns the switch on. "2" leaves enviar_a_desa false, the same as "0" does.
    desa("2");
    // A new object is needed because the row and the ini values are read at construction.
    configuracion otra(db);
    // agrega_prefijo stored as 2 reads false, while quitar_espacios stored as 1 reads true.
    EXPECT_FALSE(otra.agrega_prefijo);
    EXPECT_TRUE(otra.quitar_espacios);
    EXPECT_EQ(otra.prefijo, "AB");
    EXPECT_FALSE(otra.enviar_a_desa);
}

// The 'Peso' row matches both 'peso' and 'PESO'. 'DOBLE' is unchecked but 'doble' is checked, and
// the name is true because any checked entry counts. 'DOS' has validar=2 and stays false, so only
// 1 counts as checked. The empty name matches nothing.
TEST_P(ConfiguracionTest, ChecksCompareNamesInUpperCaseAndAnyCheckedEntryCounts) {
    exec(db, "insert into VALIDACIONES (campo, validar) values ('Peso', 1)");
    exec(db, "insert into VALIDACIONES (campo, validar) values ('DOBLE', 0)");
    exec(db, "insert into VALIDACIONES (campo, validar) values ('doble', 1)");
    exec(db, "insert into VALIDACIONES (campo, validar) values ('DOS', 2)");
    configuracion c(db);
    const std::pair<const char*, bool> casos[] = {
        {"PAIS", true},   {"pais", true},  {"Descarga", true}, {"EMBARQUE", false},
        {"master", true}, {"peso", true},  {"PESO", true},     {"doble", true},
        {"DOS", false},   {"NADA", false}, {"", false},
    };
    // Each failure message names the field that was asked.
    for (const auto& [campo, esperado] : casos)
        EXPECT_EQ(c.valido(campo), esperado) << campo;
}

// With both tables empty, the constructor inserts one row with an empty garante, which the object
// exposes as ruc. With no check rows, every name is unchecked.
TEST_P(ConfiguracionTest, AnEmptySettingsTableGetsOneRowAndChecksNothing) {
    exec(db, "delete from CONFIGURACION");
    exec(db, "delete from VALIDACIONES");
    configuracion c(db);
    EXPECT_EQ(count(db, "CONFIGURACION"), 1);
    EXPECT_EQ(count(db, "CONFIGURACION", "garante = ''"), 1);
    EXPECT_EQ(c.ruc, "");
    EXPECT_FALSE(c.agrega_prefijo);
    EXPECT_FALSE(c.valido("PAIS"));
    // The next start finds the row and inserts no other.
    configuracion otra(db);
    EXPECT_EQ(count(db, "CONFIGURACION"), 1);
}

// The external-signer columns are set in the row, then changed on the object. salvo's update never
// lists them, so the reloaded object still shows the stored values.
TEST_P(ConfiguracionTest, SavedSettingsLoadBackAndTheExternalSignerStaysAsStored) {
    exec(db, "update CONFIGURACION set usar_firmador_externo=1, Id_firmador_externo=7, "
             "Addr_firmador_externo='10.0.0.7:9000'");
    configuracion c(db);
    c.casilla = "CANELONES";
    c.declarante = "OTRO DECLARANTE";
    c.prefijo = "UX";
    c.agrega_prefijo = true;
    c.quitar_espacios = true;
    c.lugar_guia_igual_manif = true;
    c.salvar_resp = true;
    c.cliente_msg_imp = 11;
    c.cliente_msg_exp = 12;
    c.tipo_envio_dna = 3;
    c.cantEnvios = 25;
    c.sustituir_especiales = true;
    c.car_especiales = "#&";
    c.email = "aduana@courier.com.uy";
    c.userdna = "operador";
    c.passdna = "clave nueva";
    c.ruc = "219999990011";
    // These three changes are expected to be lost on reload.
    c.usar_firmador_externo = false;
    c.Id_firmador_externo = 99;
    c.Addr_firmador_externo = "otro";
    // The folders appear in no recorded statement yet load back, so salvo stores them without a
    // statement on this connection.
    c.dir_in = "/datos/in";
    c.dir_out = "/datos/out";
    c.dir_temp = "/datos/tmp";
    c.dir_resp = "/datos/resp";
    // Names are upper-cased on write: 'pais' becomes 'PAIS' and 'Master' becomes 'MASTER'. The
    // list replaces the whole table, with one delete and then one insert per entry in the given
    // order.
    c.actualizo_validaciones({{"pais", true}, {"Master", false}});

    // The recorder starts after the setup, so only salvo's statements are captured.
    Registro registro(db);
    c.salvo();
    // The texts are compared byte for byte, including newlines and spacing such as "cantEnvios =
    // 25". Any formatting change in salvo fails this test.
    const std::vector<std::string> esperadas = {
        "update CONFIGURACION\nset lugar='CANELONES',\ndeclarante='OTRO DECLARANTE',\nprefijo='UX',\n"
        "agrega_prefijo=1,\nquitar_espacios=1,\nlugar_guia=1,\nsalvar_resp=1,\ncliente_msg_imp=11,\n"
        "cliente_msg_exp=12,\ntipo_envio_dna=3,\ncantEnvios = 25,\nsustituir_especiales=1,\n"
        "car_especiales='#&',\nemail='aduana@courier.com.uy',\nuserdna='operador',\npasswordplaceholder,\n"
        "garante='219999990011'",
        "delete from VALIDACIONES",
        "insert into VALIDACIONES (campo,validar) values (\n'PAIS',\n1)",
        "insert into VALIDACIONES (campo,validar) values (\n'MASTER',\n0)",
    };
    // Only Exec statements are kept, so any select that salvo runs is not in the list.
    std::vector<std::string> hechas = registro.ejecutadas();
    ASSERT_EQ(hechas.size(), esperadas.size());
    // The password line is compared on its own so that a failure message does not repeat it.
    const std::string linea_clave = "passdna='clave nueva',";
    const std::size_t p = hechas[0].find(linea_clave);
    ASSERT_NE(p, std::string::npos);
    // The marker text stands in for the password line, so the whole-vector comparison still covers
    // every other line.
    hechas[0].replace(p, linea_clave.size(), "passwordplaceholder,");
    EXPECT_EQ(hechas, esperadas);

    configuracion leida(db);
    EXPECT_EQ(leida.casilla, "CANELONES");
    EXPECT_EQ(leida.declarante, "OTRO DECLARANTE");
    EXPECT_EQ(leida.prefijo, "UX");
    EXPECT_TRUE(leida.agrega_prefijo);
    EXPECT_TRUE(leida.quitar_espacios);
    EXPECT_TRUE(leida.lugar_guia_igual_manif);
    EXPECT_TRUE(leida.salvar_resp);
    EXPECT_EQ(leida.cliente_msg_imp, 11);
    EXPECT_EQ(leida.cliente_msg_exp, 12);
    EXPECT_EQ(leida.tipo_envio_dna, 3);
    EXPECT_EQ(leida.cantEnvios, 25);
    EXPECT_TRUE(leida.sustituir_especiales);
    EXPECT_EQ(leida.car_especiales, "#&");
    EXPECT_EQ(leida.email, "aduana@courier.com.uy");
    EXPECT_EQ(leida.userdna, "operador");
    EXPECT_TRUE(leida.passdna == "clave nueva");
    EXPECT_EQ(leida.ruc, "219999990011");
    EXPECT_TRUE(leida.usar_firmador_externo);
    EXPECT_EQ(leida.Id_firmador_externo, 7);
    EXPECT_EQ(leida.Addr_firmador_externo, "10.0.0.7:9000");
    EXPECT_EQ(leida.dir_in, "/datos/in");
    EXPECT_EQ(leida.dir_out, "/datos/out");
    EXPECT_EQ(leida.dir_temp, "/datos/tmp");
    EXPECT_EQ(leida.dir_resp, "/datos/resp");
    // Entries come back in the order they were inserted: PAIS, then MASTER.
    const std::vector<conf_validacion> checks = leida.cargo_validaciones();
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].campo, "PAIS");
    EXPECT_TRUE(checks[0].validar);
    EXPECT_EQ(checks[1].campo, "MASTER");
    EXPECT_FALSE(checks[1].validar);
}

// config01 does not exist at first. The first call creates it and returns 0, and an empty table
// also gives 0. After a row is inserted, the call returns that row's stored value.
TEST_P(ConfiguracionTest, LastOnlineUpdateCreatesItsTableWhenMissing) {
    configuracion c(db);
    EXPECT_FALSE(abre(db, "select ult_online from config01"));
    EXPECT_EQ(c.doy_ultima_act_online(), 0);
    EXPECT_TRUE(abre(db, "select ult_online from config01"));
    EXPECT_EQ(c.doy_ultima_act_online(), 0); // empty table
    exec(db, "insert into config01 (ult_online) values (20240301)");
    EXPECT_EQ(c.doy_ultima_act_online(), 20240301);
}

// Uses no database. The reference returned by add() must stay valid after 100 more adds, so
// storage that moves items as it grows would fail this test.
TEST(ConfValidaciones, ItemsKeepTheirPlaceWhenMoreAreAdded) {
    conf_validaciones lista;
    conf_validacion& primera = lista.add();
    primera.campo = "PAIS";
    for (int i = 0; i < 100; ++i)
        lista.add().campo = "X";
    primera.validar = true;
    EXPECT_TRUE(lista.getitem(0).validar);
    EXPECT_EQ(lista.Count(), 101);
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
}

// Without this instantiation the TEST_P cases above would not run.
REZ_ON_BOTH_ENGINES(ConfiguracionTest);
