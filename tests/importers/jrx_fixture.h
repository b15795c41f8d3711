// What the tests of the JRX movement files share: building movement documents, running the
// importer over a file, and reaching the manifests and guides it collected.
#pragma once

#include "arbitraje_servidor.h"
#include "importacion_fixture.h"
#include "importers/jrx.h"
#include "util/InifilesX.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace rez::test::jrx {

using Campos = std::vector<std::pair<std::string, std::string>>;

inline std::string elementos(const Campos& campos) {
    std::string s;
    for (const auto& [nombre, valor] : campos)
        s += "<" + nombre + ">" + valor + "</" + nombre + ">";
    return s;
}

// `base` with the value of `nombre` replaced (or added at the end).
inline Campos con(Campos base, const std::string& nombre, const std::string& valor) {
    for (auto& [n, v] : base)
        if (n == nombre) {
            v = valor;
            return base;
        }
    base.emplace_back(nombre, valor);
    return base;
}

// `base` without the element `nombre`.
inline Campos sin(Campos base, const std::string& nombre) {
    std::erase_if(base, [&](const auto& c) { return c.first == nombre; });
    return base;
}

// An inbound movement from Miami, as the carrier sends it.
inline Campos movimiento_entrada(const std::string& numero = "JR 1234") {
    return {{"MovementNumber", numero},      {"MovementDepartureDate", "2024/03/10 22:40:00"},
            {"ModeOfTransport", "4"},        {"MovementDestination", "MVD"},
            {"MovementOriginCountry", "US"}, {"MovementOrigin", "MIA"},
            {"ConsigneeCountryCode", "UY"},  {"ShipmentDestination", "MVD"}};
}

// An outbound movement to Sao Paulo.
inline Campos movimiento_salida(const std::string& numero = "UX 0501") {
    return {{"MovementNumber", numero},      {"MovementDepartureDate", "2024/03/12"},
            {"ModeOfTransport", "4"},        {"MovementDestination", "GRU"},
            {"MovementOriginCountry", "UY"}, {"MovementOrigin", "MVD"},
            {"ConsigneeCountryCode", "BR"},  {"ShipmentDestination", "GRU"}};
}

// An ordinary small purchase of 45 dollars from New York to Montevideo.
inline Campos guia(const std::string& numero) {
    return {{"AirwayBillNumber", numero},
            {"ProductCode", "WPX"},
            {"NumberOfPieces", "1"},
            {"ShipmentActualWeight", "2.5"},
            {"ShipmentWeight", "3"},
            {"ShipmentDeclaredValue", "45"},
            {"DeclaredValueCurrencyCode", "USD"},
            {"ShipmentOriginCountry", "US"},
            {"ShipmentOrigin", "NYC"},
            {"ConsigneeCountryCode", "UY"},
            {"ShipmentDestination", "MVD"},
            {"GoodsDescription", "ROPA"},
            {"ConsigneeName", "ANA PEREZ"},
            {"ConsigneeStreetName", "RIVERA 1234"},
            {"ConsigneePhoneNumber", "099123456"},
            {"ShipperName", "SHOP INC"},
            {"ShipperStreetName", "5TH AVE 100"},
            {"ShipperPhoneNumber", "12125550100"},
            {"ShipperIdentifier", "US-778899"}};
}

// A document shipment of the product "DOX".
inline Campos documento(const std::string& numero, const std::string& piezas, const std::string& peso_real,
                        const std::string& peso) {
    return con(con(con(con(guia(numero), "ProductCode", "DOX"), "NumberOfPieces", piezas),
                   "ShipmentActualWeight", peso_real),
               "ShipmentWeight", peso);
}

inline std::string movimiento(const Campos& c) {
    return "<Movement>" + elementos(c) + "</Movement>";
}
inline std::string hawb(const Campos& c) {
    return "<Hawb>" + elementos(c) + "</Hawb>";
}
inline std::string unidad(const std::vector<Campos>& guias) {
    std::string s = "<HandlingUnit><HandlingUnitNumber>HU</HandlingUnitNumber>";
    for (const Campos& g : guias)
        s += hawb(g);
    return s + "</HandlingUnit>";
}
inline std::string mawb(const std::string& numero, const std::vector<std::vector<Campos>>& unidades) {
    std::string s = "<Mawb><MawbNumber>" + numero + "</MawbNumber>";
    for (const auto& u : unidades)
        s += unidad(u);
    return s + "</Mawb>";
}
// A whole movement file around the root's children.
inline std::string archivo_jrx(const std::vector<std::string>& hijos) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JrxMovements>";
    for (const std::string& h : hijos)
        s += h;
    return s + "</JrxMovements>\n";
}

class JrxTest : public ImportacionTest {
protected:
    void SetUp() override {
        ImportacionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Nothing from the environment may route the rate requests elsewhere.
        for (const char* v : {"no_proxy", "NO_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        // A rate no test asked for fails at once instead of reaching out.
        sin_servicio_ = "http://127.0.0.1:" + std::to_string(puerto_cerrado());
        set_ini("", "CAMBIO", "URL", sin_servicio_);
        w->ref_doc = {"DOX=DOCUMENTOS", "WPX="};
        entrada_ = carpeta("jrx_entrada");
    }

    // Writes `contenido` as `nombre` and reads it with the importer.
    void proceso(const std::string& contenido, const std::string& nombre = "movimiento.xml") {
        escribo(entrada_, nombre, contenido);
        proceso_xml_jrx(*w, entrada_, nombre);
    }

    int manifiestos() const { return obj.ManifImp->Count(); }
    manifiesto& manif(int i = 0) { return *obj.ManifImp->getitem(i)->manif; }
    Conocs& conocs(int i = 0) { return *obj.ManifImp->getitem(i)->conocs; }
    conocImport& guia_n(int g, int m = 0) { return *conocs(m).getitem(g)->conoc; }
    std::vector<std::string> numeros(int m = 0) {
        std::vector<std::string> v;
        for (int i = 0; i < conocs(m).Count(); ++i)
            v.push_back(conocs(m).getitem(i)->conoc->numero);
        return v;
    }
    // A cached rate, as a download earlier in the run would have left it.
    void cambio_guardado(const std::string& moneda, double valor) {
        TCambio& c = w->cambios.add();
        c.moneda = moneda;
        c.valor = valor;
    }

    std::string entrada_;
    std::string sin_servicio_;
};

} // namespace rez::test::jrx
