// The format back-ends of the workbook reader, and what they share. Only the workbook reader's
// own files include this (planilla_guias.cpp for the refusals it words).
#pragma once

#include "importers/planilla.h"

#include <stdexcept>
#include <string>
#include <string_view>

struct zip;

namespace rez {

// An error of the workbook `ruta`: "No se pudo leer la planilla 'name': motivo"; `detalle`, what
// only a developer reads, goes to the log apart.
PlanillaIlegible error_planilla(const std::string& ruta, const std::string& motivo,
                                const std::string& detalle = "");

// What an operator does with a workbook the program cannot follow.
inline constexpr char kGuardeloDeNuevo[] =
    "ábralo con su programa de planillas, guárdelo de nuevo y vuelva a ponerlo en la carpeta de entrada";
// What the program could not take memory for.
inline constexpr char kSinMemoria[] =
    "no hay memoria suficiente para leerla: divídala en archivos más chicos, o cierre otros programas y "
    "vuelva a procesarla";
// The reasons of a workbook past the limits of what is read of one file (Planilla::kMaxCeldasLeidas
// cells with data, Planilla::kMaxBytesTexto of text), with what to do.
std::string motivo_muchas_celdas();
std::string motivo_mucho_texto();
// A count as an operator reads it: "1.000.000".
std::string con_miles(long long n);
// The reason of a workbook whose structure is broken, with what to do.
std::string motivo_danado(const std::string& que = "el archivo");

// The bytes of one cell's text a reader keeps: enough to hold the longest text a cell may have
// and to tell a longer one, which Planilla::celda refuses; the rest is never copied.
inline constexpr std::size_t kTopeBytesCelda = 4 * (static_cast<std::size_t>(Planilla::kMaxCaracteresCelda) + 1);
// Appends `parte` to a cell's `texto` up to kTopeBytesCelda.
inline void agrego_acotado(std::string& texto, std::string_view parte) {
    if (texto.size() < kTopeBytesCelda) texto.append(parte.substr(0, kTopeBytesCelda - texto.size()));
}
inline std::string acotado(std::string_view texto) {
    return std::string(texto.substr(0, kTopeBytesCelda));
}

// A date written "2024-02-29", or "2024-02-29T13:30:00" with its time (fractions of a second
// ignored), as a serial day number; false when it is no date.
bool serial_iso(std::string_view s, double& out);

// A zip archive read from the bytes of a file; closed when destroyed.
class ArchivoZip {
public:
    // `bytes` must outlive the archive. Raises error_planilla, naming `ruta`, when the archive
    // cannot be opened.
    ArchivoZip(const std::string& ruta, std::string_view bytes);
    ~ArchivoZip();
    ArchivoZip(const ArchivoZip&) = delete;
    ArchivoZip& operator=(const ArchivoZip&) = delete;

    // Whether the archive holds the entry (letter case not significant, as in package names).
    bool tiene(const std::string& nombre) const;
    // The entry's bytes; false when there is no such entry. An entry larger than
    // Planilla::kMaxBytesParte, or one that does not decompress, raises error_planilla.
    bool leo(const std::string& nombre, std::string& bytes) const;
    // The entry's declared uncompressed size, -1 when there is no such entry.
    long long tamano(const std::string& nombre) const;
    const std::string& ruta() const { return ruta_; }

private:
    std::string ruta_;
    ::zip* z_ = nullptr;
};

// The bytes of a workbook whose file is `ruta`, as a sheet: each format reads the bytes given,
// never the file again.
std::unique_ptr<Planilla> abro_planilla(const std::string& ruta, const std::string& bytes);
std::unique_ptr<Planilla> abro_xls(const std::string& ruta, const std::string& bytes);
std::unique_ptr<Planilla> abro_xlsx(const std::string& ruta, const ArchivoZip& zip);
// .ods (its content.xml, from the zip) and the XML spreadsheet of 2003, read by the program
// itself.
std::unique_ptr<Planilla> abro_ods(const std::string& ruta, const ArchivoZip& zip);
std::unique_ptr<Planilla> abro_xml_2003(const std::string& ruta, const std::string& bytes);

} // namespace rez
