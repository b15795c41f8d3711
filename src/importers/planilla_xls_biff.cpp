// An .xls file is a compound file (sectors chained by an allocation table, streams named in a
// directory) whose "Workbook" stream is a list of records: the workbook's globals, which name
// where each sheet starts, then each sheet's records between its BOF and its EOF. Every read
// here is checked against the bytes at hand, and every chain is cut at the number of sectors
// the file can hold.
#include "importers/planilla_xls_biff.h"

#include "util/text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace rez {

namespace {

constexpr std::uint32_t kFinDeCadena = 0xFFFFFFFEu;
constexpr std::uint32_t kSinSector = 0xFFFFFFFFu;
constexpr std::size_t kEntradasDifatCabecera = 109;

std::uint16_t u16(std::string_view b, std::size_t pos) {
    if (pos + 2 > b.size()) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[pos]) |
                                      static_cast<unsigned char>(b[pos + 1]) << 8);
}

std::uint32_t u32(std::string_view b, std::size_t pos) {
    if (pos + 4 > b.size()) return kSinSector;
    return static_cast<std::uint32_t>(u16(b, pos)) | static_cast<std::uint32_t>(u16(b, pos + 2)) << 16;
}

class ArchivoCompuesto {
public:
    explicit ArchivoCompuesto(std::string_view b) : b_(b) {
        static const char kFirma[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (b.size() < 512 || b.substr(0, 8) != std::string_view(kFirma, 8)) return;
        const std::uint16_t desplazamiento = u16(b, 0x1E);
        const std::uint16_t desplazamiento_mini = u16(b, 0x20);
        if ((desplazamiento != 9 && desplazamiento != 12) || desplazamiento_mini != 6) return;
        sector_ = std::size_t{1} << desplazamiento;
        // Blocks of the file, a last partial one included; the header takes the first.
        sectores_ = (b.size() + sector_ - 1) / sector_;
        fat_ = tabla_fat();
        corte_mini_ = u32(b, 0x38);
        directorio_ = cadena(u32(b, 0x30));
        ok_ = !directorio_.empty();
    }

    // The stream of that name (letter case not significant); empty when there is none.
    std::string flujo(std::u16string_view nombre) const {
        if (!ok_) return {};
        for (std::size_t e = 0; e + 128 <= directorio_.size(); e += 128) {
            const std::string_view entrada = std::string_view(directorio_).substr(e, 128);
            if (entrada[66] != 2 || !mismo_nombre(entrada, nombre)) continue; // 2: a stream
            const std::uint32_t inicio = u32(entrada, 116);
            const std::uint32_t tamano = u32(entrada, 120);
            std::string datos = tamano < corte_mini_ ? cadena_mini(inicio) : cadena(inicio);
            if (datos.size() > tamano) datos.resize(tamano);
            return datos;
        }
        return {};
    }

private:
    static bool mismo_nombre(std::string_view entrada, std::u16string_view nombre) {
        const std::size_t largo = u16(entrada, 64);
        if (largo != (nombre.size() + 1) * 2) return false;
        for (std::size_t i = 0; i < nombre.size(); ++i) {
            char16_t c = u16(entrada, i * 2);
            char16_t n = nombre[i];
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
            if (n >= u'a' && n <= u'z') n = static_cast<char16_t>(n - u'a' + u'A');
            if (c != n) return false;
        }
        return true;
    }

    std::string_view sector(std::uint32_t n) const {
        const std::size_t bloque = static_cast<std::size_t>(n) + 1;
        if (bloque >= sectores_) return {};
        return b_.substr(bloque * sector_, sector_);
    }

    // The allocation table, from the sectors the header lists and the chain of further lists.
    std::vector<std::uint32_t> tabla_fat() const {
        std::vector<std::uint32_t> sectores_fat;
        for (std::size_t i = 0; i < kEntradasDifatCabecera; ++i) {
            const std::uint32_t s = u32(b_, 0x4C + i * 4);
            if (s < kFinDeCadena) sectores_fat.push_back(s);
        }
        std::uint32_t siguiente = u32(b_, 0x44);
        for (std::size_t vueltas = 0; siguiente < kFinDeCadena && vueltas < sectores_; ++vueltas) {
            const std::string_view lista = sector(siguiente);
            if (lista.empty()) break;
            const std::size_t entradas = sector_ / 4 - 1;
            for (std::size_t i = 0; i < entradas; ++i) {
                const std::uint32_t s = u32(lista, i * 4);
                if (s < kFinDeCadena) sectores_fat.push_back(s);
            }
            siguiente = u32(lista, entradas * 4);
        }
        std::vector<std::uint32_t> fat;
        for (std::uint32_t s : sectores_fat) {
            const std::string_view datos = sector(s);
            for (std::size_t i = 0; i + 4 <= datos.size() && fat.size() < sectores_; i += 4)
                fat.push_back(u32(datos, i));
        }
        return fat;
    }

    // The bytes of a chain of sectors.
    std::string cadena(std::uint32_t inicio) const {
        std::string datos;
        for (std::size_t vueltas = 0; inicio < fat_.size() && vueltas < sectores_; ++vueltas) {
            const std::string_view s = sector(inicio);
            if (s.empty()) break;
            datos.append(s);
            inicio = fat_[inicio];
        }
        return datos;
    }

    // The bytes of a chain of 64-byte sectors inside the mini stream (streams too small for
    // sectors of their own).
    std::string cadena_mini(std::uint32_t inicio) const {
        if (directorio_.size() < 128) return {};
        const std::string contenedor = cadena(u32(directorio_, 116)); // the root entry's stream
        const std::string tabla = cadena(u32(b_, 0x3C));
        const std::size_t entradas = tabla.size() / 4;
        std::string datos;
        for (std::size_t vueltas = 0; inicio < entradas && vueltas < entradas; ++vueltas) {
            const std::size_t pos = static_cast<std::size_t>(inicio) * 64;
            if (pos + 64 > contenedor.size()) break;
            datos.append(contenedor, pos, 64);
            inicio = u32(tabla, static_cast<std::size_t>(inicio) * 4);
        }
        return datos;
    }

    std::string_view b_;
    std::size_t sector_ = 512;
    std::size_t sectores_ = 0;
    std::uint32_t corte_mini_ = 4096;
    std::vector<std::uint32_t> fat_;
    std::string directorio_;
    bool ok_ = false;
};

// The record list of a workbook stream.
class Registros {
public:
    Registros(std::string_view flujo, std::size_t desde) : f_(flujo), pos_(desde) {}
    // Moves to the next whole record; false at the end of the stream.
    bool siguiente() {
        if (pos_ + 4 > f_.size()) return false;
        tipo_ = u16(f_, pos_);
        const std::size_t largo = u16(f_, pos_ + 2);
        if (pos_ + 4 + largo > f_.size()) return false;
        datos_ = f_.substr(pos_ + 4, largo);
        pos_ += 4 + largo;
        return true;
    }
    std::uint16_t tipo() const { return tipo_; }
    std::string_view datos() const { return datos_; }

private:
    std::string_view f_;
    std::size_t pos_;
    std::uint16_t tipo_ = 0;
    std::string_view datos_;
};

constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kHoja = 0x0085, kBoolErr = 0x0205, kTexto = 0x0207,
                        kContinua = 0x003C;
// The formula record of BIFF5 and BIFF8, BIFF3 and BIFF4: the same fields.
constexpr std::uint16_t kFormulas[] = {0x0006, 0x0206, 0x0406};

std::string codigo_error(unsigned char e) {
    switch (e) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    default:
        return "#ERR" + std::to_string(e);
    }
}

Celda logico_o_error(bool es_error, unsigned char valor) {
    Celda c;
    if (es_error) {
        c.tipo = TipoCelda::error;
        c.texto = codigo_error(valor);
    } else {
        c.tipo = TipoCelda::logico;
        c.numero = valor ? 1 : 0;
    }
    return c;
}

// The text a formula's STRING record holds. BIFF8: its length, a flags byte (bit 0: two bytes a
// character) and the characters, which may go on in CONTINUE records, each starting with its
// own flags byte. Earlier versions: its length and one byte a character in the workbook's
// code page, taken as Windows-1252.
std::string texto_de_formula(Registros& r, bool biff8) {
    const std::string_view d = r.datos();
    if (d.size() < 2) return {};
    const std::size_t largo = u16(d, 0);
    if (!biff8) return desde_1252(d.substr(2, largo));
    std::u32string texto;
    std::string_view parte = d.size() > 2 ? d.substr(2) : std::string_view();
    for (;;) {
        if (parte.empty()) break;
        const bool doble = (static_cast<unsigned char>(parte[0]) & 1) != 0;
        std::size_t pos = 1;
        while (texto.size() < largo && pos + (doble ? 2 : 1) <= parte.size()) {
            texto.push_back(doble ? u16(parte, pos) : static_cast<unsigned char>(parte[pos]));
            pos += doble ? 2 : 1;
        }
        if (texto.size() >= largo) break;
        Registros siguiente = r;
        if (!siguiente.siguiente() || siguiente.tipo() != kContinua) break;
        r = siguiente;
        parte = r.datos();
    }
    // Halves of a pair stay together; one left alone becomes U+FFFD when written.
    std::string utf8;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        char32_t c = texto[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < texto.size() && texto[i + 1] >= 0xDC00 &&
            texto[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (texto[++i] - 0xDC00);
        append_utf8(utf8, c);
    }
    return utf8;
}

// The result a formula record keeps: an 8-byte number, or, when its last two bytes are 0xFFFF,
// a marker whose first byte says text (in the STRING record that follows), logical, error or
// empty.
Celda resultado_de_formula(Registros& r, bool biff8) {
    const std::string_view d = r.datos();
    Celda c;
    if (u16(d, 12) != 0xFFFF) {
        c.tipo = TipoCelda::numero;
        std::memcpy(&c.numero, d.data() + 6, sizeof c.numero);
        return c;
    }
    const unsigned char clase = static_cast<unsigned char>(d[6]);
    if (clase == 1 || clase == 2) return logico_o_error(clase == 2, static_cast<unsigned char>(d[8]));
    if (clase != 0) return c; // an empty text
    Registros siguiente = r;
    if (!siguiente.siguiente() || siguiente.tipo() != kTexto) return c;
    r = siguiente;
    c.tipo = TipoCelda::texto;
    c.texto = texto_de_formula(r, biff8);
    return c;
}

// Where the first sheet's records start: the first sheet the globals list, or the start of a
// stream without globals (a single-sheet workbook of an old version).
std::size_t inicio_de_hoja(std::string_view flujo) {
    Registros r(flujo, 0);
    while (r.siguiente() && r.tipo() != kEof)
        if (r.tipo() == kHoja && r.datos().size() >= 4) return u32(r.datos(), 0);
    return 0;
}

} // namespace

int version_biff(std::string_view archivo) {
    const ArchivoCompuesto compuesto(archivo);
    // The version is the workbook stream's first BOF record's, whatever the stream is named and
    // whatever else the file holds: a "Workbook" stream that does not start with one (empty,
    // or left by another program) does not hide a "Book" stream beside it that does.
    for (const std::u16string_view nombre : {u"Workbook", u"Book"}) {
        const std::string flujo = compuesto.flujo(nombre);
        Registros r(flujo, 0);
        if (!r.siguiente() || (r.tipo() & 0x00FF) != (kBof & 0x00FF)) continue;
        // BIFF5 and BIFF8 say it in the BOF record; the BOF's own type tells BIFF2 to BIFF4.
        if (r.tipo() == kBof) return u16(r.datos(), 0) >= 0x0600 ? 8 : 5;
        return (r.tipo() >> 8) + 2;
    }
    return 0;
}

std::vector<CeldaXls> celdas_sin_freexl(std::string_view archivo) {
    const ArchivoCompuesto compuesto(archivo);
    std::string flujo = compuesto.flujo(u"Workbook");
    if (flujo.empty()) flujo = compuesto.flujo(u"Book");
    const bool biff8 = version_biff(archivo) == 8;
    std::vector<CeldaXls> celdas;
    Registros r(flujo, inicio_de_hoja(flujo));
    // A chart inside a sheet has a BOF and an EOF of its own: only the sheet's own level counts.
    int nivel = 0;
    while (r.siguiente()) {
        const std::string_view d = r.datos();
        if ((r.tipo() & 0x00FF) == (kBof & 0x00FF) && (r.tipo() >> 8) <= 0x08) {
            ++nivel;
            continue;
        }
        if (r.tipo() == kEof) {
            if (--nivel <= 0) break;
            continue;
        }
        if (nivel != 1) continue;
        if (r.tipo() == kBoolErr && d.size() >= 8) {
            celdas.push_back(
                {u16(d, 0), u16(d, 2), logico_o_error(d[7] != 0, static_cast<unsigned char>(d[6]))});
            continue;
        }
        bool es_formula = false;
        for (std::uint16_t f : kFormulas)
            es_formula = es_formula || r.tipo() == f;
        if (!es_formula || d.size() < 14) continue;
        const std::uint16_t fila = u16(d, 0), columna = u16(d, 2);
        celdas.push_back({fila, columna, resultado_de_formula(r, biff8)});
    }
    return celdas;
}

} // namespace rez
