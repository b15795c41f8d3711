/*
 * Opens a workbook from bytes already taken and picks its reader by content: the compound-document
 * signature goes to the .xls reader, a zip archive to the .xlsx or .ods reader by which part it
 * holds, and a text to the 2003 XML reader only if it parses with a Workbook root in the
 * spreadsheet namespace. Every cell accessor of Planilla goes through celda, which checks the
 * bounds, reads through the subclass's leo_celda, applies the per-cell and whole-workbook limits
 * and then cleans the text. texto and numero add a finiteness check and a conversion. ArchivoZip
 * runs libzip over the bytes in memory, rejects at open any part that claims more compressed bytes
 * than the archive, and reads each part with checks on its size.
 */
#include "importers/planilla.h"

#include "importers/archivo_tomado.h"
#include "importers/planilla_formatos.h"
#include "util/avance_lectura.h"
#include "util/digitos.h"
#include "util/fechas.h"
#include "util/funcionesX.h"
#include "util/parada.h"
#include "util/text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <zip.h>

namespace rez {

namespace {

// Column letters as a spreadsheet shows them: 1 is A, 27 is AA.
std::string letras_columna(int columna) {
    std::string s;
    // Bijective base 26 with no zero digit, so 28 gives 'B' (27 % 26 = 1), then c = 27 / 26 = 1
    // gives 'A', which makes "AB". A column of 0 or less gives "".
    for (int c = columna; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

bool empieza_con(const std::string& bytes, std::string_view firma) {
    // Bytes shorter than the signature never match.
    return bytes.size() >= firma.size() && std::string_view(bytes).substr(0, firma.size()) == firma;
}

// The XML spreadsheet of 2003: well-formed XML whose root is its Workbook. Checked with our own
// parser, not the reader library's detector, which reads past the end of some damaged texts.
bool es_xml_2003(const std::string& bytes) {
    pugi::xml_document doc;
    // Text that is not well-formed XML makes load_buffer fail, and the check answers false without
    // throwing.
    if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default)) return false;
    const pugi::xml_node raiz = doc.document_element();
    std::string_view nombre = raiz.name();
    // The namespace prefix is dropped, so a root named "ss:Workbook" matches as well.
    if (const std::size_t dos_puntos = nombre.find(':'); dos_puntos != std::string_view::npos)
        nombre.remove_prefix(dos_puntos + 1);
    if (nombre != "Workbook") return false;
    // The root must declare the spreadsheet namespace, as the default or under a prefix. A
    // Workbook root that declares only other namespaces is rejected.
    for (const pugi::xml_attribute a : raiz.attributes()) {
        const std::string_view atributo = a.name();
        if ((atributo == "xmlns" || atributo.rfind("xmlns:", 0) == 0) &&
            std::string_view(a.value()) == "urn:schemas-microsoft-com:office:spreadsheet")
            return true;
    }
    return false;
}

const char kNoEsPlanilla[] = "no es un libro .xls, .xlsx ni .ods";

// Characters of a UTF-8 text (its bytes that do not continue a character).
std::size_t caracteres(const std::string& s) {
    std::size_t n = 0;
    // Only bytes whose top two bits are 10 continue a character. In "añ" (3 bytes: 'a', C3, B1) B1
    // is skipped, which gives 2.
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}


} // namespace

PlanillaIlegible error_planilla(const std::string& ruta, const std::string& motivo, const std::string& detalle) {
    return PlanillaIlegible("No se pudo leer la planilla " + StrQuoted(ruta) + ": " + motivo, detalle);
}

std::string con_miles(long long n) {
    std::string s = std::to_string(n);
    // Puts a dot every three digits from the right: "1000000" gets one at 4 and then one at 1,
    // giving "1.000.000".
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<std::size_t>(i), ".");
    return s;
}

namespace {
const char kDividala[] = "divídala en archivos más chicos y póngalos en la carpeta de entrada";
}

std::string motivo_muchas_celdas() {
    return "tiene más de " + con_miles(Planilla::kMaxCeldasLeidas) +
           " celdas con datos, más de las que se leen de un archivo: " + kDividala;
}

std::string motivo_mucho_texto() {
    // 256 MiB divided by 1024 * 1024 gives "256 MB".
    return "sus celdas tienen más de " + std::to_string(Planilla::kMaxBytesTexto / (1024 * 1024)) +
           " MB de texto, más de lo que se lee de un archivo: " + kDividala;
}

std::string motivo_danado(const std::string& que) {
    return que + " está dañado o incompleto: " + kGuardeloDeNuevo;
}

std::unique_ptr<Planilla> abro_planilla(const std::string& ruta, const std::string& bytes) {
    atiendo_parada();
    // The compound-document signature of .xls files.
    if (empieza_con(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return abro_xls(ruta, bytes);
    // These are the zip local-header and end-of-central-directory signatures. An empty archive
    // starts with the second one.
    if (empieza_con(bytes, "PK\x03\x04") || empieza_con(bytes, "PK\x05\x06")) {
        ArchivoZip zip(ruta, bytes);
        // An archive that holds both parts is read as .xlsx, because that test comes first.
        if (zip.tiene("[Content_Types].xml")) return abro_xlsx(ruta, zip);
        if (zip.tiene("content.xml")) return abro_ods(ruta, zip);
        throw error_planilla(ruta, kNoEsPlanilla);
    }
    // Text files: only the XML spreadsheet of 2003, which some web exports name ".xls".
    if (static_cast<long long>(bytes.size()) <= Planilla::kMaxBytesParte && !bytes.empty() &&
        es_xml_2003(bytes))
        return abro_xml_2003(ruta, bytes);
    throw error_planilla(ruta, kNoEsPlanilla);
}

std::unique_ptr<Planilla> Planilla::abro(const ArchivoTomado& archivo) {
    // carpeta/nombre only names the file in messages; the bytes are the ones already taken.
    return abro_planilla(archivo.carpeta + "/" + archivo.nombre, archivo.bytes);
}

std::unique_ptr<Planilla> Planilla::abro(const std::string& ruta) {
    const std::size_t barra = ruta.rfind('/');
    // A path with no slash takes "." as its folder and the whole path as its name.
    const std::string carpeta = barra == std::string::npos ? "." : ruta.substr(0, barra);
    const std::string nombre = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
    ArchivoTomado archivo;
    try {
        archivo = tomo_archivo(carpeta, nombre);
    } catch (const ArchivoIlegible& e) {
        // A file that cannot be taken is reported as PlanillaIlegible naming `ruta`, like a
        // workbook that cannot be read.
        throw error_planilla(ruta, e.motivo());
    }
    return abro_planilla(ruta, archivo.bytes);
}

bool serial_iso(std::string_view s, double& out) {
    int y, m, d, hh = 0, nn = 0, ss = 0;
    if (!digitos(s, 0, 4, y) || !digitos(s, 5, 2, m) || !digitos(s, 8, 2, d) || !TryEncodeDate(y, m, d, out))
        return false;
    // The time is optional, and missing seconds stay 0.
    if (s.size() > 10 && s[10] == 'T' && digitos(s, 11, 2, hh) && digitos(s, 14, 2, nn))
        digitos(s, 17, 2, ss);
    // The time adds its fraction of a day: T12:00 adds 43200 / 86400 = 0.5.
    out += (hh * 3600 + nn * 60 + ss) / 86400.0;
    return true;
}

int Planilla::repeticiones(int fila) const {
    if (fila < 1 || fila > filas_) return 1;
    // Kept between 1 and the rows left. With filas_ at 10, row 8 with a declared count of 100
    // gives 3.
    return std::clamp(repeticiones_de(fila - 1), 1, filas_ - fila + 1);
}

Celda Planilla::celda(int fila, int columna) const {
    // Outside the sheet the empty cell is neither read nor counted. There is no upper limit on
    // columns here.
    if (fila < 1 || fila > filas_ || columna < 1) return {};
    avance_en_fila(fila, filas_);
    Celda c = leo_celda(fila - 1, columna - 1);
    // A text cannot have more characters than bytes, so characters are only counted for texts
    // whose byte length is over the limit.
    if (c.texto.size() > static_cast<std::size_t>(kMaxCaracteresCelda) && caracteres(c.texto) > kMaxCaracteresCelda)
        throw error_planilla(ruta_, "la celda " + letras_columna(columna) + std::to_string(fila) +
                                        " tiene un texto de más de " + con_miles(kMaxCaracteresCelda) +
                                        " caracteres, más de lo que cabe en una celda: el archivo no es "
                                        "una planilla que se pueda leer; pida al remitente que lo envíe de nuevo");
    // Counted before cleaning, so the byte limit measures the raw text.
    cuento(fila, columna, c);
    // Line breaks typed in a cell become blanks, and no other control character goes on.
    if (!c.texto.empty()) c.texto = limpio_texto_celda(c.texto);
    return c;
}

void Planilla::cuento(int fila, int columna, const Celda& c) const {
    // Empty cells never count against the limits.
    if (c.tipo == TipoCelda::vacia) return;
    if (fila != fila_contada_) {
        fila_contada_ = fila;
        // Moving to another row clears the flags but keeps the vector's size. A row read again
        // after others is counted again.
        columnas_contadas_.assign(columnas_contadas_.size(), false);
    }
    const std::size_t i = static_cast<std::size_t>(columna);
    // Indexed by the 1-based column, so slot 0 stays unused.
    if (i >= columnas_contadas_.size()) columnas_contadas_.resize(i + 1);
    if (columnas_contadas_[i]) return;
    columnas_contadas_[i] = true;
    bytes_leidos_ += static_cast<long long>(c.texto.size());
    // The throw comes on the cell that passes the limit, the 1,000,001st.
    if (++celdas_leidas_ > kMaxCeldasLeidas) throw error_planilla(ruta_, motivo_muchas_celdas());
    if (bytes_leidos_ > kMaxBytesTexto) throw error_planilla(ruta_, motivo_mucho_texto());
}

std::runtime_error Planilla::error_de_celda(int fila, int columna, const std::string& falta,
                                            const std::string& texto) const {
    return std::runtime_error("La celda " + letras_columna(columna) + std::to_string(fila) + " (fila " +
                              std::to_string(fila) + ", columna " + std::to_string(columna) +
                              ") de la planilla " + StrQuoted(ruta_) + " no tiene " + falta + ": " +
                              StrQuoted(texto, true, false));
}

// A number a workbook holds that is not finite (a damaged or crafted file, a duration past any
// date) is no value of the cell, read as a text or as a number.
const Celda& Planilla::finita(const Celda& c, int fila, int columna) const {
    const bool es_numero =
        c.tipo == TipoCelda::numero || c.tipo == TipoCelda::fecha || c.tipo == TipoCelda::logico;
    if (es_numero && !std::isfinite(c.numero))
        throw error_de_celda(fila, columna, "un número finito",
                             std::isnan(c.numero) ? "NaN"
                             : c.numero > 0       ? "inf"
                                                  : "-inf");
    return c;
}

std::string Planilla::texto(int fila, int columna) const {
    const Celda c = celda(fila, columna);
    switch (finita(c, fila, columna).tipo) {
    case TipoCelda::numero:
    case TipoCelda::fecha:
    case TipoCelda::logico:
        // An error cell gives its code through c.texto below.
        return FloatToStr(c.numero);
    case TipoCelda::vacia:
        return "";
    case TipoCelda::texto:
    case TipoCelda::error:
        break;
    }
    return c.texto;
}

double Planilla::numero(int fila, int columna) const {
    const Celda c = celda(fila, columna);
    switch (finita(c, fila, columna).tipo) {
    case TipoCelda::numero:
    case TipoCelda::fecha:
    case TipoCelda::logico:
        return c.numero;
    case TipoCelda::vacia:
        return 0;
    case TipoCelda::texto: {
        // A text of blanks only counts as 0, like an empty cell.
        if (Trim(c.texto).empty()) return 0;
        bool ok = false;
        double v = StrToFloatDef(c.texto, &ok);
        if (ok) return v;
        break;
    }
    case TipoCelda::error:
        break;
    }
    // Error cells and texts that do not parse end here. The message quotes the cell's text.
    throw error_de_celda(fila, columna, "un número", c.texto);
}

ArchivoZip::ArchivoZip(const std::string& ruta, std::string_view bytes) : ruta_(ruta) {
    zip_error_t error;
    zip_error_init(&error);
    // The archive is read from the bytes taken, never from the file again.
    zip_source_t* fuente = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // Once the archive is open it owns `fuente`.
    if (fuente) z_ = zip_open_from_source(fuente, ZIP_RDONLY, &error);
    if (!z_) {
        // Only when opening failed is the source still ours to free.
        if (fuente) zip_source_free(fuente);
        const std::string detalle = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw error_planilla(ruta, motivo_danado("el archivo comprimido"), "libzip: " + detalle);
    }
    zip_error_fini(&error);
    // A part that claims more compressed bytes than the whole archive holds is damaged; some
    // readers would size a buffer by that claim.
    const zip_int64_t partes = zip_get_num_entries(z_, 0);
    for (zip_int64_t i = 0; i < partes; ++i) {
        // An archive may list millions of parts.
        if ((i & 0x3FF) == 0 && parada_pedida()) {
            zip_discard(z_);
            z_ = nullptr;
            throw LecturaDetenida();
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // A part whose stat fails or has no compressed size is not checked here.
        if (zip_stat_index(z_, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size > static_cast<zip_uint64_t>(bytes.size())) {
            zip_discard(z_);
            z_ = nullptr;
            throw error_planilla(ruta, "el archivo comprimido está dañado (una parte dice ocupar más que el archivo): " +
                                           std::string(kGuardeloDeNuevo));
        }
    }
}

ArchivoZip::~ArchivoZip() {
    if (z_) zip_discard(z_);
}

bool ArchivoZip::tiene(const std::string& nombre) const {
    return tamano(nombre) >= 0;
}

long long ArchivoZip::tamano(const std::string& nombre) const {
    zip_stat_t st;
    zip_stat_init(&st);
    // Names are matched without regard to case. An entry with no known size gives 0, so it still
    // counts as present.
    if (zip_stat(z_, nombre.c_str(), ZIP_FL_NOCASE, &st) != 0) return -1;
    return (st.valid & ZIP_STAT_SIZE) ? static_cast<long long>(st.size) : 0;
}

bool ArchivoZip::leo(const std::string& nombre, std::string& bytes) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z_, nombre.c_str(), ZIP_FL_NOCASE, &st) != 0) return false;
    // The index is needed to open the part, and the size to allocate its buffer.
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_INDEX))
        throw error_planilla(ruta_, "la parte " + StrQuoted(nombre) + " no se puede leer: " + kGuardeloDeNuevo);
    // The bound is checked before anything is allocated.
    if (st.size > static_cast<zip_uint64_t>(Planilla::kMaxBytesParte))
        throw error_planilla(ruta_, "la parte " + StrQuoted(nombre) + " es demasiado grande (más de " +
                                        std::to_string(Planilla::kMaxBytesParte / (1024 * 1024)) + " MB)");
    zip_file_t* f = zip_fopen_index(z_, st.index, 0);
    if (!f) throw error_planilla(ruta_, "la parte " + StrQuoted(nombre) + " no se puede leer: " + kGuardeloDeNuevo);
    bytes.assign(static_cast<std::size_t>(st.size), '\0');
    // An empty part skips the read. zip_fread returns -1 on failure, which the check below
    // catches.
    zip_int64_t n = bytes.empty() ? 0 : zip_fread(f, bytes.data(), st.size);
    // One more byte tells an entry that holds more than it declares.
    char extra = 0;
    // The extra byte is read only after a full read. A nonzero result means the part holds more
    // than it declares.
    zip_int64_t mas = n == static_cast<zip_int64_t>(st.size) ? zip_fread(f, &extra, 1) : 0;
    zip_fclose(f);
    // Both a short read and surplus data mean the part is damaged.
    if (n != static_cast<zip_int64_t>(st.size) || mas != 0)
        throw error_planilla(ruta_, "la parte " + StrQuoted(nombre) + " está dañada: " + kGuardeloDeNuevo);
    return true;
}

} // namespace rez
