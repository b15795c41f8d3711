// Program start as the main window runs it, without widgets: the alias from the command line,
// the one connection, the reference-document list, the process-wide objects and the proxy.
#pragma once

#include "app/core/principal.h"
#include "db/DBobj.h"

#include <map>
#include <string>
#include <vector>

namespace rez {

// The data-source alias of the command line: the value of the last "/ALIAS=NAME" argument
// (letter case of both ignored, the name upper-cased), "DBCOURIER" without one.
std::string alias_de_linea(const std::vector<std::string>& argumentos);

class Aplicacion {
public:
    Aplicacion(Pantalla& pantalla, std::map<ClaseArchivo, Importador> importadores);
    ~Aplicacion();

    // Start-up steps up to the proxy. False when the connection failed (the process then ends
    // with exit code 1 and shows no window). An error after connecting is shown in the error
    // box and the remaining steps are skipped; the start is still good.
    bool inicio(const std::vector<std::string>& argumentos);
    // Whether an error ended the start-up steps after connecting (they were skipped).
    bool inicio_con_error() const { return error_al_iniciar_; }
    // The boxes of the run also say what was kept and what to do (Principal::explico_en_cajas).
    void explico_en_cajas(bool si) {
        explica_inicio_ = si;
        principal_.explico_en_cajas(si);
    }

    Principal& principal() { return principal_; }
    DBConn& dbCourier() { return db_; }
    ObjetosProceso& objetos() { return obj_; }
    const std::string& alias() const { return alias_; }

private:
    // Files finished longer ago than [DIARIO] DIAS of the settings file (90 when not set) leave
    // the import journal.
    static constexpr long long kDiasDelDiario = 90;
    void purgo_diario_viejo();
    void cargo_ref_doc();

    // Declared in this order so that the objects go before the connection they use.
    DBConn db_;
    ObjetosProceso obj_;
    Principal principal_;
    std::string alias_;
    bool error_al_iniciar_ = false;
    bool explica_inicio_ = false;
};

} // namespace rez
