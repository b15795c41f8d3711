// A manifest: the master movement (flight or trip) under which guides travel.
#pragma once

#include "db/ImpQuery.h"
#include "model/conoc_base.h"
#include "util/fechas.h"

#include <string>
#include <vector>

namespace rez {

class conocimiento;
class operaciones;
class tipos_envio;

// A transaction in progress, as the pending list shows it.
struct fila_pendiente {
    std::string idtransaccion;
    std::string fecha; // dd/MM/yyyy
    std::string hora;
    std::string manifiesto; // number and date, or "No Encontrado"
};

// A guide waiting to be sent to customs, as the sending screen lists it.
struct fila_guia_a_enviar {
    int id = 0;
    std::string numero;
    std::string registro;  // name of its record operation
    std::string operacion; // name of its operation, empty for "A"
    std::string tipo;      // "Tipo: " and the customs code of its shipment type
    int estado_validacion = 0;
};

class manifiesto {
public:
    explicit manifiesto(DBConn& db);
    manifiesto(const manifiesto&) = delete;
    manifiesto& operator=(const manifiesto&) = delete;

    int id = 0;
    int tipo_transp = 0;
    int tipo_manif = 0;
    std::string numero_manif;
    std::string recinto;
    TDateTime arribo = 0;
    std::string RUCTransp;
    std::string partida;
    std::string destino;
    std::string observacion;
    bool numerado = false;
    int estado = 0;
    std::string operacion;
    std::string master; // in memory only
    // The texts a save cut to fit their columns, for the save run's log, which empties it once it
    // reported them; the fields hold them cut.
    textos_cortados cortes;

    int doy_codigo_manifiesto(const std::string& numero, TDateTime fecha);
    std::string doyNumeroSegunId(int nro);
    // Stores the manifest: a new key when it has none, then one update; all or nothing. Its
    // texts are first made to fit their columns (noted in `cortes`); a number that does not fit
    // is a DBError, and nothing is written.
    void salvo();
    bool cargo(int idmanif);
    void inicializar();
    int nuevo_numero();
    void alta_manifiesto(const std::string& numero, const std::string& fecha);
    void modifico_estado(int idmanif, int est);
    void modifico_operacion(int idmanif, const std::string& oper);
    bool esta_numerado(int idmanif);
    int doy_tipo(int idmanif);
    int doy_id_manif(int transporte, int tipo, const std::string& numero, const std::string& recinto_,
                     const std::string& fecha);
    bool existe_manifiesto(const std::string& nro, TDateTime fecha, int tipo, int id_manif);
    void bajo(int idManif);
    void modifico_conocimientos(int idManif, int idNuevoManif);
    void marco_archivado(bool archivar, int idManif);
    void agrego_manifiesto_predeclarado(const std::string& num, const std::string& embarque,
                                        const std::string& destino_);
    bool cargo_datos_manif(const std::string& manif, std::string& _partida, std::string& _destino);
    // Numbers of pre-declared flights of direction `tipo` that start with `texto`.
    std::vector<std::string> cargo_combo_vuelos(const std::string& texto, int tipo);
    void agrego_en_proceso(int idmanif, const std::string& idTransaccion);
    int doy_id_por_IdTransaccion(const std::string& idTransaccion);
    void elimino_transaccion(const std::string& idTransaccion);
    std::string doy_id_manif_para_transaccion(int id_manif);
    std::vector<fila_pendiente> cargo_en_proceso();
    int doy_estado(int idmanif);
    std::vector<fila_guia_a_enviar> muestro_conocimientos_a_enviar(int idmanif, operaciones& oper,
                                                                   tipos_envio& tipos, const entorno_guia& entorno);
    void dejo_todo_sin_numerar(int id_manif, const entorno_guia& entorno);

private:
    DBConn& db_;
    TImpQuery cons;
    TImpQuery cons1;
    TImpQuery cons_numeracion;
};

} // namespace rez
