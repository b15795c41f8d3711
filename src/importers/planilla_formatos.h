// The format back-ends of the workbook reader, and what they share. Only planilla.cpp and the
// back-ends include this.
#pragma once

#include "importers/planilla.h"

#include <stdexcept>
#include <string>
#include <string_view>

struct zip;

namespace rez {

// An error of the workbook `ruta`: "No se pudo leer la planilla 'name': motivo".
std::runtime_error error_planilla(const std::string& ruta, const std::string& motivo);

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
// .ods (its content.xml, from the zip) read by the program itself; the XML spreadsheet of 2003
// read by liborcus.
std::unique_ptr<Planilla> abro_ods(const std::string& ruta, const ArchivoZip& zip);
std::unique_ptr<Planilla> abro_xml_2003(const std::string& ruta, const std::string& bytes);

} // namespace rez
