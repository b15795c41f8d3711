// The gate every XML text passes before its tree is built: decoding by byte-order mark, and
// well-formedness checked strictly, since the tree's reader accepts much that is not XML.
#include "courier_db.h"
#include "importers/xml_archivo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace rez {
namespace {

// Gives each form a fixed name so the EXPECT_STREQ below prints readable names on a mismatch; any
// value outside the three cases yields "?".
const char* nombre(FormaXml f) {
    switch (f) {
    case FormaXml::bien_formado:
        return "bien formado";
    case FormaXml::sin_raiz:
        return "sin raiz";
    case FormaXml::mal_formado:
        return "mal formado";
    }
    return "?";
}

// Each text is classified by forma_xml, and parseo_xml must agree with it. Several cases are ones
// a lenient tree reader would take: an entity that is declared but never used, prefixes with no
// namespace declaration, a second root, or trailing text. Only empty text, or text with nothing
// but a declaration, comments and blanks, counts as sin_raiz; plain text with no element is
// mal_formado.
TEST(FormaXml, SoloUnDocumentoBienFormadoLlegaAlArbol) {
    using enum FormaXml;
    struct Caso {
        const char* por_que;
        std::string texto;
        FormaXml forma;
    };
    // The NUL case passes its length of 17 so the std::string keeps everything after the embedded
    // zero. Built from the literal alone, the text would stop at "<r><a>a" and the test would
    // check a different fault.
    const Caso casos[] = {
        {"documento", "<r><a x=\"1\">uno</a><a>dos</a></r>", bien_formado},
        {"declaracion que nombra otra codificacion", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>ñ</r>",
         bien_formado},
        {"comentarios, CDATA e instrucciones", "<!-- c --><r><![CDATA[<x>&]]><?pi x?></r><!-- fin -->",
         bien_formado},
        {"tipo de documento sin entidades", "<!DOCTYPE r [<!ELEMENT r ANY>]><r>a</r>", bien_formado},
        {"tipo de documento externo sin referencias", "<!DOCTYPE r SYSTEM \"nada.dtd\"><r>a</r>",
         bien_formado},
        {"texto como entidades en CDATA y comentarios",
         "<!DOCTYPE r SYSTEM \"nada.dtd\"><!-- &x; --><r><![CDATA[&y; <!ENTITY z \"w\">]]></r>",
         bien_formado},
        {"entidad declarada en el documento", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", mal_formado},
        {"entidad declarada sin usar", "<!DOCTYPE r [<!ENTITY ap \"MARTINEZ\">]><r>LAURA</r>", mal_formado},
        {"entidad sin declarar tras un tipo externo",
         "<!DOCTYPE r SYSTEM \"nada.dtd\"><r>LAURA &sinDeclarar;</r>", mal_formado},
        {"entidad sin declarar tras una de parametro",
         "<!DOCTYPE r [<!ENTITY % p SYSTEM \"p.dtd\"> %p;]><r>&q;</r>", mal_formado},
        {"referencia a una entidad de parametro", "<!DOCTYPE r [%p;]><r>a</r>", mal_formado},
        {"entidad externa sin analizar",
         "<!DOCTYPE r [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u\" NDATA n>]><r/>", mal_formado},
        {"referencias validas", "<r>&#241;&#x20AC;&amp;&lt;&quot;</r>", bien_formado},
        {"tabulador y saltos de linea", "<r>\ta\r\nb</r>\n", bien_formado},
        {"nombres con prefijo sin declarar", "<ns:r><ns:a>1</ns:a></ns:r>", bien_formado},
        {"segunda raiz", "<r><a>1</a></r><r><a>2</a></r>", mal_formado},
        {"texto despues de la raiz", "<r><a>1</a></r>basura", mal_formado},
        {"& suelto", "<r><a>A & B</a></r>", mal_formado},
        {"entidad no declarada", "<r><a>&nbsp;</a></r>", mal_formado},
        {"caracter de control", "<r><a>a\x01z</a></r>", mal_formado},
        {"escape de terminal", "<r><a>\x1B[2J</a></r>", mal_formado},
        {"NUL", std::string("<r><a>a\0z</a></r>", 17), mal_formado},
        {"referencia a un caracter de control", "<r><a>&#1;</a></r>", mal_formado},
        {"referencia a NUL", "<r><a>&#0;</a></r>", mal_formado},
        {"atributo repetido", "<r><a x=\"1\" x=\"2\">1</a></r>", mal_formado},
        {"etiquetas cruzadas", "<r><a></r></a>", mal_formado},
        {"cortado", "<r><a>1</a>", mal_formado},
        {"no caracter U+FFFE", "<r>\xEF\xBF\xBE</r>", mal_formado},
        {"solo texto", "hola", mal_formado},
        {"vacio", "", sin_raiz},
        {"declaracion, comentario y blancos", "<?xml version=\"1.0\"?>\n<!-- nada -->\n  ", sin_raiz},
    };
    for (const Caso& c : casos) {
        // Tags every failure inside the loop with the case's reason, since a single test covers
        // all cases.
        SCOPED_TRACE(c.por_que);
        std::string motivo;
        // Compares the names rather than the enum values, so a failure shows which form came back.
        // forma_xml writes its reason through the pointer.
        EXPECT_STREQ(nombre(forma_xml(c.texto, &motivo)), nombre(c.forma));
        // A reason is filled in exactly when the text is refused. It is streamed so that a failure
        // prints it.
        EXPECT_EQ(motivo.empty(), c.forma == bien_formado) << motivo;
        pugi::xml_document doc;
        // parseo_xml succeeds only for well-formed text. For every refused text, including
        // sin_raiz, the document must be left with no root element, so a refused text never leaves
        // a partial tree behind.
        EXPECT_EQ(parseo_xml(c.texto, doc), c.forma == bien_formado);
        if (c.forma != bien_formado) {
            EXPECT_FALSE(doc.document_element());
        }
    }
}

// Parsed in pieces: a text longer than one piece, with its fault at the very end.
TEST(FormaXml, TextoLargoSeRevisaEntero) {
    // Each "<a>0123456789</a>" unit is 17 bytes. The loop stops at the first size of at least
    // 3145728 bytes, so the text spans more than one piece.
    std::string texto = "<r>";
    while (texto.size() < 3 * 1024 * 1024)
        texto += "<a>0123456789</a>";
    texto += "</r>";
    EXPECT_EQ(forma_xml(texto), FormaXml::bien_formado);
    // A second root after the final "</r>" sits at the very end, past every earlier piece.
    EXPECT_EQ(forma_xml(texto + "<r/>"), FormaXml::mal_formado);
    // Offset 2097153 is 2097150 bytes past "<r>". That is 123361 whole units plus 13 bytes, which
    // lands just after the "9" of a unit's text. A bare "&" there is a fault in the middle of a
    // later piece.
    texto.insert(2 * 1024 * 1024 + 1, "&");
    EXPECT_EQ(forma_xml(texto), FormaXml::mal_formado);
}

// Entities that name a file are never read: the file that declares them is refused.
TEST(FormaXml, EntidadesExternasNoSeLeen) {
    // A real file with known content, so any reading of it would put "SECRETO" into the tree.
    const std::string secreto = test::scratch_folder() + "/secreto.txt";
    std::ofstream(secreto) << "SECRETO";
    // The file is named three ways: as the external DTD, as a general entity used in the body, and
    // as a parameter entity that is referenced inside the internal subset.
    const std::string texto = "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"file://" + secreto +
                              "\" [\n<!ENTITY x SYSTEM \"file://" + secreto +
                              "\">\n<!ENTITY % p SYSTEM \"file://" + secreto +
                              "\"> %p;\n]>\n<r><a>&x;</a></r>";
    std::string motivo;
    EXPECT_EQ(forma_xml(texto, &motivo), FormaXml::mal_formado);
    // The reason names the general entity reference, not the external DTD or the parameter entity.
    EXPECT_EQ(motivo, "entidad no admitida &x;");
    pugi::xml_document doc;
    // The tree reader is refused as well, so the entity is never expanded into any element.
    EXPECT_FALSE(parseo_xml(texto, doc));
    EXPECT_FALSE(doc.document_element());
}

TEST(DecodificoXml, LaMarcaDeOrdenEligeLaCodificacion) {
    // The replacement character that stands in the expected text for each byte sequence that
    // cannot be decoded.
    const std::string R = "\uFFFD";
    struct Caso {
        const char* por_que;
        std::string bytes, texto;
    };
    // Without a mark, a UTF-8 declaration is ignored here, so valid UTF-8 bytes come out as two
    // Windows-1252 characters. An odd final byte after UTF-16LE text becomes a single replacement
    // character.
    const Caso casos[] = {
        {"sin marca: Windows-1252 aunque la declaracion diga UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>Pe\xF1"
         "a \xC3\xB1</r>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>Peña Ã±</r>"},
        {"UTF-8 con marca y secuencias invalidas", "\xEF\xBB\xBF<r>\xC0\xAF\xED\xA0\x80\xC3\xB1</r>",
         "<r>" + R + R + R + R + R + "ñ</r>"},
        {"UTF-16LE con marca", std::string("\xFF\xFE<\0r\0>\0\xF1\0<\0/\0r\0>\0", 18), "<r>ñ</r>"},
        {"UTF-16BE con marca", std::string("\xFE\xFF\0<\0r\0>\x20\xAC\0<\0/\0r\0>", 18), "<r>€</r>"},
        {"UTF-16LE con un byte de mas", std::string("\xFF\xFE<\0r\0/\0>\0x", 11), "<r/>" + R},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(decodifico_xml(c.bytes), c.texto) << c.por_que;
}

// A carrier's file: its UTF-8 declaration counts when the bytes agree with it.
TEST(DecodificoFuenteXml, LaDeclaracionUtf8ValeSiLosBytesLaCumplen) {
    // The UTF-8 bytes of the name that the expected texts show decoded.
    const std::string nombre_utf8 = "JOS\xC3\x89 \xC3\x91" "AND\xC3\x9A \xE2\x82\xAC";
    struct Caso {
        const char* por_que;
        std::string bytes, texto;
        // Whether a warning is expected: only a UTF-8 declaration whose bytes fail to hold as
        // UTF-8 produces one.
        bool aviso;
    };
    const Caso casos[] = {
        {"declara UTF-8 y lo es", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>" + nombre_utf8 + "</r>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>JOSÉ ÑANDÚ €</r>", false},
        {"comillas simples, minusculas y blancos",
         "<?xml version='1.0' encoding = 'utf-8' ?><r>" + nombre_utf8 + "</r>",
         "<?xml version='1.0' encoding = 'utf-8' ?><r>JOSÉ ÑANDÚ €</r>", false},
        {"declara UTF-8 sobre bytes de Windows-1252",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>Pe\xF1\x80</r>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>Peñ€</r>", true},
        {"declara otra codificacion",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>" + nombre_utf8 + "</r>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>JOSÃ‰ Ã‘ANDÃš â‚¬</r>", false},
        {"sin declaracion", "<r>" + nombre_utf8 + "</r>", "<r>JOSÃ‰ Ã‘ANDÃš â‚¬</r>", false},
        {"el nombre UTF-8 fuera de la declaracion",
         "<?xml version=\"1.0\"?><r a=\"encoding='UTF-8'\">\xF1</r>",
         "<?xml version=\"1.0\"?><r a=\"encoding='UTF-8'\">ñ</r>", false},
        {"UTF-16LE sin marca", std::string("<\0?\0x\0m\0l\0?\0>\0<\0r\0>\0\xF1\0<\0/\0r\0>\0", 30),
         "<?xml?><r>ñ</r>", false},
        {"UTF-16BE sin marca", std::string("\0<\0?\0x\0m\0l\0?\0>\0<\0r\0>\x20\xAC\0<\0/\0r\0>", 30),
         "<?xml?><r>€</r>", false},
        {"con marca UTF-8 manda la marca",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xC3\xB1</r>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>ñ</r>", false},
    };
    // The cases show that the declaration is matched case-insensitively, with single quotes and
    // blanks around "=". An encoding named outside the declaration, or another encoding, leaves
    // the bytes as Windows-1252. UTF-16 without a mark is still read as UTF-16 in either byte
    // order, and a mark always outranks the declaration.
    for (const Caso& c : casos) {
        std::string aviso;
        EXPECT_EQ(decodifico_fuente_xml(c.bytes, aviso), c.texto) << c.por_que;
        // Only whether a warning is empty is checked. Its text is printed on failure.
        EXPECT_EQ(!aviso.empty(), c.aviso) << c.por_que << ": " << aviso;
    }
}

} // namespace
} // namespace rez
