// Whether the folders of the five kinds let each batch work without touching files that are not
// its own. A batch empties its temporary folder and moves files into its sub-folders Pendientes,
// Procesados and Rechazados: none of them may be another kind's input, and a temporary folder
// may be neither an input folder nor a folder of the user's or of the program's own.
#pragma once

#include <string>
#include <vector>

namespace rez {

// A kind's folders as its section of IMPORTACION.INI gives them; an empty key takes no part.
struct CarpetasDeClase {
    std::string seccion; // "JRX", "YUMO", ...
    std::string in, temp;
};

// A folder whose files no batch may delete, as the message names it ("la carpeta personal").
struct CarpetaProtegida {
    std::string nombre;
    std::string ruta; // "" when there is none
};

// Why the batch of section `seccion` must not run with these settings; "" when it can.
// - Its own folders: empty, the root, or TEMP the same as IN:
//   "Configuracion incompleta: YUMO TEMP no es una carpeta valida".
// - Its TEMP is another kind's IN ("Configuracion incompatible: YUMO TEMP es la carpeta JRX IN")
//   or a protected folder (named, with its path).
// - Its IN or its TEMP is, or lies inside, the Pendientes, Procesados or Rechazados folder of any
//   kind's TEMP ("... JRX IN esta dentro de YUMO TEMP/Pendientes"); another kind's IN inside one
//   of its own refuses it too: both batches would handle the same files. Those folders count
//   only for a kind whose own folders are valid: no other batch moves files into them.
// Paths are compared once links, "." and ".." are resolved, component by component, and a
// folder reached by two paths is found by its device and inode. A TEMP inside an IN, and two
// kinds sharing one TEMP or one IN, are allowed.
std::string motivo_carpetas(const std::string& seccion, const std::vector<CarpetasDeClase>& clases,
                            const std::vector<CarpetaProtegida>& protegidas);

// The IN and TEMP keys of the five kinds' sections of IMPORTACION.INI.
std::vector<CarpetasDeClase> carpetas_configuradas();

// The folders of this user and program that no batch may empty: the home folder ($HOME and the
// account's own), the settings folder, the state folder and the folder of ref_documentos.txt.
std::vector<CarpetaProtegida> carpetas_protegidas();

} // namespace rez
