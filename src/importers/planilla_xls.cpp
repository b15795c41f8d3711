// .xls workbooks through FreeXL. FreeXL loads every cell of the sheet when the file is opened;
// the format itself bounds a sheet to 65536 rows and 256 columns, and FreeXL refuses files
// that claim more. A damaged file can make FreeXL read outside its own buffers, so it runs in a
// child process that hands the sheet's cells over a pipe: whatever the file does to the
// library, the importer gets a message. The child may grow by a fixed allowance over the copy
// of the importer it starts as, runs for a bounded time, and sends no more cells and text than a
// workbook read may give. FreeXL reads logical values as numbers, error values
// and formulas as empty cells; the child finds those cells, and the result each formula was
// saved with, in the file's records itself. Workbooks of the formats before 1997 are refused.
#include "importers/planilla_formatos.h"

#include "importers/planilla_xls_biff.h"
#include "util/digitos.h"
#include "util/escritura.h"
#include "util/fechas.h"
#include "util/parada.h"
#include "util/proceso_hijo.h"

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace rez {

namespace {

// What an operator is told of a FreeXL refusal; the code itself goes to the log.
std::string motivo_freexl(int rc) {
    switch (rc) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return kSinMemoria;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return std::string("el archivo no contiene un libro de planillas: ") + kGuardeloDeNuevo;
    case FREEXL_CRAFTED_FILE:
        return std::string("el archivo está dañado o fue alterado: ") + kGuardeloDeNuevo;
    default:
        return motivo_danado("el archivo .xls");
    }
}

// FreeXL gives dates as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS" and times as
// "HH:MM:SS"; the reader answers them as serial day numbers.
bool serial_de(std::string_view s, int tipo, double& out) {
    out = 0;
    std::size_t pos_hora = 0;
    if (tipo != FREEXL_CELL_TIME) {
        int y, m, d;
        if (!digitos(s, 0, 4, y) || !digitos(s, 5, 2, m) || !digitos(s, 8, 2, d)) return false;
        if (!TryEncodeDate(y, m, d, out)) return false;
        if (tipo == FREEXL_CELL_DATE) return true;
        pos_hora = 11;
    }
    int hh, nn, ss;
    if (!digitos(s, pos_hora, 2, hh) || !digitos(s, pos_hora + 3, 2, nn) || !digitos(s, pos_hora + 6, 2, ss))
        return false;
    out += (hh * 3600 + nn * 60 + ss) / 86400.0;
    return true;
}

// What the child sends: a header, then the non-empty cells in row order, then an end mark, or
// the mark of a sheet past the limits of a workbook read and which limit it passed.
enum class Resultado : std::uint8_t { leida, error_freexl, protegida, sin_hojas, antigua };
constexpr std::uint32_t kFinDeCeldas = 0xFFFFFFFFu;
constexpr std::uint32_t kPasaLimite = 0xFFFFFFFEu;
enum class Limite : std::uint8_t { celdas, texto };
// More than any .xls sheet of 65536 x 256 cells with short texts holds.
constexpr std::size_t kMaxDatosHijo = 512u * 1024 * 1024;
// FreeXL reads a whole sheet of the largest size in a few seconds.
constexpr LimitesHijo kLimitesHijo{kMaxDatosHijo, 60, 180, 1024u * 1024 * 1024};
const char kFormatoAntiguo[] =
    "el libro está en un formato .xls demasiado antiguo (anterior a 1997) para leerlo: "
    "ábralo con su programa de planillas y guárdelo de nuevo como .xls 97-2003 o .xlsx";

class Envio {
public:
    explicit Envio(int fd) : fd_(fd) {}
    // The end of the child: a parent that stopped reading has nothing left to tell.
    ~Envio() { escribo_todo(fd_, buf_.data(), buf_.size()); }
    template <class T> void pongo(T v) {
        buf_.append(reinterpret_cast<const char*>(&v), sizeof v);
        if (buf_.size() >= 65536) vacio();
    }
    void pongo_texto(const std::string& s) {
        pongo(static_cast<std::uint32_t>(s.size()));
        buf_.append(s);
        if (buf_.size() >= 65536) vacio();
    }
    void vacio() {
        if (!buf_.empty() && !escribo_todo(fd_, buf_.data(), buf_.size())) throw std::runtime_error("pipe");
        buf_.clear();
    }

private:
    int fd_;
    std::string buf_;
};

Celda celda_de(const FreeXL_CellValue& v) {
    Celda c;
    switch (v.type) {
    case FREEXL_CELL_INT:
        c.tipo = TipoCelda::numero;
        c.numero = v.value.int_value;
        break;
    case FREEXL_CELL_DOUBLE:
        c.tipo = TipoCelda::numero;
        c.numero = v.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        c.tipo = TipoCelda::texto;
        c.texto = acotado(v.value.text_value ? v.value.text_value : "");
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        if (v.value.text_value && serial_de(v.value.text_value, v.type, c.numero)) {
            c.tipo = TipoCelda::fecha;
        } else {
            c.tipo = TipoCelda::texto;
            c.texto = acotado(v.value.text_value ? v.value.text_value : "");
        }
        break;
    default:
        break;
    }
    return c;
}

// FreeXL opens only a path. It gets one that names the bytes taken, and nothing else: a sealed
// memory file of this process, which no one can change or swap for another.
class CopiaEnMemoria {
public:
    CopiaEnMemoria(const std::string& ruta, std::string_view bytes)
        : fd_(::memfd_create("planilla", MFD_CLOEXEC | MFD_ALLOW_SEALING)) {
        if (fd_ < 0) throw fallo(ruta, errno);
        if (!escribo_todo(fd_, bytes.data(), bytes.size()) ||
            ::fcntl(fd_, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
            const int e = errno;
            ::close(fd_);
            throw fallo(ruta, e);
        }
    }
    ~CopiaEnMemoria() { ::close(fd_); }
    CopiaEnMemoria(const CopiaEnMemoria&) = delete;
    CopiaEnMemoria& operator=(const CopiaEnMemoria&) = delete;
    // Opened anew (at its start) by whoever shares this process's descriptors, a forked child too.
    std::string ruta() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    static std::runtime_error fallo(const std::string& ruta, int e) {
        return error_planilla(ruta, std::string("no se pudo preparar su lectura (") + std::strerror(e) + ")");
    }
    int fd_;
};

// The cells FreeXL does not tell of the file's first sheet, ordered as the child sends cells.
std::vector<CeldaXls> celdas_propias(std::string_view bytes) {
    std::vector<CeldaXls> celdas = celdas_sin_freexl(bytes);
    std::stable_sort(celdas.begin(), celdas.end(), [](const CeldaXls& a, const CeldaXls& b) {
        return a.fila != b.fila ? a.fila < b.fila : a.columna < b.columna;
    });
    return celdas;
}

// Runs in the child: reads the first sheet of `bytes`, which FreeXL opens as `ruta`, and sends it.
void envio_hoja(const std::string& bytes, const std::string& ruta, int fd) {
    Envio envio(fd);
    const void* h = nullptr;
    auto termino = [&](Resultado r, int rc) {
        envio.pongo(r);
        envio.pongo(static_cast<std::int32_t>(rc));
        if (h) freexl_close(h);
    };
    // A file larger than any sheet's data the child may send is not looked through.
    const std::string_view mirados = bytes.size() > kMaxDatosHijo ? std::string_view() : bytes;
    // Workbooks older than 1997 (BIFF5 and before): FreeXL finds no sheets in them.
    if (const int version = version_biff(mirados); version > 0 && version < 8)
        return termino(Resultado::antigua, version);
    int rc = freexl_open(ruta.c_str(), &h);
    if (rc != FREEXL_OK) return termino(Resultado::error_freexl, rc);
    unsigned int proteccion = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &proteccion) == FREEXL_OK &&
        proteccion == FREEXL_BIFF_OBFUSCATED)
        return termino(Resultado::protegida, 0);
    unsigned int hojas = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &hojas) != FREEXL_OK || hojas == 0)
        return termino(Resultado::sin_hojas, 0);
    unsigned int filas = 0;
    unsigned short columnas = 0;
    rc = freexl_select_active_worksheet(h, 0);
    if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(h, &filas, &columnas);
    if (rc != FREEXL_OK) return termino(Resultado::error_freexl, rc);

    const std::vector<CeldaXls> marcadas = celdas_propias(mirados);
    auto marcada = marcadas.begin();
    envio.pongo(Resultado::leida);
    envio.pongo(static_cast<std::int32_t>(0));
    envio.pongo(static_cast<std::uint32_t>(filas));
    envio.pongo(static_cast<std::uint16_t>(columnas));
    long long celdas = 0, bytes_texto = 0;
    auto paso_limite = [&](Limite l) {
        envio.pongo(kPasaLimite);
        envio.pongo(l);
        freexl_close(h);
    };
    for (unsigned int f = 0; f < filas; ++f) {
        // A stop reaches the child too when the signal went to the whole process group.
        atiendo_parada();
        for (unsigned short col = 0; col < columnas; ++col) {
            while (marcada != marcadas.end() &&
                   (marcada->fila < f || (marcada->fila == f && marcada->columna < col)))
                ++marcada;
            Celda c;
            if (marcada != marcadas.end() && marcada->fila == f && marcada->columna == col) {
                c = marcada->celda;
            } else {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(h, f, col, &v) != FREEXL_OK) continue;
                c = celda_de(v);
            }
            if (c.tipo == TipoCelda::vacia) continue;
            // The parent would hold every cell sent: no more than a workbook read may give.
            if (++celdas > Planilla::kMaxCeldasLeidas) return paso_limite(Limite::celdas);
            bytes_texto += static_cast<long long>(c.texto.size());
            if (bytes_texto > Planilla::kMaxBytesTexto) return paso_limite(Limite::texto);
            envio.pongo(static_cast<std::uint32_t>(f));
            envio.pongo(static_cast<std::uint16_t>(col));
            envio.pongo(static_cast<std::uint8_t>(c.tipo));
            if (c.tipo == TipoCelda::texto || c.tipo == TipoCelda::error)
                envio.pongo_texto(c.texto);
            else
                envio.pongo(c.numero);
        }
    }
    envio.pongo(kFinDeCeldas);
    freexl_close(h);
}

// Reads what the child sent; any shortfall means the child's output is not trusted.
class Recibo {
public:
    explicit Recibo(const std::string& datos) : d_(datos) {}
    template <class T> bool tomo(T& v) {
        if (d_.size() - pos_ < sizeof v) return false;
        std::memcpy(&v, d_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        return true;
    }
    bool tomo_texto(std::string& s) {
        std::uint32_t largo = 0;
        if (!tomo(largo) || d_.size() - pos_ < largo) return false;
        s.assign(d_, pos_, largo);
        pos_ += largo;
        return true;
    }

private:
    const std::string& d_;
    std::size_t pos_ = 0;
};

class PlanillaXls : public Planilla {
public:
    PlanillaXls(const std::string& ruta, const std::string& bytes) : Planilla(ruta) {
        const CopiaEnMemoria copia(ruta, bytes);
        // A stop kills the child and raises LecturaDetenida: no damage of the file.
        SalidaHijo hijo =
            corro_en_proceso_hijo([&](int fd) { envio_hoja(bytes, copia.ruta(), fd); }, kLimitesHijo);
        if (!hijo.completa)
            throw error_planilla(ruta,
                                 "el archivo .xls está dañado o no se pudo leer en los límites de memoria y de "
                                 "tiempo de una planilla: " +
                                     std::string(kGuardeloDeNuevo) + ", mejor como .xlsx",
                                 hijo.motivo);
        const PlanillaIlegible danado = error_planilla(ruta, motivo_danado("el archivo .xls"),
                                                       "la salida del proceso de lectura no se entiende");
        Recibo r(hijo.datos);
        Resultado resultado{};
        std::int32_t rc = 0;
        if (!r.tomo(resultado) || !r.tomo(rc)) throw danado;
        switch (resultado) {
        case Resultado::leida:
            break;
        case Resultado::protegida:
            throw error_planilla(ruta, "está protegida con contraseña: quítele la contraseña con su programa de "
                                       "planillas y guárdela de nuevo");
        case Resultado::sin_hojas:
            // Every workbook holds a sheet: FreeXL found none where the file's own lists are damaged.
            throw error_planilla(ruta, motivo_danado("el archivo .xls"), "FreeXL no encontró hojas");
        case Resultado::antigua:
            throw error_planilla(ruta, kFormatoAntiguo, "versión BIFF " + std::to_string(rc));
        default:
            throw error_planilla(ruta, motivo_freexl(rc), "FreeXL: código " + std::to_string(rc));
        }
        std::uint32_t filas = 0;
        std::uint16_t columnas = 0;
        if (!r.tomo(filas) || !r.tomo(columnas)) throw danado;
        // FreeXL counts rows from the first one, so its count is the last row in use.
        filas_ = static_cast<int>(std::min<std::uint32_t>(filas, kMaxFilas));
        columnas_ = columnas;
        for (;;) {
            std::uint32_t f = 0;
            std::uint16_t col = 0;
            std::uint8_t tipo = 0;
            if (!r.tomo(f)) throw danado;
            if (f == kFinDeCeldas) break;
            if (f == kPasaLimite) {
                Limite l{};
                if (!r.tomo(l)) throw danado;
                throw error_planilla(ruta, l == Limite::celdas ? motivo_muchas_celdas() : motivo_mucho_texto());
            }
            Celda c;
            if (!r.tomo(col) || !r.tomo(tipo)) throw danado;
            if (tipo > static_cast<std::uint8_t>(TipoCelda::error)) throw danado;
            c.tipo = static_cast<TipoCelda>(tipo);
            const bool ok = c.tipo == TipoCelda::texto || c.tipo == TipoCelda::error ? r.tomo_texto(c.texto)
                                                                                     : r.tomo(c.numero);
            if (!ok) throw danado;
            claves_.push_back(clave(f, col));
            celdas_.push_back(std::move(c));
        }
    }

protected:
    Celda leo_celda(int fila, int columna) const override {
        if (columna >= columnas_) return {};
        // The child sends the cells in row order, so the keys are sorted.
        const auto k = clave(static_cast<std::uint32_t>(fila), static_cast<std::uint16_t>(columna));
        const auto it = std::lower_bound(claves_.begin(), claves_.end(), k);
        if (it == claves_.end() || *it != k) return {};
        return celdas_[static_cast<std::size_t>(it - claves_.begin())];
    }

private:
    static std::uint64_t clave(std::uint32_t fila, std::uint16_t columna) {
        return (static_cast<std::uint64_t>(fila) << 16) | columna;
    }

    int columnas_ = 0;
    std::vector<std::uint64_t> claves_;
    std::vector<Celda> celdas_;
};

} // namespace

std::unique_ptr<Planilla> abro_xls(const std::string& ruta, const std::string& bytes) {
    return std::make_unique<PlanillaXls>(ruta, bytes);
}

} // namespace rez
