// A rule of the agency's database that refuses a write, as a trigger: "guia rechazada por la
// base" is the database's message.
#pragma once

#include "courier_db.h"

#include <string>

namespace rez::test {

// Refuses what `tabla` gets where `cuando` holds (of NEW): the guide row's update, or an insert
// into a detail table.
void rechazo_en_la_base(DBConn& db, Engine motor, const std::string& tabla, const std::string& cuando);
// Refuses the update of guide `numero`.
void rechazo_guia(DBConn& db, Engine motor, const std::string& numero);
// Takes the rule of `tabla` away.
void quito_rechazo(DBConn& db, Engine motor, const std::string& tabla = "CONOCIMIENTOS");

} // namespace rez::test
