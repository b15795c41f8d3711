// A guide as earlier runs, other programs and customs left it in the courier database, for the
// tests of a later source updating it: every column of its row filled, every detail table
// holding a line of it.
#pragma once

#include "db/DBobj.h"

#include <map>
#include <string>
#include <vector>

namespace rez::test {

// Guide `id` numbered `numero` on manifest `manifiesto`: numbered by customs (Numerado 1,
// estado 3, NumeroDNA 4321), packed in a sack ('SAK'), operation 'OP1', consignee
// 'NOMBRE ANTERIOR' at 'CALLE ANTERIOR 1', TipoEnvio 5, a gift; one tariff item, one association,
// one goods line, one payment, one image and one VUCE line.
void registro_guia_completa(DBConn& db, int id, const std::string& numero, int manifiesto);

// Every column of guide row `id`, by its name as the schema writes it.
std::map<std::string, std::string> fila_guia(DBConn& db, int id);

using Filas = std::vector<std::vector<std::string>>;

// The detail lines of guide `id` as stored: tariff items, associations, images and VUCE lines,
// which an import never touches.
Filas lineas_ajenas(DBConn& db, int id);
// Its payments and goods lines, every column but the guide key, in their order.
Filas pagos_guardados(DBConn& db, int id);
Filas mercaderias_guardadas(DBConn& db, int id);

} // namespace rez::test
