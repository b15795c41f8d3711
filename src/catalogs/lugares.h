// Places (LUGARES) and the place references learned from outside data (REF_LUGAR). A place's
// ISO code is the country code, one blank and the place code: "UY MVD".
#pragma once

#include "catalogs/tabla_en_memoria.h"
#include "db/ImpQuery.h"

#include <optional>
#include <string>

namespace rez {

class lugares {
public:
    // REF_LUGAR statements run on `dbCarga`, everything else on `db`.
    lugares(DBConn& db, DBConn& dbCarga);

    // Numeric country code from the first two characters of `Iso` (any letter case); 0 when none.
    int doy_cod_pais(const std::string& Iso);
    // ISO code of the place with exactly that name (the first by country and place code when
    // several have it); empty when none.
    std::string doy_iso_por_ciudad(const std::string& nombre);

    // The same two look-ups from LUGARES read once per batch and save run (nothing when memory
    // cannot tell: the statement answers then), and through their statements alone.
    std::optional<int> doy_cod_pais_en_memoria(const std::string& Iso);
    std::optional<std::string> doy_iso_por_ciudad_en_memoria(const std::string& nombre);
    int doy_cod_pais_por_sentencia(const std::string& Iso);
    std::string doy_iso_por_ciudad_por_sentencia(const std::string& nombre);

    std::string doy_ISO_por_Codigo_pais(int pais);
    std::string doy_cod_por_nombre(const std::string& pais, const std::string& lugar);
    // Name of a place, from its reference first; records the self-reference when missing.
    std::string doy_nombre(const std::string& pais, const std::string& lugar);
    // "place - country" of an outside code; the place alone when the country row is missing.
    std::string doy_nombre_por_codigo_ref(const std::string& codigo);
    std::string doyPaisPorNombre(const std::string& nombre);
    std::string doy_cod_externo(const std::string& pais, const std::string& lugar);
    bool esta_lugar(const std::string& lugar);
    bool existe_iso(const std::string& cod_iso);
    std::string nombre_extendido(const std::string& lugar);
    std::string doy_iso_por_lugar(const std::string& lugar, int& ocurrencias);
    // "Desconocido" when the country has no "000" row.
    std::string nombre_del_pais(const std::string& cod_pais);
    void eliminarReferencia(const std::string& lugar, const std::string& nombre, const std::string& ref);
    void CrearTablas();

    // ISO code of an outside place code ("MVD", "UYMVD", "UY MVD"), learning the mapping in
    // REF_LUGAR; empty when the place is unknown.
    std::string doy_cod_lugar(const std::string& s);
    // Records that `ref` stands for `iso`; an ISO code keeps the outside code recorded last
    // plus its self-reference.
    void alta_referencia(const std::string& ref, const std::string& iso, const std::string& nombre);

private:
    TImpQuery cons;
    TImpQuery cons_pais;
    TImpQuery cons_ref;
    TImpQuery cons_en_cliente;
    catalogo::TablaEnMemoria tabla_;
};

} // namespace rez
