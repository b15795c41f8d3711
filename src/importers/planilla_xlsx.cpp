// .xlsx workbooks read straight from their zip parts. Many writers use absolute relationship
// targets and inline strings, which general spreadsheet libraries here read as empty sheets
// without any error; one reader of our own for every .xlsx keeps a single, predictable path. What it follows: the package relationships to
// the workbook, the workbook's first worksheet and its relationship target (relative or
// absolute), shared strings, inline strings, numbers, logical values, error values, formula
// results, ISO dates, numbers shown as dates (by their cell's number format) in the workbook's
// own date system, and the sheet's declared dimension together with the extent of its cells.
#include "importers/planilla_formatos.h"

#include "util/digitos.h"
#include "util/funcionesX.h"
#include "util/parada.h"
#include "util/text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

namespace rez {

namespace {

const char kMotivoLibro[] = "no es un libro .xls, .xlsx ni .ods";

// The name without its namespace prefix.
std::string_view local(const char* nombre) {
    const char* dos_puntos = std::strrchr(nombre, ':');
    return dos_puntos ? std::string_view(dos_puntos + 1) : std::string_view(nombre);
}

pugi::xml_node hijo(pugi::xml_node padre, std::string_view nombre) {
    for (pugi::xml_node n = padre.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && local(n.name()) == nombre) return n;
    return {};
}

bool termina_con(std::string_view s, std::string_view fin) {
    return s.size() >= fin.size() && s.substr(s.size() - fin.size()) == fin;
}

// The UTF-16 code unit of an escape "_xHHHH_" at `p`; false when there is none there.
bool escape_en(const std::string& s, std::size_t p, char32_t& unidad) {
    if (p + 7 > s.size() || s.compare(p, 2, "_x") != 0 || s[p + 6] != '_') return false;
    unidad = 0;
    for (std::size_t i = p + 2; i < p + 6; ++i) {
        const char h = s[i];
        const int d = h >= '0' && h <= '9'   ? h - '0'
                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                             : -1;
        if (d < 0) return false;
        unidad = unidad * 16 + static_cast<char32_t>(d);
    }
    return true;
}

// Writers escape characters XML cannot carry as "_xHHHH_", one UTF-16 code unit each: a
// surrogate pair is two escapes, and a surrogate without its partner is U+FFFD.
std::string sin_escapes(std::string s) {
    std::size_t p = s.find("_x");
    if (p == std::string::npos) return s;
    std::string out;
    std::size_t desde = 0;
    for (; p != std::string::npos; p = s.find("_x", p)) {
        char32_t c = 0;
        if (!escape_en(s, p, c)) {
            p += 2;
            continue;
        }
        out.append(s, desde, p - desde);
        p += 7;
        char32_t bajo = 0;
        if (c >= 0xD800 && c <= 0xDBFF && escape_en(s, p, bajo) && bajo >= 0xDC00 && bajo <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (bajo - 0xDC00);
            p += 7;
        }
        append_utf8(out, c);
        desde = p;
    }
    out.append(s, desde, std::string::npos);
    return out;
}

// The text of a shared or inline string: its own text, or the text of its runs; phonetic
// readings are not part of it. No more is kept than a cell may hold and a little past it, so
// that a string shared by many cells costs its limit at most in each.
std::string texto_de_cadena(pugi::xml_node si) {
    std::string s;
    for (pugi::xml_node n = si.first_child(); n && s.size() < kTopeBytesCelda; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        std::string_view nombre = local(n.name());
        if (nombre == "t")
            agrego_acotado(s, n.child_value());
        else if (nombre == "r")
            agrego_acotado(s, hijo(n, "t").child_value());
    }
    return sin_escapes(std::move(s));
}

// "B12" as 0-based row 11 and column 1; false when it is not a cell reference.
bool referencia(std::string_view ref, long long& fila, long long& columna) {
    std::size_t i = 0;
    columna = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && columna < 100000)
        columna = columna * 26 + (ref[i++] - 'A' + 1);
    // Nine digits at most, leading zeros aside.
    constexpr long long kTopeFila = 1000000000;
    if (i == 0 || !entero_acotado(ref.substr(i), kTopeFila, fila) || fila >= kTopeFila) return false;
    --fila;
    --columna;
    return true;
}

// A row number as written ("12"), 0-based. A number past the last row of the format, or
// anything that is not a row number, reads as the first row past the sheet: that row is not
// read, nor the rows without a number that follow it, and nothing overflows.
long long numero_de_fila(std::string_view r) {
    long long n = 0;
    if (!entero_acotado(r, Planilla::kMaxFilas + 1LL, n) || n == 0) return Planilla::kMaxFilas;
    return std::min<long long>(n - 1, Planilla::kMaxFilas);
}

// An xsd:boolean attribute.
bool verdadero(std::string_view v) {
    return v == "1" || v == "true";
}

// Whether a number format code shows a date or a time: a day, month, year, hour or second
// outside quoted text, escaped characters and bracketed parts ([Red], [$-409]); an elapsed
// time such as [h] counts as a time.
bool codigo_de_fecha(std::string_view codigo) {
    for (std::size_t i = 0; i < codigo.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(codigo[i])));
        if (c == '"') {
            i = codigo.find('"', i + 1);
            if (i == std::string_view::npos) return false;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // the next character is shown as it is
        } else if (c == '[') {
            const std::size_t fin = codigo.find(']', i + 1);
            if (fin == std::string_view::npos) return false;
            const std::string_view dentro = codigo.substr(i + 1, fin - i - 1);
            if (!dentro.empty() && dentro.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
            i = fin;
        } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's') {
            return true;
        }
    }
    return false;
}

// The built-in number formats that show dates or times.
bool formato_interno_de_fecha(long long id) {
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// The folder of a part ("xl/" of "xl/workbook.xml").
std::string carpeta_de(const std::string& parte) {
    std::size_t barra = parte.rfind('/');
    return barra == std::string::npos ? "" : parte.substr(0, barra + 1);
}

// A relationship target as a part name: absolute targets start at the package root, relative
// ones at the source part's folder; "." and ".." are resolved.
std::string resuelvo(const std::string& origen, const std::string& destino) {
    std::string completo = !destino.empty() && destino[0] == '/' ? destino : carpeta_de(origen) + destino;
    std::vector<std::string> partes;
    std::size_t desde = 0;
    while (desde <= completo.size()) {
        std::size_t barra = completo.find('/', desde);
        if (barra == std::string::npos) barra = completo.size();
        std::string p = completo.substr(desde, barra - desde);
        if (p == "..") {
            if (!partes.empty()) partes.pop_back();
        } else if (!p.empty() && p != ".") {
            partes.push_back(p);
        }
        desde = barra + 1;
    }
    return join_lines(partes, "/");
}

struct Relacion {
    std::string tipo;
    std::string destino; // part name
};

class LectorXlsx {
public:
    LectorXlsx(const std::string& ruta, const ArchivoZip& zip) : ruta_(ruta), zip_(zip) {}

    // Parses a part; false when the archive has no such part.
    bool parseo(const std::string& parte, std::string& bytes, pugi::xml_document& doc) {
        if (!zip_.leo(parte, bytes)) return false;
        pugi::xml_parse_result r = doc.load_buffer_inplace(
            bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!r) throw error_planilla(ruta_, "la parte " + parte + " no es XML válido");
        return true;
    }

    // The relationships of a part, by id.
    std::map<std::string, Relacion> relaciones(const std::string& parte) {
        std::string nombre_rels =
            carpeta_de(parte) + "_rels/" + parte.substr(carpeta_de(parte).size()) + ".rels";
        std::map<std::string, Relacion> rels;
        std::string bytes;
        pugi::xml_document doc;
        if (!parseo(nombre_rels, bytes, doc)) return rels;
        for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element || local(n.name()) != "Relationship") continue;
            if (std::string_view(n.attribute("TargetMode").value()) == "External") continue;
            rels[n.attribute("Id").value()] = {n.attribute("Type").value(),
                                               resuelvo(parte, n.attribute("Target").value())};
        }
        return rels;
    }

    std::string libro() {
        for (const auto& [id, r] : relaciones(""))
            if (termina_con(r.tipo, "/officeDocument")) return r.destino;
        return "xl/workbook.xml";
    }

private:
    std::string ruta_;
    const ArchivoZip& zip_;
};

class PlanillaXlsx : public Planilla {
public:
    PlanillaXlsx(const std::string& ruta, const ArchivoZip& zip) : Planilla(ruta) {
        LectorXlsx lector(ruta, zip);
        const std::string parte_libro = lector.libro();
        std::string bytes_libro;
        pugi::xml_document libro;
        if (!lector.parseo(parte_libro, bytes_libro, libro)) throw error_planilla(ruta, kMotivoLibro);
        pugi::xml_node hojas = hijo(libro.document_element(), "sheets");
        if (local(libro.document_element().name()) != "workbook") throw error_planilla(ruta, kMotivoLibro);
        // Serials of a workbook kept in the 1904 date system count from 1904-01-01.
        fecha_1904_ = verdadero(hijo(libro.document_element(), "workbookPr").attribute("date1904").value());
        std::map<std::string, Relacion> rels = lector.relaciones(parte_libro);

        // The first worksheet in the workbook's order; chart sheets are not worksheets.
        std::string parte_hoja;
        for (pugi::xml_node h = hojas.first_child(); h && parte_hoja.empty(); h = h.next_sibling()) {
            if (h.type() != pugi::node_element || local(h.name()) != "sheet") continue;
            for (pugi::xml_attribute a = h.first_attribute(); a; a = a.next_attribute()) {
                if (local(a.name()) != "id" || !std::strchr(a.name(), ':')) continue;
                auto r = rels.find(a.value());
                if (r != rels.end() && termina_con(r->second.tipo, "/worksheet"))
                    parte_hoja = r->second.destino;
            }
        }
        if (parte_hoja.empty()) throw error_planilla(ruta, "el libro no tiene hojas de cálculo");

        for (const auto& [id, r] : rels) {
            if (!termina_con(r.tipo, "/styles")) continue;
            leo_formatos(lector, r.destino);
            break;
        }

        for (const auto& [id, r] : rels) {
            if (!termina_con(r.tipo, "/sharedStrings")) continue;
            std::string bytes;
            pugi::xml_document sst;
            if (!lector.parseo(r.destino, bytes, sst)) break;
            for (pugi::xml_node si = sst.document_element().first_child(); si; si = si.next_sibling())
                if (si.type() == pugi::node_element && local(si.name()) == "si") {
                    atiendo_parada();
                    // More texts than the cells any workbook may give.
                    if (static_cast<long long>(cadenas_.size()) >= kMaxCeldasLeidas)
                        throw error_planilla(ruta, motivo_muchas_celdas());
                    cadenas_.push_back(texto_de_cadena(si));
                }
            break;
        }

        if (!lector.parseo(parte_hoja, bytes_hoja_, hoja_))
            throw error_planilla(ruta, "falta la hoja " + StrQuoted(parte_hoja) + " del libro");
        indexo_filas();
    }

protected:
    Celda leo_celda(int fila, int columna) const override {
        auto f = std::lower_bound(filas_hoja_.begin(), filas_hoja_.end(), fila,
                                  [](const FilaHoja& a, int b) { return a.numero < b; });
        if (f == filas_hoja_.end() || f->numero != fila) return {};
        long long col = -1;
        for (pugi::xml_node c = f->nodo.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element || local(c.name()) != "c") continue;
            long long r, k;
            col = referencia(c.attribute("r").value(), r, k) ? k : col + 1;
            if (col == columna) return decodifico(c);
            if (col > columna) break;
        }
        return {};
    }

private:
    struct FilaHoja {
        int numero; // 0-based
        pugi::xml_node nodo;
    };

    // Which cell formats show their numbers as dates.
    void leo_formatos(LectorXlsx& lector, const std::string& parte) {
        std::string bytes;
        pugi::xml_document estilos;
        if (!lector.parseo(parte, bytes, estilos)) return;
        const pugi::xml_node raiz = estilos.document_element();
        std::map<long long, bool> codigos; // numFmtId: shows a date
        for (pugi::xml_node f = hijo(raiz, "numFmts").first_child(); f; f = f.next_sibling())
            if (f.type() == pugi::node_element && local(f.name()) == "numFmt")
                codigos[StrToIntDef(f.attribute("numFmtId").value(), -1)] =
                    codigo_de_fecha(f.attribute("formatCode").value());
        for (pugi::xml_node xf = hijo(raiz, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
            if (xf.type() != pugi::node_element || local(xf.name()) != "xf") continue;
            const long long id = StrToIntDef(xf.attribute("numFmtId").value(), 0);
            const auto codigo = codigos.find(id);
            formatos_fecha_.push_back(codigo != codigos.end() ? codigo->second
                                                              : formato_interno_de_fecha(id));
        }
    }

    bool formato_de_fecha(pugi::xml_node c) const {
        const long long s = StrToIntDef(c.attribute("s").value(), 0);
        return s >= 0 && s < static_cast<long long>(formatos_fecha_.size()) &&
               formatos_fecha_[static_cast<std::size_t>(s)];
    }

    void indexo_filas() {
        pugi::xml_node raiz = hoja_.document_element();
        long long ultima = -1;
        if (pugi::xml_node dim = hijo(raiz, "dimension")) {
            std::string ref = dim.attribute("ref").value();
            std::size_t dos_puntos = ref.find(':');
            long long f, c;
            if (referencia(dos_puntos == std::string::npos ? ref : ref.substr(dos_puntos + 1), f, c))
                ultima = f;
        }
        long long numero = -1;
        bool ordenadas = true;
        for (pugi::xml_node r = hijo(raiz, "sheetData").first_child(); r; r = r.next_sibling()) {
            if (r.type() != pugi::node_element || local(r.name()) != "row") continue;
            atiendo_parada();
            const char* atributo = r.attribute("r").value();
            const long long leido =
                *atributo ? numero_de_fila(atributo) : std::min<long long>(numero + 1, kMaxFilas);
            if (leido <= numero) ordenadas = false;
            numero = leido;
            if (leido < 0 || leido >= kMaxFilas) continue;
            if (!hijo(r, "c")) continue;
            filas_hoja_.push_back({static_cast<int>(numero), r});
            ultima = std::max(ultima, numero);
        }
        if (!ordenadas)
            std::stable_sort(filas_hoja_.begin(), filas_hoja_.end(),
                             [](const FilaHoja& a, const FilaHoja& b) { return a.numero < b.numero; });
        filas_ = static_cast<int>(std::min<long long>(ultima + 1, kMaxFilas));
    }

    Celda decodifico(pugi::xml_node c) const {
        Celda out;
        const std::string_view t = c.attribute("t").value();
        pugi::xml_node v = hijo(c, "v");
        const std::string valor = acotado(v.child_value());
        if (t == "inlineStr") {
            out.tipo = TipoCelda::texto;
            out.texto = texto_de_cadena(hijo(c, "is"));
        } else if (!v) {
            // A formatted cell without a value.
        } else if (t == "s") {
            long long i = StrToIntDef(valor, -1);
            out.tipo = TipoCelda::texto;
            if (i >= 0 && i < static_cast<long long>(cadenas_.size()))
                out.texto = cadenas_[static_cast<std::size_t>(i)];
        } else if (t == "str") {
            out.tipo = TipoCelda::texto;
            out.texto = sin_escapes(valor);
        } else if (t == "e") {
            out.tipo = TipoCelda::error;
            out.texto = valor;
        } else if (t == "b") {
            out.tipo = TipoCelda::logico;
            out.numero = Trim(valor) == "1" ? 1 : 0;
        } else if (t == "d") {
            if (serial_iso(valor, out.numero))
                out.tipo = TipoCelda::fecha;
            else {
                out.tipo = TipoCelda::texto;
                out.texto = valor;
            }
        } else if (!Trim(valor).empty()) {
            bool ok = false;
            double n = StrToFloatDef(valor, &ok);
            if (ok && formato_de_fecha(c)) {
                out.tipo = TipoCelda::fecha;
                out.numero = fecha_1904_ ? n + kDias1900a1904 : n;
            } else if (ok) {
                out.tipo = TipoCelda::numero;
                out.numero = n;
            } else {
                out.tipo = TipoCelda::texto;
                out.texto = valor;
            }
        }
        return out;
    }

    // Days from 1899-12-30 to 1904-01-01.
    static constexpr double kDias1900a1904 = 1462;

    bool fecha_1904_ = false;
    std::vector<bool> formatos_fecha_; // by cell format (the "s" of a cell)
    std::vector<std::string> cadenas_;
    std::string bytes_hoja_;
    pugi::xml_document hoja_;
    std::vector<FilaHoja> filas_hoja_;
};

} // namespace

std::unique_ptr<Planilla> abro_xlsx(const std::string& ruta, const ArchivoZip& zip) {
    return std::make_unique<PlanillaXlsx>(ruta, zip);
}

} // namespace rez
