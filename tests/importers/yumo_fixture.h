// What the tests of the two guide-list XML sources (YUMO and trips) share: building source
// documents, copying the committed fixture files into a batch folder, writing the batch
// settings, recording guides in the courier database and finding guides in the collection.
#pragma once

#include "app/core/principal.h"
#include "importacion_fixture.h"
#include "importers/viajes.h"
#include "importers/yumo.h"
#include "util/InifilesX.h"
#include "util/text.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rez::test {

// One importer of the pair, with the placeholder id its batch sets and its "Destino" label.
struct FuenteGuias {
    const char* nombre;
    Importador importador;
    ClaseArchivo clase;
    const char* seccion;
    int Trabajo::*id_placeholder;
    int placeholder;
    const char* etiqueta;
};

inline const FuenteGuias kFuenteYumo{
    "yumo", &proceso_xml_yumo, ClaseArchivo::YUMO, "YUMO", &Trabajo::idManifYumo, 999999, "Yumo"};
inline const FuenteGuias kFuenteViajes{
    "viajes", &proceso_xml_viajes, ClaseArchivo::VIAJES, "VIAJES", &Trabajo::idManifViajes, 999998, "Viajes"};
inline const FuenteGuias kFuentes[] = {kFuenteYumo, kFuenteViajes};

using Campos = std::vector<std::pair<std::string, std::string>>;

// A guide element: the text elements in order, then any list elements written as they are.
inline std::string guia_xml(const Campos& campos, const std::string& listas = "") {
    std::string s = "<GUIA>";
    for (const auto& [nombre, valor] : campos)
        s += "<" + nombre + ">" + valor + "</" + nombre + ">";
    return s + listas + "</GUIA>";
}

inline std::string pago_xml(const std::string& emisor, const std::string& tipo, const std::string& digitos) {
    return "<Pago><EmisorTarjeta>" + emisor + "</EmisorTarjeta><TipoTarjeta>" + tipo +
           "</TipoTarjeta><UltimosDigitosTarjeta>" + digitos + "</UltimosDigitosTarjeta></Pago>";
}

inline std::string mercaderia_xml(const std::string& tipo, const std::string& descripcion) {
    return "<Mercaderia><TipoMercaderia>" + tipo + "</TipoMercaderia><DescripcionMercaderia>" + descripcion +
           "</DescripcionMercaderia></Mercaderia>";
}

// A whole source document around the children of GUIAS.
inline std::string documento_xml(const std::string& guias) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ENVIO><MANIFIESTO><GUIAS>" + guias +
           "</GUIAS></MANIFIESTO></ENVIO>\n";
}

class GuiasXmlTest : public ImportacionTest {
protected:
    // A fresh folder holding copies of the committed fixture files of `tipo` (yumo, viajes).
    std::string copio_fixtures(const std::string& tipo) {
        const std::string destino = carpeta("in_" + tipo);
        const std::string origen = source_path("tests/importers/fixtures/" + tipo);
        for (const auto& e : std::filesystem::directory_iterator(origen))
            std::filesystem::copy_file(e.path(), destino + "/" + e.path().filename().string());
        return destino;
    }

    // The kind's section of IMPORTACION.INI, as the operator would configure it.
    std::string configuro_lote(const FuenteGuias& f, const std::string& dir_in) {
        const std::string temp = carpeta(std::string("temp_") + f.nombre);
        set_ini("IMPORTACION.INI", f.seccion, "IN", dir_in);
        set_ini("IMPORTACION.INI", f.seccion, "TEMP", temp);
        set_ini("IMPORTACION.INI", f.seccion, "EXT", "xml");
        return temp;
    }

    // An entry manifest and a guide recorded on it, as an earlier run of the agency left them.
    void registro_guia(int id, const std::string& numero, double bultos, int id_manif = 50,
                       const std::string& numero_manif = "JR0001", int tipo_manif = 0) {
        if (count(db, "MANIFIESTOS", "id=" + std::to_string(id_manif)) == 0)
            exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha, tipo_manif) values (" +
                         std::to_string(id_manif) + ", '" + numero_manif + "', '20240305', " +
                         std::to_string(tipo_manif) + ")");
        exec(db,
             "insert into CONOCIMIENTOS (id, numero, manifiesto, Bultos, PesoBruto, nombrecons, ValorFOB, "
             "MonedaFOB, ValorFlete, MonedaFlete, estado) values (" +
                 std::to_string(id) + ", '" + numero + "', " + std::to_string(id_manif) + ", " +
                 FloatToStr(bultos) + ", 4, 'NOMBRE ANTERIOR', 80, 840, 12.5, 840, 9)");
    }

    // Runs one importer on one document written to a fresh folder, as its batch would.
    void importo(const FuenteGuias& f, const std::string& contenido,
                 const std::string& archivo = "guias.xml") {
        const std::string dir = carpeta(std::string("uno_") + f.nombre);
        escribo(dir, archivo, contenido);
        (*w).*(f.id_placeholder) = f.placeholder;
        f.importador(*w, dir, archivo);
    }

    ItemManif* entrada() const { return obj.ManifImp->Count() > 0 ? obj.ManifImp->getitem(0) : nullptr; }

    // The guide entries of that number under the single manifest entry, in collection order.
    std::vector<ItemConoc*> guias(const std::string& numero) const {
        std::vector<ItemConoc*> r;
        ItemManif* m = entrada();
        if (!m) return r;
        for (int i = 0; i < m->conocs->Count(); ++i)
            if (m->conocs->getitem(i)->conoc->numero == numero) r.push_back(m->conocs->getitem(i));
        return r;
    }

    // The one guide of that number; the test fails (by the exception) when there is not exactly one.
    conocImport& guia(const std::string& numero) const {
        auto g = guias(numero);
        if (g.size() != 1)
            throw std::runtime_error("guides numbered " + numero + ": " + std::to_string(g.size()));
        return *g[0]->conoc;
    }

    static std::vector<std::vector<std::string>> pagos_de(const conocImport& c) {
        std::vector<std::vector<std::string>> r;
        for (const pago& p : c.pagos)
            r.push_back({p.formaDePago, p.emisor, p.tarjeta, p.tipo_registro, std::to_string(p.estado)});
        return r;
    }

    static std::vector<std::vector<std::string>> mercaderias_de(const conocImport& c) {
        std::vector<std::vector<std::string>> r;
        for (const mercaderia& m : c.mercaderias)
            r.push_back({m.tipoDeMercaderia, m.descripcion, m.tipo_registro, std::to_string(m.estado)});
        return r;
    }
};

using Filas = std::vector<std::vector<std::string>>;
using Lista = std::vector<std::pair<std::string, std::string>>;

} // namespace rez::test
