// Export declarations (DEX00001) with their goods lines (DEX00002) and bags (DEX00003).
// Creating the object makes sure the four tables exist; the guide check compares a guide's
// value and weight with the declaration recorded for its number.
#pragma once

#include "catalogs/tabla_en_memoria.h"
#include "db/ImpQuery.h"

#include <optional>
#include <string>
#include <vector>

namespace rez {

struct Saca {
    int codigo = 0;
    int orden = 0;
    std::string idsaca;
};

struct MercaderiaDex {
    int codigo = 0;
    int orden = 0;
    std::string tipomercaderia;
    std::string descripcion;
    double cantidad = 0;
    int unidad = 0;
    int moneda = 0;
    double Valor = 0;
};

class DEX {
public:
    explicit DEX(DBConn& db);

    // Only DEX00001 is tested: when it exists the other three are taken as present.
    bool tablas_existen();
    void crear_tablas();

    // Code of the declaration of that guide number, the smallest when several; 0 when none.
    int existe_dex_por_guia(const std::string& numero);
    // The same from the guide numbers of DEX00001 read once per batch and save run (nothing
    // when memory cannot tell: the statement answers then), and through its statement alone.
    std::optional<int> dex_por_guia_en_memoria(const std::string& numero);
    int dex_por_guia_por_sentencia(const std::string& numero);
    // Loads the declaration and its goods lines; false (and nothing changed) when the code is unknown.
    bool cargo(int codigo);

    int codigo = 0;
    std::string nombre, numeroguia, numerado;
    int remitente = 0, paisdestinomercaderia = 0;
    std::string destinatarionombre, destinatariodireccion, operacion;
    double PesoBruto = 0;
    double bultos = 0;
    std::string tipobulto;
    int declaracionano = 0, declaracionnumero = 0, estado = 0;
    std::string canal, fechacreado, destinatariotelefono;
    std::vector<MercaderiaDex> Mercaderias;
    std::vector<Saca> Sacas;

private:
    TImpQuery cons;
    TImpQuery consListado;
    catalogo::TablaEnMemoria guias_;
};

} // namespace rez
