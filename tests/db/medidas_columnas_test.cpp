/*
 * Tests the column-size helpers. recorto_a cuts a text to a bound counted in UTF-8 characters
 * without splitting a multibyte sequence, and it reports whether it cut and how many characters
 * the input had. The connection's medidas() gives each text column's declared size, read once per
 * connection, with 0 for columns that have none. a_la_medida cuts a value to its column, while
 * exijo_que_quepa throws a DBError instead of cutting.
 */
#include "courier_db.h"
#include "db/ImpQuery.h"
#include "db/medidas_columnas.h"

#include <string>

using namespace rez;
using namespace rez::test;

namespace {

// One recorto_a case: the input, the bound in characters, the expected result, whether a cut
// happens, and the input's character count.
struct CasoCorte {
    const char* nombre;
    std::string texto;
    std::size_t maximo;
    std::string valor;
    bool cortado;
    std::size_t originales; // when cut
};

// A bound of 0 leaves any text whole, and a cut keeps exactly maximo characters, so "ñññña" (5
// characters, 9 bytes) with 3 keeps "ñññ" and reports 5 originals.
const CasoCorte kCortes[] = {
    {"vacio", "", 5, "", false, 0},
    {"sin tope", std::string(300, 'a'), 0, std::string(300, 'a'), false, 0},
    {"justo", "abcde", 5, "abcde", false, 0},
    {"uno de mas", "abcdef", 5, "abcde", true, 6},
    // More bytes than the bound, but not more characters.
    {"bytes de mas, caracteres justos", "ññ", 2, "ññ", false, 0},
    {"dos bytes por caracter", "ñññña", 3, "ñññ", true, 5},
    {"tres bytes en el borde", "ab€d", 3, "ab€", true, 4},
    {"cuatro bytes en el borde", "a😀b", 2, "a😀", true, 3},
    {"el borde antes de cuatro bytes", "a😀b", 1, "a", true, 3},
};

TEST(RecortoA, CortaEnUnCaracterYCuentaCaracteresNoBytes) {
    for (const CasoCorte& c : kCortes) {
        SCOPED_TRACE(c.nombre);
        const TextoAMedida r = recorto_a(c.texto, c.maximo);
        EXPECT_EQ(r.valor, c.valor);
        EXPECT_EQ(r.cortado, c.cortado);
        if (c.cortado) {
            EXPECT_EQ(r.originales, c.originales);
            // When cut, caracteres is the bound itself, not the byte length of the kept text.
            EXPECT_EQ(r.caracteres, c.maximo);
        }
    }
}

class MedidasColumnasTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        exec(db, "create table ZZ_MEDIDA (n integer, corto varchar(7), largo text, importe double precision, "
                 "libre varchar, fijo char(5))");
        // Matched by the name "ZZ_MEDIDA" as a search pattern, where "_" is any character.
        exec(db, "create table ZZXMEDIDA (corto varchar(3), otra varchar(4))");
    }
};

TEST_P(MedidasColumnasTest, LasMedidasSonLasQueDaElControladorEnCaracteres) {
    struct Caso {
        const char* tabla;
        const char* columna;
        std::size_t caracteres;
    };
    // Names match in any letter case. "otra" exists only in ZZXMEDIDA, so its 0 here shows that
    // the other table's columns do not leak in even though the pattern matches both tables, and
    // ZZXMEDIDA.corto reads its own 3.
    const Caso casos[] = {
        {"ZZ_MEDIDA", "corto", 7},
        {"zz_medida", "CORTO", 7},
        {"ZZ_MEDIDA", "fijo", 5},
        {"ZZ_MEDIDA", "largo", 0},   // text
        {"ZZ_MEDIDA", "libre", 0},   // a varchar without a size
        {"ZZ_MEDIDA", "n", 0},       // not a text
        {"ZZ_MEDIDA", "importe", 0}, // not a text
        {"ZZ_MEDIDA", "otra", 0},    // a column of the other table only
        {"ZZ_MEDIDA", "no_hay", 0},
        {"NO_HAY_TABLA", "corto", 0},
        {"ZZXMEDIDA", "corto", 3},
        {"CONOCIMIENTOS", "nombrecons", 240},
        {"CONOCIMIENTOS", "DireccionConsig", 250},
        {"CONOCIMIENTOS", "Pais", 0},
        {"CONOC_MERCADERIAS", "descripcion", 100},
        {"CONOC_PAGOS", "tarjeta", 10},
        {"MANIFIESTOS", "partida", 20},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + "." + c.columna);
        EXPECT_EQ(db.medidas().caracteres(db, c.tabla, c.columna), c.caracteres);
    }
}

TEST_P(MedidasColumnasTest, SeLeenUnaVezPorConexion) {
    // This first lookup fills the connection's sizes before the table is redefined.
    EXPECT_EQ(db.medidas().caracteres(db, "ZZ_MEDIDA", "corto"), 7u);
    exec(db, "drop table ZZ_MEDIDA");
    exec(db, "create table ZZ_MEDIDA (corto varchar(9))");
    // This connection answers from what it read.
    EXPECT_EQ(db.medidas().caracteres(db, "ZZ_MEDIDA", "corto"), 7u);
    // A new connection starts without the sizes read before, so it sees the varchar(9).
    db.DeConnect();
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(db.medidas().caracteres(db, "ZZ_MEDIDA", "corto"), 9u);
}

// What is cut is what the engine takes: PostgreSQL counts the characters of a VARCHAR(n) too.
TEST_P(MedidasColumnasTest, ElTextoCortadoEntraEnSuColumna) {
    // "ñandúes y más" has 13 characters, and its first 7 take 9 bytes, so a byte count would cut
    // elsewhere; length() below confirms the column holds 7.
    const TextoAMedida r = a_la_medida(db, "ZZ_MEDIDA", "corto", "ñandúes y más");
    ASSERT_TRUE(r.cortado);
    EXPECT_EQ(r.valor, "ñandúes");
    EXPECT_EQ(r.originales, 13u);
    EXPECT_EQ(r.caracteres, 7u);
    TImpQuery q(db);
    exec(db, "insert into ZZ_MEDIDA (corto) values (" + q.StrQuoted(r.valor) + ")");
    EXPECT_EQ(value(db, "select corto from ZZ_MEDIDA"), "ñandúes");
    EXPECT_EQ(value(db, "select length(corto) from ZZ_MEDIDA"), "7");

    const std::string largo(5000, 'x');
    // largo is a text column with size 0, so 5000 characters pass whole.
    const TextoAMedida entero = a_la_medida(db, "ZZ_MEDIDA", "largo", largo);
    EXPECT_FALSE(entero.cortado);
    EXPECT_EQ(entero.valor, largo);
}

TEST_P(MedidasColumnasTest, UnaClaveQueNoCabeEsUnErrorQueLaNombra) {
    // Seven two-byte characters fill the 7-character column exactly and pass. Eight characters
    // throw 22001, the standard SQLSTATE for string data that is too long, with a message naming
    // the label, both counts and table.column.
    EXPECT_NO_THROW(exijo_que_quepa(db, "ZZ_MEDIDA", "corto", "ñññññññ", "el codigo"));
    EXPECT_NO_THROW(exijo_que_quepa(db, "ZZ_MEDIDA", "largo", std::string(5000, 'x'), "el codigo"));
    try {
        exijo_que_quepa(db, "ZZ_MEDIDA", "corto", "12345678", "el codigo");
        ADD_FAILURE() << "una clave de 8 caracteres en una columna de 7";
    } catch (const DBError& e) {
        EXPECT_EQ(e.sqlstate(), "22001");
        EXPECT_STREQ(e.what(), "el codigo tiene 8 caracteres y ZZ_MEDIDA.corto admite 7");
    }
}

} // namespace

REZ_ON_BOTH_ENGINES(MedidasColumnasTest);
