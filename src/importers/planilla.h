// The workbook reader of the spreadsheet sources: opens a workbook read-only, takes its first
// worksheet and answers the used rows and each cell as text or as a number. The format is told
// by the file's content, never by its name: .xls (FreeXL, in a child process), .xlsx and .ods
// (their zip parts read directly) and the XML spreadsheet of 2003 (read directly). The work of a
// read is bounded whatever the file holds: no walk recurses on the depth of its elements, a
// cell's text and the cells and text of a whole workbook have their limits, and a row written
// once with a repeat count is read once.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rez {

struct ArchivoTomado;

enum class TipoCelda { vacia, texto, numero, fecha, logico, error };

// A workbook that cannot be read: "No se pudo leer la planilla 'carpeta/nombre': motivo", in
// words an operator can act on. What only a developer would read (a reader library's message,
// a code) is kept apart, for the log.
class PlanillaIlegible : public std::runtime_error {
public:
    PlanillaIlegible(const std::string& mensaje, std::string detalle)
        : std::runtime_error(mensaje), detalle_(std::move(detalle)) {}
    const std::string& detalle() const { return detalle_; }

private:
    std::string detalle_;
};

struct Celda {
    TipoCelda tipo = TipoCelda::vacia;
    std::string texto; // a text cell's text, or an error cell's code ("#N/A")
    // A number; a date as its serial day number from 1899-12-30, whatever date system the
    // workbook keeps; a logical value as 1 or 0.
    double numero = 0;
};

class Planilla {
public:
    // The most rows any workbook format holds; nothing past it is read.
    static constexpr int kMaxFilas = 1048576;
    // The most bytes of one part of a workbook that are decompressed and parsed.
    static constexpr long long kMaxBytesParte = 64LL * 1024 * 1024;
    // The most characters a spreadsheet cell holds: a longer text is no cell any program wrote.
    static constexpr int kMaxCaracteresCelda = 32767;
    // What one workbook may give: cells with data read, and the bytes of their texts.
    static constexpr long long kMaxCeldasLeidas = 1000000;
    static constexpr long long kMaxBytesTexto = 256LL * 1024 * 1024;

    // Reads the bytes taken of a file (importers/archivo_tomado.h), and nothing else, and takes
    // their first worksheet; messages name carpeta/nombre. Bytes that cannot be read as a
    // workbook raise std::runtime_error with a message in Spanish that names the file.
    static std::unique_ptr<Planilla> abro(const ArchivoTomado& archivo);
    // Takes the file `ruta` (never through a link, never waiting on a FIFO) and reads it as
    // above; a file that cannot be taken raises the same kind of message.
    static std::unique_ptr<Planilla> abro(const std::string& ruta);

    virtual ~Planilla() = default;
    Planilla(const Planilla&) = delete;
    Planilla& operator=(const Planilla&) = delete;

    const std::string& ruta() const { return ruta_; }

    // Rows of the used range, counted from row 1: the last row holding a cell (or the last
    // row the workbook declares in use), 0 for an empty sheet.
    int filas() const { return filas_; }

    // How many rows, from `fila` on, are one row the workbook wrote once with a repeat count
    // (1 for a row written as itself): whoever reads rows reads it once.
    int repeticiones(int fila) const;

    // The cell at 1-based (fila, columna); outside the sheet it is empty. A text longer than
    // kMaxCaracteresCelda, and a read past the workbook's limits (kMaxCeldasLeidas cells with
    // data, kMaxBytesTexto of text), raise PlanillaIlegible.
    Celda celda(int fila, int columna) const;
    // The cell as text, untrimmed: a number (or a date's serial, or a logical value's 1 or 0)
    // as its shortest decimal text with a point and up to 15 significant digits ("1234567890",
    // "1250.5"); an error cell as its code; "" when empty. A number that is not finite raises
    // std::runtime_error naming the cell and the file.
    std::string texto(int fila, int columna) const;
    // The cell as a number: a date gives its serial day number, a logical value 1 or 0; empty
    // (or blanks only) gives 0; a text must be a whole decimal number with a point. Anything
    // else, and a number that is not finite, raises std::runtime_error naming the cell and the
    // file.
    double numero(int fila, int columna) const;

protected:
    explicit Planilla(std::string ruta) : ruta_(std::move(ruta)) {}
    // The cell at 0-based (fila, columna), both within the sheet's limits.
    virtual Celda leo_celda(int fila, int columna) const = 0;
    // The rows from 0-based `fila` on that repeat it.
    virtual int repeticiones_de(int /*fila*/) const { return 1; }

    int filas_ = 0;

private:
    // Counts a cell read against the workbook's limits; a cell read again is not counted twice.
    void cuento(int fila, int columna, const Celda& c) const;
    std::runtime_error error_de_celda(int fila, int columna, const std::string& falta,
                                      const std::string& texto) const;
    const Celda& finita(const Celda& c, int fila, int columna) const;

    std::string ruta_;
    mutable long long celdas_leidas_ = 0;
    mutable long long bytes_leidos_ = 0;
    // The cells of the row read last that were counted already: rows are read one after another.
    mutable int fila_contada_ = 0;
    mutable std::vector<bool> columnas_contadas_; // by column; only columns with data get here
};

} // namespace rez
