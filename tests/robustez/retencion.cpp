#include "retencion.h"

#include <stdexcept>

namespace rez::test {

void Retencion::tomo(const std::string& sentencia) {
    if (!db_.Connect(parameters_for(motor_), "")) throw std::runtime_error("no conecta");
    db_.BeginTransaction();
    if (!sentencia.empty()) exec(db_, sentencia);
}

void Retencion::suelto() {
    if (!db_.IsConnected()) return;
    db_.Rollback();
    db_.DeConnect();
}

} // namespace rez::test
