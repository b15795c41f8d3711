// What the tests of the two spreadsheet sources share: batch folders holding copies of the
// committed workbooks, the batch settings, a guide recorded in the courier database with its
// goods and payments, the error box, and the process locale for the declared value.
#pragma once

#include "app/core/principal.h"
#include "dialogos_grabados.h"
#include "importacion_fixture.h"
#include "util/InifilesX.h"
#include "util/text.h"

#include <clocale>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace rez::test {

using Filas = std::vector<std::vector<std::string>>;

// Sets LC_NUMERIC for as long as it lives, then puts the previous one back.
class LocaleNumerico {
public:
    explicit LocaleNumerico(const char* nombre) : anterior_(std::setlocale(LC_NUMERIC, nullptr)) {
        ok_ = std::setlocale(LC_NUMERIC, nombre) != nullptr;
    }
    ~LocaleNumerico() { std::setlocale(LC_NUMERIC, anterior_.c_str()); }
    LocaleNumerico(const LocaleNumerico&) = delete;
    LocaleNumerico& operator=(const LocaleNumerico&) = delete;
    bool ok() const { return ok_; }

private:
    std::string anterior_;
    bool ok_ = false;
};

class PlanillaGuiasTest : public ImportacionTest {
protected:
    void SetUp() override {
        ImportacionTest::SetUp();
        set_dialogos(&dialogos);
    }
    void TearDown() override {
        set_dialogos(nullptr);
        ImportacionTest::TearDown();
    }

    static std::string fixture(const std::string& nombre) {
        return source_path("tests/importers/fixtures/planillas/" + nombre);
    }

    // A fresh folder holding copies of the named fixture workbooks.
    std::string copio(const std::string& nombre_carpeta, std::initializer_list<std::string> archivos) {
        const std::string dir = carpeta(nombre_carpeta);
        for (const std::string& a : archivos)
            std::filesystem::copy_file(fixture(a), dir + "/" + a);
        return dir;
    }

    // The kind's section of IMPORTACION.INI; gives the temporary folder.
    std::string configuro(const char* seccion, const std::string& dir_in, const char* extension) {
        const std::string temp = carpeta(std::string("temp_") + seccion);
        set_ini("IMPORTACION.INI", seccion, "IN", dir_in);
        set_ini("IMPORTACION.INI", seccion, "TEMP", temp);
        set_ini("IMPORTACION.INI", seccion, "EXT", extension);
        return temp;
    }

    // Guide 70 of manifest 50 ("UX1234"), with two goods lines and two payments.
    void registro_guia(const std::string& numero) {
        exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha, tipo_manif, estado) values "
                 "(50, 'UX1234', '20240311', 0, 3)");
        exec(db,
             "insert into CONOCIMIENTOS (id, manifiesto, numero, nombrecons, CodDocCons, NumeroCons, "
             "DireccionConsig, Numerado, estado, NumeroDNA, Pais, embarque, descarga, master, tipo_registro, "
             "NombreRemitente, DirRemitente, TelRemitente, DocumentoRemitente, PesoBruto, Bultos, "
             "Descripcion, TipoEnvio, MonedaFOB, ValorFOB, MonedaFlete, ValorFlete) values (70, 50, '" +
                 numero +
                 "', 'NOMBRE ANTERIOR', 3, '11111111', 'Dirección anterior 1', 1, 3, 4455, 840, 'US MIA', "
                 "'UY XXX', 'UX-77001234', 'M', 'GLOBAL SHOP INC', '1200 NW 78th Ave, Miami', '+1 305 555 "
                 "0142', "
                 "'65-1234567', 3.5, 5, 'ROPA Y CALZADO', 5, 978, 120.5, 840, 15.25)");
        exec(db,
             "insert into CONOC_MERCADERIAS values (70, 1, '0001', 'CAMPERA', 'M', 3, 1, 840, 1, 80.5, 1)");
        exec(db, "insert into CONOC_MERCADERIAS values (70, 2, '0002', 'ZAPATOS', 'A', 2, 0, 978, 2, 40, 2)");
        exec(db, "insert into CONOC_PAGOS values (70, 1, 'T', 'VISA', '1111', 'M', 3, 1)");
        exec(db, "insert into CONOC_PAGOS values (70, 2, 'T', 'MAST', '2222', 'A', 2, 0)");
    }

    // The guide of that number in the manifest entry, or none.
    conocImport* guia(ItemManif& m, const std::string& numero) {
        ItemConoc* c = m.conocs->doy_item(numero, 0);
        return c ? c->conoc.get() : nullptr;
    }

    std::vector<std::string> numeros(const ItemManif& m) {
        std::vector<std::string> v;
        for (int i = 0; i < m.conocs->Count(); ++i)
            v.push_back(m.conocs->getitem(i)->conoc->numero);
        return v;
    }

    static Filas pagos(const conocImport& g) {
        Filas v;
        for (int i = 0; i < g.pagos.Count(); ++i) {
            const pago& p = g.pagos.get_item(i);
            v.push_back({std::to_string(p.conocimiento), std::to_string(p.orden), p.formaDePago, p.emisor,
                         p.tarjeta, p.tipo_registro, std::to_string(p.estado), p.numerado ? "1" : "0"});
        }
        return v;
    }

    DialogosGrabados dialogos;
};

} // namespace rez::test
