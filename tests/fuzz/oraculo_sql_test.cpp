// The fuzzers' statement oracle: each case is a statement the save could send if a gate
// between file text and SQL were missing, or the same text where it is legal.
#include "oraculo_sql.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using rez::fuzz::reparo_sentencia;
using namespace std::string_literals;

// One oracle case: the statement to check and, when it must be refused, a fragment of the reason
// expected.
struct Caso {
    // The case label, which also becomes the test's name once mapped to letters, digits and
    // underscores.
    const char* nombre;
    // A std::string, so the cases built with the "s suffix keep their embedded NUL bytes; built
    // from a plain char pointer, the statement would stop at the first NUL.
    std::string sentencia;
    const char* reparo; // a part of the expected reason; nullptr: accepted
};

// Byte positions in the expected reasons count from zero. In "update T set n='\xFF'" the quote is
// at 15 and the bad byte at 16. In "update T set peso=1\0" the NUL is at 19.
const Caso kCasos[] = {
    {"lineas y tabulador", "update CONOCIMIENTOS\r\nset\tpeso=1.5,\nnombre='A\tB'\nwhere id=3", nullptr},
    {"acentos y fuera del plano basico", "update T set n='ñandú €  \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF'",
     nullptr},
    {"NUL fuera de comillas", "update T set peso=1\0 where id=1"s, "control (0x00) en el byte 19"},
    {"NUL dentro de un texto", "update T set n='a\0b'"s, "control dentro de un texto (0x00)"},
    {"escape dentro de un texto", "update T set n='a\x1b[2Jb'", "control dentro de un texto (0x1B)"},
    {"control fuera de comillas", "update T set\x01 n=1", "control (0x01)"},
    {"salto de linea dentro de un texto", "update T set n='a\nb'", "dentro de un texto (0x0A)"},
    {"retorno dentro de un nombre entre comillas", "update T set \"a\rb\"=1", "dentro de un texto (0x0D)"},
    {"byte suelto", "update T set n='\xFF'", "UTF-8 no valido (0xFF) en el byte 16"},
    {"continuacion sin comienzo", "update T set n='\x80'", "UTF-8 no valido (0x80)"},
    {"forma larga de una barra", "update T set n='\xC0\xAF'", "UTF-8 no valido (0xC0)"},
    {"forma larga de tres bytes", "update T set n='\xE0\x80\xAF'", "UTF-8 no valido (0xE0)"},
    {"NUL en forma larga", "update T set n='\xC0\x80'", "UTF-8 no valido (0xC0)"},
    {"surrogado", "update T set n='\xED\xA0\x80'", "UTF-8 no valido (0xED)"},
    {"mas alla de U+10FFFF", "update T set n='\xF4\x90\x80\x80'", "UTF-8 no valido (0xF4)"},
    {"secuencia cortada al final", "update T set n='\xC3", "UTF-8 no valido (0xC3)"},
    {"inf como numero", "update T set peso=inf, n='x'", "numero no finito 'inf'"},
    {"menos infinito en mayusculas", "update T set peso=-INF where id=1", "numero no finito 'INF'"},
    {"nan en una lista de valores", "insert into T (a, b) Values (1,NaN)", "numero no finito 'NaN'"},
    {"infinity", "update T set peso=Infinity", "numero no finito 'Infinity'"},
    {"inf despues de un apostrofo doblado", "update T set n='x''',peso=inf", "numero no finito 'inf'"},
    {"inf y nan como textos", "update T set n='inf', m='NaN', o='-Infinity'", nullptr},
    {"inf dentro de un texto con apostrofo doblado", "update T set n='it''s inf', m='a'' nan'", nullptr},
    {"nan como nombre entre comillas", "update T set \"nan\"=1", nullptr},
    {"palabras que empiezan o terminan igual",
     "update T set informe=1, financiado=2, nan_x=3, xnan=4, inf2=5", nullptr},
    {"numeros finitos", "update T set peso=1e+300, flete=-0.5, valor=1E-7", nullptr},
    {"el mayor double a 15 cifras", "update T set valor=1.79769313486232E308",
     "no se lee finito '1.79769313486232E308'"},
    {"exponente enorme en una lista", "insert into T (a, b) Values (1,-1e999)", "no se lee finito '1e999'"},
    {"el mayor double exacto y uno que se pierde en cero",
     "update T set valor=1.7976931348623157E308, peso=1e-400, n=.5", nullptr},
    {"numeros dentro de textos y nombres", "update T set n='1e999', D0000008=1, \"9e999\"=2", nullptr},
    {"texto con escapes y barras dobladas", "update T set n=E'C:\\\\temp\\\\a', m=E'O''Neil'", nullptr},
    {"escape de control en E''", "update T set n=E'a\\nb'", "escape que no es una barra doblada"},
    {"escape hexadecimal en E''", "update T set n=e'\\x00'", "escape que no es una barra doblada"},
    {"apostrofo escapado con barra en E''", "update T set n=E'a\\', peso=inf --'",
     "escape que no es una barra doblada"},
    {"barra sola en un texto comun", "update T set n='a\\', m=1", nullptr},
};

// Holds no state of its own; each Caso becomes one test instance.
class OraculoSql : public testing::TestWithParam<Caso> {};

// An empty reason means the statement is accepted; any non-empty reason is a refusal.
TEST_P(OraculoSql, RefusesWhatMustNotReachTheDatabase) {
    const Caso& c = GetParam();
    // The whole std::string is passed, so the oracle sees the NULs and the true length.
    const std::string reparo = reparo_sentencia(c.sentencia);
    // Matched with find, so the expected fragment may appear anywhere in the reason, and the
    // failure message shows the full reason. A case with no fragment requires the reason to be
    // exactly empty.
    if (c.reparo)
        EXPECT_NE(reparo.find(c.reparo), std::string::npos) << "reparo: '" << reparo << "'";
    else
        EXPECT_EQ(reparo, "");
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_'.
// For example, "mas alla de U+10FFFF" gives "mas_alla_de_U_10FFFF". Labels must therefore stay
// distinct after this mapping.
INSTANTIATE_TEST_SUITE_P(Casos, OraculoSql, testing::ValuesIn(kCasos), [](const auto& info) {
    std::string nombre;
    // The cast to unsigned char avoids the undefined behaviour of std::isalnum on a negative char
    // value.
    for (const char* p = info.param.nombre; *p; ++p)
        nombre += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return nombre;
});

} // namespace
