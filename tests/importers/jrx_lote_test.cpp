// The JRX batch from the settings file to the courier database: committed movement files read
// by the batch, the rate service on the loopback, and the save run's rows.
#include "jrx_fixture.h"

#include "app/core/principal.h"
#include "util/text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace rez;
using namespace rez::test;
using namespace rez::test::jrx;

namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;
using Filas = std::vector<std::vector<std::string>>;
using Lista = std::vector<std::pair<std::string, std::string>>;

class JrxLoteTest : public JrxTest {
protected:
    // A fresh input folder holding copies of the files of `origen` (relative to the sources).
    std::string copio(const std::string& origen, const std::string& nombre) {
        // Creates the fresh destination folder, then copies every entry of `origen` flat into it;
        // copy_file handles only regular files and fails if a name already exists, so `origen`
        // must hold plain files only.
        const std::string destino = carpeta(nombre);
        for (const auto& e : fs::directory_iterator(source_path(origen)))
            fs::copy_file(e.path(), destino + "/" + e.path().filename().string());
        return destino;
    }

    // The JRX section of IMPORTACION.INI as the operator sets it; the temporary folder it names.
    std::string configuro(const std::string& dir_in) {
        // The temporary folder is made before the settings name it; the batch's Pendientes,
        // Procesados and Rechazados subfolders are later looked for beneath it. EXT "xml" is what
        // keeps a .txt file of the input folder out of the batch.
        const std::string temp = carpeta("jrx_temp");
        set_ini("IMPORTACION.INI", "JRX", "IN", dir_in);
        set_ini("IMPORTACION.INI", "JRX", "TEMP", temp);
        set_ini("IMPORTACION.INI", "JRX", "EXT", "xml");
        return temp;
    }

    // The reference-document list as start-up loads it: every line in upper case.
    static std::vector<std::string> ref_documentos() {
        std::vector<std::string> lineas;
        std::ifstream in(source_path("samples/ref_documentos.txt"));
        std::string l;
        // A missing sample file gives no lines and so an empty list, with no error.
        while (std::getline(in, l))
            lineas.push_back(UpperCase(l));
        return lineas;
    }

    // File names of `dir`, sorted so that comparisons with expected lists do not depend on the
    // directory's own order, which is unspecified.
    static std::vector<std::string> archivos_en(const std::string& dir) {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir))
            // Hidden files (a kind's lock) are no source files.
            if (e.is_regular_file() && e.path().filename().string()[0] != '.')
                v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
};

// Runs the whole path twice over the same Principal: lote reads and files the movements without
// writing, then importar_guias saves them and writes the rows.
TEST_P(JrxLoteTest, DelArchivoALaBaseDeDatos) {
    // Registrations of other sources waiting for their movement: a YUMO guide with two payments
    // and a goods line, and one guide that both the trips and the pre-alert sources recorded.
    exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero, nombrecons, CodDocCons, NumeroCons, "
             "DireccionConsig, TelefonoCons, MailConsig, fechaNacimientoCons, PesoBruto, Bultos, ValorFOB, "
             "MonedaFOB, estado) values (50, 999999, '1001', 'ANA YUMO', 2, '41234567', 'CALLE YUMO 1', "
             "'098765432', 'ana@correo.uy', '19850704', 4.2, 1, 45, 840, 9)");
    // Two payments of registration 50, stored with tipo_registro 'M' and estado 0; after the save
    // they must read 'A' and 9.
    exec(db, "insert into CONOC_PAGOS values (50, 1, 'C', 'VISA', '4321', 'M', 0, 0)");
    exec(db, "insert into CONOC_PAGOS values (50, 2, 'D', 'MAST', '8765', 'M', 0, 0)");
    exec(
        db,
        "insert into CONOC_MERCADERIAS (idCono, orden, IdMercaderia, descripcion, tipo_registro, estado, "
        "numerado, moneda, uc, valor, cantidad) values (50, 1, '0001', 'ZAPATOS', 'M', 0, 0, 840, 1, 45, 1)");
    // Registration 60 and registration 61 both carry number 3001 under different manifests; only
    // 60 is expected to be taken over, and 61 keeps manifest 999997.
    exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero, nombrecons, CodDocCons, NumeroCons, "
             "DireccionConsig, PesoBruto, estado) values (60, 999998, '3001', 'LUIS VIAJES', 2, '39876543', "
             "'CALLE VIAJES 2', 1.9, 9)");
    exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero, nombrecons, estado) values (61, 999997, "
             "'3001', 'LUIS PREALERTA', 9)");

    // Loopback rate service answering every request with rate 1.0852; the batch must ask it just
    // once.
    ServidorHttp servicio(respuesta_http(200, "<?xml version=\"1.0\"?><arbitraje>1.0852</arbitraje>"));
    // An empty file name puts the CAMBIO URL among the settings the rate lookup reads, so it
    // points at the loopback server.
    set_ini("", "CAMBIO", "URL", servicio.base());
    const std::string dir = copio("tests/importers/fixtures/jrx/lote", "jrx_lote_in");
    const std::string temp = configuro(dir);
    // Only the JRX kind is mapped, to proceso_xml_jrx, so lote(JRX) has exactly one reader to
    // call.
    Principal p(db, obj, pantalla, {{ClaseArchivo::JRX, &proceso_xml_jrx}});
    // The reference-document list must be in place before lote, since the reader consults it while
    // classifying entries.
    p.trabajo().ref_doc = ref_documentos();

    // The cut-off file is refused and the batch says so; the others are read.
    EXPECT_FALSE(p.lote(ClaseArchivo::JRX));
    // The rate request is the service base plus the path and the currency query for EUR.
    const std::string direccion = servicio.base() + "/ws/tipocamb.exe/arb?moneda=EUR";
    // "Se encontraron 5" counts only the .xml files, not notas.txt. In a_entrada_mia.xml only
    // three guides are named, yet "Se procesaron 5": the other two are the JRXD documents that
    // only show up in the save log.
    const Log log_lote{"Buscando archivos en " + dir,
                       "Se encontraron 5 de archivos",
                       "Procesando archivo: a_entrada_mia.xml",
                       "Cargando datos del manifiesto",
                       "Cargando las guias",
                       "1001",
                       "1002",
                       "Moneda diferente de 'USD' intentaremos obtener el arbitraje de 'EUR'",
                       "Conectando: " + direccion,
                       "Tipo de cambio descargado correctamente",
                       "1003",
                       "Cargando las guias",
                       "Se procesaron 5",
                       "Procesando archivo: b_salida_gru.xml",
                       "Cargando datos del manifiesto",
                       "Cargando las guias",
                       "2001",
                       "2002",
                       "Se procesaron 2",
                       "Procesando archivo: c_aa0989.xml",
                       "Cargando datos del manifiesto",
                       "Cargando las guias",
                       "3001",
                       "3002",
                       "Se procesaron 2",
                       "Procesando archivo: d_sin_movimientos.xml",
                       "Se procesaron 0",
                       "Procesando archivo: e_cortado.xml",
                       "Error al leer el XML",
                       "Archivo rechazado: e_cortado.xml: Error al leer el XML (linea 12, columna 1)"};
    EXPECT_EQ(pantalla.log, log_lote);
    // The list shows the seven guides with an empty second field; the two JRXD documents never
    // appear in it.
    EXPECT_EQ(pantalla.lista, (Lista{{"1001", ""},
                                     {"1002", ""},
                                     {"1003", ""},
                                     {"2001", ""},
                                     {"2002", ""},
                                     {"3001", ""},
                                     {"3002", ""}}));
    // One request in total: the rate is fetched once, when the first non-USD guide appears.
    EXPECT_EQ(servicio.pedidos().size(), 1u);
    // Files with guides wait for them; the one without is done, the unreadable one refused; the
    // file of another extension stays.
    EXPECT_EQ(archivos_en(temp + "/Pendientes/jrx"),
              (Log{"a_entrada_mia.xml", "b_salida_gru.xml", "c_aa0989.xml"}));
    // A file with no movements goes straight to Procesados with a .pro suffix, while files with
    // guides wait in Pendientes/jrx until the save.
    EXPECT_EQ(archivos_en(temp + "/Procesados"), (Log{"d_sin_movimientos.xml.pro"}));
    EXPECT_EQ(archivos_en(temp + "/Rechazados"), (Log{"e_cortado.xml"}));
    // Every .xml file has left the input folder; only the file of the other extension remains.
    EXPECT_EQ(archivos_en(dir), (Log{"notas.txt"}));
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), 3); // nothing written before the save run

    // The save walks the pending files, writes their manifests and guides, and moves each file to
    // Procesados.
    ASSERT_TRUE(p.importar_guias());
    EXPECT_EQ(archivos_en(temp + "/Procesados"), (Log{"a_entrada_mia.xml.pro", "b_salida_gru.xml.pro",
                                                      "c_aa0989.xml.pro", "d_sin_movimientos.xml.pro"}));
    // The save log is the batch log followed by one line per guide or document in saving order,
    // where each JRXD document follows its file's guides (1001, 1002, then the first document,
    // then 1003), then "Proceso finalizado".
    Log log_total = log_lote;
    for (const char* g :
         {"1001", "1002", "JRXD123-45678901", "1003", "JRXD123-99999999", "2001", "2002", "3001", "3002"})
        log_total.push_back(std::string("Guia: ") + g + " ingresada correctamente");
    log_total.push_back("Proceso finalizado");
    EXPECT_EQ(pantalla.log, log_total);

    // One manifest per movement file, ordered by number.
    EXPECT_EQ(rows(db, "select numero_manif, fecha, tipo_manif, partida, destino, transportista, numerado, "
                       "operacion, estado, tipo_transporte from MANIFIESTOS order by numero_manif"),
              (Filas{{"AA0989", "20240311", "0", "US MIA", "UY MVD", "210987650012", "1", "A", "2", "1"},
                     {"JR1234", "20240310", "0", "US MIA", "UY MVD", "214455660018", "1", "A", "2", "1"},
                     {"UX0501", "20240312", "1", "UY MVD", "AR BUE", "217788990015", "1", "A", "2", "1"}}));

    // 1002 is stored with currency 840 and value 217.04, which is 1.0852 × 200. The JRXD documents
    // take their master from their own number and have empty embarque and descarga.
    EXPECT_EQ(
        rows(db,
             "select c.numero, m.numero_manif, c.master, c.embarque, c.descarga, c.Pais, c.TipoEnvio, "
             "c.MonedaFOB, c.ValorFOB, c.Bultos, c.PesoBruto, c.nombrecons, c.DireccionConsig, c.TipoBulto, "
             "c.estado from CONOCIMIENTOS c join MANIFIESTOS m on m.id = c.manifiesto order by c.numero"),
        // The registrations taken over keep what the Hawb does not carry, such as their package kind
        // (none was recorded for them: it stays NULL).
        (Filas{{"1001", "JR1234", "123-45678901", "US MIA", "UY MVD", "840", "2", "840", "45", "2", "4.2",
                "ANA YUMO", "CALLE YUMO 1", "<null>", "9"},
               {"1002", "JR1234", "123-45678901", "US MIA", "UY MVD", "724", "4", "840", "217.04", "1", "1.2",
                "MARIA  ROSA SILVA", "COLONIA 1500 AP 3", "PCS", "9"},
               {"1003", "JR1234", "123-45678901", "US MIA", "UY MVD", "156", "3", "0", "150", "3", "4.75",
                "PEDRO DIAZ", "MVD", "PCS", "9"},
               {"2001", "UX0501", "555-00000001", "UY MVD", "BR GRU", "76", "12", "840", "80", "1", "0.8",
                "TEXTIL PAULISTA LTDA", "AV PAULISTA 900", "PCS", "9"},
               {"2002", "UX0501", "555-00000001", "UY MVD", "AR BUE", "32", "12", "840", "300", "2", "3.1",
                "TALLER PORTENO SRL", "CORRIENTES 3000", "PCS", "9"},
               {"3001", "AA0989", "777-00000001", "US MIA", "UY MVD", "840", "2", "840", "60", "1", "1.9",
                "LUIS VIAJES", "CALLE VIAJES 2", "<null>", "9"},
               {"3002", "AA0989", "777-00000001", "US MIA", "UY MVD", "840", "2", "840", "20", "1", "0.7",
                "LUCIA FERNANDEZ", "BULEVAR ARTIGAS 44", "PCS", "9"},
               {"JRXD123-45678901", "JR1234", "123-45678901", "", "", "0", "1", "0", "0", "3", "2",
                "JRX URUGUAY", "AV COSTANERA 5150 BIS", "SAK", "9"},
               {"JRXD123-99999999", "JR1234", "123-99999999", "", "", "0", "1", "0", "0", "1", "0.3",
                "JRX URUGUAY", "AV COSTANERA 5150 BIS", "SAK", "9"}}));

    // The registrations taken over keep their keys and move to the real manifests, with the
    // YUMO guide's consignee data, payments and goods; the pre-alert one stays where it was.
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), 10);
    // Manifest ids are read back so the moved registrations can be compared with them.
    const std::string jr = value(db, "select id from MANIFIESTOS where numero_manif='JR1234'");
    const std::string aa = value(db, "select id from MANIFIESTOS where numero_manif='AA0989'");
    // 1001 keeps id 50 and its own consignee document, phone, mail and birth date, which the file
    // does not overwrite.
    EXPECT_EQ(rows(db, "select id, manifiesto, CodDocCons, NumeroCons, TelefonoCons, MailConsig, "
                       "fechaNacimientoCons from CONOCIMIENTOS where numero='1001'"),
              (Filas{{"50", jr, "2", "41234567", "098765432", "ana@correo.uy", "19850704"}}));
    // The payments stay under id 50 but change from 'M' and 0 to 'A' and 9.
    EXPECT_EQ(rows(db, "select orden, formaPago, emisor, tarjeta, tipo_registro, estado from CONOC_PAGOS "
                       "where idCono=50 order by orden"),
              (Filas{{"1", "C", "VISA", "4321", "A", "9"}, {"2", "D", "MAST", "8765", "A", "9"}}));
    EXPECT_EQ(rows(db,
                   "select orden, IdMercaderia, descripcion, tipo_registro, estado from CONOC_MERCADERIAS "
                   "where idCono=50"),
              (Filas{{"1", "0001", "ZAPATOS", "A", "9"}}));
    // Registration 60 was taken over into AA0989; 61, with the same number, still points at
    // 999997. Count check: 3 rows before, 9 entries saved, 2 of them reusing ids 50 and 60, gives
    // 3 + 7 = 10.
    EXPECT_EQ(
        rows(db, "select id, manifiesto, nombrecons from CONOCIMIENTOS where numero='3001' order by id"),
        (Filas{{"60", aa, "LUIS VIAJES"}, {"61", "999997", "LUIS PREALERTA"}}));
    // No payments were added; only the two existing ones were updated.
    EXPECT_EQ(count(db, "CONOC_PAGOS"), 2);
}

// Runs every sample file through lote and then the save, checking only totals and not the rows
// themselves.
TEST_P(JrxLoteTest, LosEjemplosSeLeenSinErrores) {
    ServidorHttp servicio(respuesta_http(200, "<arbitraje>1.08</arbitraje>"));
    set_ini("", "CAMBIO", "URL", servicio.base());
    const std::string dir = copio("samples/jrx", "jrx_ejemplos_in");
    configuro(dir);
    Principal p(db, obj, pantalla, {{ClaseArchivo::JRX, &proceso_xml_jrx}});
    p.trabajo().ref_doc = ref_documentos();
    // Any rejected sample would make lote return false.
    ASSERT_TRUE(p.lote(ClaseArchivo::JRX));
    const Log& log = pantalla.log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "Error al leer el XML"), 0);
    // Across all samples the rate is downloaded exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Tipo de cambio descargado correctamente"), 1);
    ASSERT_GE(obj.ManifImp->Count(), 2);
    int guias = 0, documentos = 0;
    for (int i = 0; i < obj.ManifImp->Count(); ++i)
        for (int j = 0; j < obj.ManifImp->getitem(i)->conocs->Count(); ++j) {
            ++guias;
            // A guide whose number starts with "JRXD" counts as a document; the bool adds 0 or 1.
            documentos += obj.ManifImp->getitem(i)->conocs->getitem(j)->conoc->numero.starts_with("JRXD");
        }
    EXPECT_GE(documentos, 1);
    // Guides minus documents must equal the on-screen list, since documents are never listed.
    EXPECT_EQ(static_cast<std::size_t>(guias - documentos), pantalla.lista.size());
    ASSERT_TRUE(p.importar_guias());
    // With no registrations beforehand, each collected guide and document becomes one row.
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), guias);
}

// The TEST_P cases above run through the parameters this macro sets up.
REZ_ON_BOTH_ENGINES(JrxLoteTest);

} // namespace
