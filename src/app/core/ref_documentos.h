// The reference-document list "ref_documentos.txt": where start-up finds it and how its lines
// are read.
#pragma once

#include <string>
#include <vector>

namespace rez {

// The folder that holds the list: GENERAL/REF_DOC of IMPORTACION.INI in the working folder, or,
// when that file or its key is missing (a program started from the desktop menu runs in the
// home folder), of IMPORTACION.INI in the Windows folder.
std::string carpeta_ref_doc();

// The list's lines in upper case. A leading UTF-8 byte-order mark is dropped; CR, LF and CRLF
// each end a line; a text that is not valid UTF-8 is read as Windows-1252.
std::vector<std::string> lineas_ref_doc(const std::string& bytes);

} // namespace rez
