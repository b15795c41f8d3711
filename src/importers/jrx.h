// The JRX movement file: the carrier's movements (manifests) with their master waybills,
// handling units and house waybills (guides).
#pragma once

#include "importers/trabajo.h"

#include <string>

namespace rez {

// Reads `dir_in`/`archivo` into the run's collection: one manifest entry per "Movement", one
// guide per house waybill of the "Mawb" elements that follow it, one document guide per
// master waybill for the document products, and repeated guides merged. New guides are
// listed and logged; nothing is written to the database.
Lectura proceso_xml_jrx(Trabajo& w, const std::string& dir_in, const std::string& archivo);

} // namespace rez
