// The agency's own settings: the one row of CONFIGURACION, the guide data checks of
// VALIDACIONES, the four folders of the "VAN" section and the test-environment switch.
#pragma once

#include "db/ImpQuery.h"

#include <deque>
#include <string>
#include <vector>

namespace rez {

struct conf_validacion {
    std::string campo; // guide datum, upper case
    bool validar = false;
};

class conf_validaciones {
public:
    // Appends an empty item; references to earlier items stay valid.
    conf_validacion& add();
    conf_validacion& getitem(int i);
    const conf_validacion& getitem(int i) const;
    int Count() const;
    void Clear();

private:
    std::deque<conf_validacion> items_;
};

class configuracion {
public:
    // Adds the email column when the table lacks it, then loads everything.
    explicit configuracion(DBConn& db);

    std::string declarante, casilla, ruc, prefijo;
    bool agrega_prefijo = false, quitar_espacios = false;
    int cliente_msg_imp = 0, cliente_msg_exp = 0;
    bool lugar_guia_igual_manif = false, sustituir_especiales = false;
    std::string car_especiales, email;
    conf_validaciones validaciones;
    std::string dir_in, dir_out, dir_temp, dir_resp;
    // Customs credentials: loaded and written back, never shown or logged.
    std::string userdna, passdna;
    int tipo_envio_dna = 0, cantEnvios = 0;
    bool usar_firmador_externo = false;
    int Id_firmador_externo = 0;
    std::string Addr_firmador_externo;
    bool enviar_a_desa = false, salvar_resp = false;

    void cargo();
    void salvo();
    // Whether the datum (any letter case) is checked by some entry.
    bool valido(const std::string& campo) const;
    bool esta_campo_email();
    void crear_campo_email();
    // The checks as the settings screen shows them (caption and check mark) and takes them back.
    std::vector<conf_validacion> cargo_validaciones() const;
    void actualizo_validaciones(const std::vector<conf_validacion>& lista);
    // ult_online of config01; creates the table (and gives 0) when it cannot be read.
    int doy_ultima_act_online();

private:
    TImpQuery cons;
};

} // namespace rez
