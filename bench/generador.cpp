/*
 * Generates three kinds of synthetic source files, a JRX movement XML, a YUMO manifest XML and a
 * pre-alert workbook, each built in memory from the row index k, so the same n and m always give
 * the same bytes. Every field comes from small name tables or from arithmetic on k. Chosen rows
 * carry document shipments, repeated guide numbers or take-overs of recorded guides, whose numbers
 * come from registrada_yumo and registrada_prealerta and are spelled by numero_registrada. Each
 * text is written once at the end by escribo; the pre-alert rows first go to a tab-separated file
 * that a python3 script turns into the workbook.
 */
#include "generador.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace rez::bench {

namespace {

// Value tables read only through uno, which cycles through them by index; their lengths differ, so
// fields taken with the same index drift apart rather than repeating together.
const char* const kNombres[] = {"JUAN",      "MARIA",   "LAURA",  "JORGE",    "ANA",
                                "PABLO",     "LUCIA",   "DIEGO",  "SOFIA",    "MARTIN",
                                "VALENTINA", "NICOLAS", "CAMILA", "FEDERICO", "FLORENCIA"};
const char* const kApellidos[] = {"GOMEZ",    "MARTINEZ", "RODRIGUEZ", "FERNANDEZ", "LOPEZ",
                                  "GONZALEZ", "PEREZ",    "SILVA",     "PEREIRA",   "SOSA",
                                  "CASTRO",   "NUÑEZ",    "ACOSTA",    "MÉNDEZ",    "OLIVERA"};
const char* const kCalles[] = {"AV 18 DE JULIO", "BV ARTIGAS", "RAMBLA REPUBLICA DEL PERU",
                               "AV ITALIA",      "MISIONES",   "AV RIVERA",
                               "SAN JOSE",       "COLONIA",    "AV BRASIL"};
const char* const kArticulos[] = {"ZAPATILLAS Y MEDIAS",
                                  "AURICULARES",
                                  "LIBROS",
                                  "ROPA DE ABRIGO",
                                  "REPUESTOS DE BICICLETA",
                                  "JUGUETES",
                                  "COSMETICOS",
                                  "FUNDAS DE TELEFONO",
                                  "RELOJ",
                                  "ACCESORIOS DE COCINA"};
const char* const kRemitentes[] = {"SPORTS OUTLET INC", "AUDIO WORLD LLC",    "BOOK DEPOT",
                                   "GADGET WORLD INC",  "RUNNERS OUTLET LLC", "HOME GOODS CO"};
const char* const kOrigenes[] = {"NYC", "LAX", "MIA"};

// Picks lista[i mod K], with K taken from the array type; kOrigenes has K = 3, so i = 7 gives
// lista[1], "LAX". The index is converted to size_t before the modulo, so callers pass
// non-negative values.
template <std::size_t K> const char* uno(const char* const (&lista)[K], long long i) {
    return lista[static_cast<std::size_t>(i) % K];
}

std::string nombre(long long i) {
    // The surname is indexed by i / 7, so first name and surname advance at different rates, and
    // every index divisible by 9 gets two spaces between them. For i = 9: kNombres[9] "MARTIN",
    // two spaces, then kApellidos[1] "MARTINEZ".
    return std::string(uno(kNombres, i)) + (i % 9 == 0 ? "  " : " ") + uno(kApellidos, i / 7);
}

std::string direccion(long long i) {
    // House numbers run from 100 to 3999, and every fourth index adds an apartment from 101 to
    // 900; i = 4 gives "MISIONES 104 AP 105".
    return std::string(uno(kCalles, i)) + " " + std::to_string(100 + i % 3900) +
           (i % 4 == 0 ? " AP " + std::to_string(101 + i % 800) : "");
}

std::string con_ceros(const char* prefijo, long long i, int ancho) {
    char buf[64];
    // %0*lld pads i with zeros to at least ancho digits and never cuts a longer number;
    // con_ceros("H", 42, 9) gives "H000000042".
    std::snprintf(buf, sizeof buf, "%s%0*lld", prefijo, ancho, i);
    return buf;
}

std::string decimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

void escribo(const std::string& ruta, const std::string& texto) {
    // Binary mode writes each "\n" unchanged.
    std::ofstream out(ruta, std::ios::binary);
    out << texto;
    // A failed open leaves the stream failed, so the write does nothing, and this single check
    // turns either failure into an exception.
    if (!out) throw std::runtime_error("no se pudo escribir " + ruta);
}

} // namespace

std::string numero_registrada(long long i) {
    return con_ceros("H", i, 9);
}

// Guides are 1-based. i = 1, 51, 101... get manifest 999997 and i = 50, 100... get 999999; the
// rest fill ordinary manifests of 500 consecutive indices, so i = 2 gives 1 and i = 502 gives 1 +
// 501 / 500 = 2.
int manifiesto_registrada(long long i) {
    if (i % 50 == 0) return 999999;
    if (i % 50 == 1) return 999997;
    return static_cast<int>(1 + (i - 1) / 500);
}

// The j-th take-over is guide 50 * (j + 1), which manifiesto_registrada always places under
// 999999: j = 0 gives 50 and j = 1 gives 100. Past m the guide does not exist, and the 0 returned
// is tested as false by callers.
long long registrada_yumo(long long j, long long m) {
    const long long i = 50 * (j + 1);
    return i <= m ? i : 0;
}

// The same series shifted by one, so it always lands on a guide under 999997: j = 0 gives 51, and
// guide 1 is never named here.
long long registrada_prealerta(long long j, long long m) {
    const long long i = 50 * (j + 1) + 1;
    return i <= m ? i : 0;
}

// Movement and master indices come from scaling k by n, which spreads the n waybills evenly over 4
// movements of 5 masters each. With n of 0 the loop never runs and the file holds only the root
// element.
void escribo_jrx(const std::string& ruta, int n, long long m) {
    const int movimientos = 4;
    const int maestras = 5; // per movement
    std::string x;
    // Reserves roughly 1100 bytes per waybill so the string rarely reallocates while growing.
    x.reserve(static_cast<std::size_t>(n) * 1100);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JrxMovementFile>\n";
    std::string anterior; // last ordinary waybill, for the repeats
    // Both start at -1 so the first waybill always opens a movement and a master.
    int actual_mov = -1, actual_maestra = -1;
    for (int k = 0; k < n; ++k) {
        // For n = 100, mov is 0 for k = 0..24 and maestra changes every 5 waybills. Since maestra
        // is floor(5 * 4k / n), it changes whenever mov does, so a new movement only needs
        // checking inside the master branch.
        const int mov = static_cast<int>(static_cast<long long>(k) * movimientos / n);
        const int maestra = static_cast<int>(static_cast<long long>(k) * movimientos * maestras / n);
        if (maestra != actual_maestra) {
            // Closes the previous master's open handling unit and the master itself before the
            // next opens. The Movement element is closed at once, so masters follow it as siblings
            // rather than nested in it.
            if (actual_maestra >= 0) x += "    </HandlingUnit>\n  </Mawb>\n";
            if (mov != actual_mov) {
                actual_mov = mov;
                // Clearing the last waybill keeps a repeat from naming a waybill of an earlier
                // movement.
                anterior.clear();
                // The movement number is JR 1001 + mov, and the last digit of the departure day
                // follows mov, so the four movements differ.
                x += "  <Movement>\n    <MovementNumber>JR " + std::to_string(1001 + mov) +
                     "</MovementNumber>\n    <MovementDepartureDate>2024/03/1" + std::to_string(mov) +
                     " 22:40:00</MovementDepartureDate>\n    <ModeOfTransport>1</ModeOfTransport>\n"
                     "    <MovementOriginCountry>US</MovementOriginCountry>\n"
                     "    <MovementOrigin>MIA</MovementOrigin>\n"
                     "    <MovementDestination>MVD</MovementDestination>\n  </Movement>\n";
            }
            actual_maestra = maestra;
            // The master number is 45678000 + maestra padded to 8 digits, and the first handling
            // unit is named after the waybill index that opens it, e.g. "HU000000" for k = 0.
            x += "  <Mawb>\n    <MawbNumber>123-" + con_ceros("", 45678000 + maestra, 8) +
                 "</MawbNumber>\n    <HandlingUnit>\n      <HandlingUnitNumber>HU" + con_ceros("", k, 6) +
                 "</HandlingUnitNumber>\n";
        } else if (k % 25 == 0) {
            // Every 25th waybill starts a new handling unit inside the current master, unless it
            // just opened a new master above. For n = 1000, k = 25 opens HU000025 inside master 0
            // and k = 50 opens master 1.
            x += "    </HandlingUnit>\n    <HandlingUnit>\n      <HandlingUnitNumber>HU" +
                 con_ceros("", k, 6) + "</HandlingUnitNumber>\n";
        }
        std::string numero, producto = "WPX";
        bool repetida = false;
        // Branch order decides which rule wins: documents (k % 20 == 7) come first, then repeats
        // (k % 33 == 5), then take-overs. So k = 500, which meets both the repeat and the
        // take-over test, becomes a repeat. k = 5 repeats "J000000004", the number of k = 4.
        if (k % 20 == 7) {
            numero = con_ceros("D", k, 9);
            producto = "DOX";
        } else if (k % 33 == 5 && !anterior.empty()) {
            numero = anterior;
            repetida = true;
        } else if (k % 20 == 0 && registrada_yumo(k / 20, m)) {
            numero = numero_registrada(registrada_yumo(k / 20, m));
        } else if (k % 20 == 10 && registrada_prealerta(k / 20, m)) {
            numero = numero_registrada(registrada_prealerta(k / 20, m));
        } else {
            numero = con_ceros("J", k, 9);
        }
        // Only WPX numbers that are not repeats themselves become the number to repeat, so
        // document numbers are never repeated but take-over numbers can be.
        if (producto == "WPX" && !repetida) anterior = numero;
        // k % 20 == 9 implies k % 10 == 9, so EUR and BRL rows never overlap; k = 3 is EUR and k =
        // 9 is BRL.
        const char* moneda = k % 10 == 3 ? "EUR" : k % 20 == 9 ? "BRL" : "USD";
        // Document shipments declare 0. Others get 15 + (k * 37) % 480 plus cents from k % 100, so
        // k = 3 gives 15 + 111 + 0.03 = 126.03.
        const double valor = producto == "DOX" ? 0 : 15 + (k * 37) % 480 + (k % 100) / 100.0;
        // A repeated waybill declares "1/2" pieces, and every fifth waybill has an actual weight
        // of "0".
        x += "      <Hawb>\n        <AirwayBillNumber>" + numero +
             "</AirwayBillNumber>\n        <ProductCode>" + producto +
             "</ProductCode>\n        <NumberOfPieces>" + (repetida ? "1/2" : std::to_string(1 + k % 3)) +
             "</NumberOfPieces>\n        <ShipmentActualWeight>" +
             (k % 5 == 0 ? "0" : decimal(0.3 + (k % 70) / 10.0)) +
             "</ShipmentActualWeight>\n        <ShipmentWeight>" + decimal(0.5 + (k % 80) / 10.0) +
             "</ShipmentWeight>\n        <ShipmentDeclaredValue>" + decimal(valor) +
             "</ShipmentDeclaredValue>\n";
        // DOX shipments carry no currency element at all.
        if (producto == "WPX")
            x += "        <DeclaredValueCurrencyCode>" + std::string(moneda) +
                 "</DeclaredValueCurrencyCode>\n";
        // Document shipments are described as DOCUMENTOS. The consignee phone is 09 followed by
        // 1000000 + k % 8999999, which always has 7 digits.
        x += "        <ShipmentOriginCountry>US</ShipmentOriginCountry>\n        <ShipmentOrigin>" +
             std::string(uno(kOrigenes, k)) +
             "</ShipmentOrigin>\n        <ConsigneeCountryCode>UY</ConsigneeCountryCode>\n"
             "        <ShipmentDestination>MVD</ShipmentDestination>\n        <GoodsDescription>" +
             (producto == "DOX" ? std::string("DOCUMENTOS") : uno(kArticulos, k)) +
             "</GoodsDescription>\n        <ConsigneeName>" + nombre(k) +
             "</ConsigneeName>\n        <ConsigneeStreetName>" + direccion(k) +
             "</ConsigneeStreetName>\n        <ConsigneePhoneNumber>09" +
             con_ceros("", 1000000 + k % 8999999, 7) + "</ConsigneePhoneNumber>\n        <ShipperName>" +
             uno(kRemitentes, k) + "</ShipperName>\n        <ShipperStreetName>5TH AVE " +
             std::to_string(k % 900) + "</ShipperStreetName>\n        <ShipperPhoneNumber>1212555" +
             con_ceros("", k % 10000, 4) + "</ShipperPhoneNumber>\n        <ShipperIdentifier>US-" +
             con_ceros("", k % 999999, 6) + "</ShipperIdentifier>\n      </Hawb>\n";
    }
    // Closes the last open handling unit and master; with no waybills none was opened, hence the
    // check.
    if (actual_maestra >= 0) x += "    </HandlingUnit>\n  </Mawb>\n";
    x += "</JrxMovementFile>\n";
    escribo(ruta, x);
}

// Each guide is a GUIA inside a single manifest, with no grouping; every field is derived from k
// as in escribo_jrx.
void escribo_yumo(const std::string& ruta, int n, long long m) {
    std::string x;
    x.reserve(static_cast<std::size_t>(n) * 1500);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<YUMO>\n  <CABEZAL>\n    <FECHA>2024-03-11</FECHA>\n"
         "  </CABEZAL>\n  <MANIFIESTO>\n    <GUIAS>\n";
    // Cycled by k, so only k % 4 == 1 is type F.
    const char* const tipos[] = {"C", "F", "C", "C"};
    const char* const emisores[] = {"VISA", "OCA", "MASTER"};
    for (int k = 0; k < n; ++k) {
        std::string numero;
        // k = 17, 57, 97... repeat the previous row's number. k - 1 is then 16 modulo 40, never a
        // take-over row, so the repeat is always an ordinary Y number, e.g. "Y000000016" for k =
        // 17. Take-overs first try the series offset by 1000000, which exists only when m reaches
        // 50 * 1000001 = 50000050. Otherwise they fall back to guides 50, 100..., the same ones
        // escribo_jrx names.
        if (k % 40 == 17 && k > 0)
            numero = con_ceros("Y", k - 1, 9); // the same guide again: its detail adds up
        else if (k % 20 == 0 && registrada_yumo(1000000 + k / 20, m))
            numero = numero_registrada(registrada_yumo(1000000 + k / 20, m));
        else if (k % 20 == 0 && registrada_yumo(k / 20, m))
            numero = numero_registrada(registrada_yumo(k / 20, m));
        else
            numero = con_ceros("Y", k, 9);
        // PESO_BRUTO uses a decimal comma with an unpadded fraction, so k = 5 gives "5,5"; every
        // guide with k % 4 == 0 lists a second goods entry.
        x += "      <GUIA>\n        <CONOCIMIENTO_MASTER>" + numero +
             "</CONOCIMIENTO_MASTER>\n        <BULTOS>" + std::to_string(1 + k % 3) +
             "</BULTOS>\n        <PESO_BRUTO>" + std::to_string(k % 12) + "," + std::to_string(k % 100) +
             "</PESO_BRUTO>\n        <EMBARQUE>MIAMI</EMBARQUE>\n"
             "        <PAIS_PROCEDENCIA>" +
             (k % 3 == 0 ? "CN" : "US") + "</PAIS_PROCEDENCIA>\n        <DESCRIPCION>" + uno(kArticulos, k) +
             "</DESCRIPCION>\n        <TIPO_ENVIO>" + uno(tipos, k) +
             "</TIPO_ENVIO>\n        <DESCARGA>UY MVD</DESCARGA>\n        <CONSIGNATARIO>" + nombre(k + 3) +
             "</CONSIGNATARIO>\n        <DIRECCION_CONSIGNATARIO>" + direccion(k + 5) +
             "</DIRECCION_CONSIGNATARIO>\n        <NRO_DOC_CONSIGNATARIO_REMITENTE>" +
             std::to_string(1 + k % 6) + "." + con_ceros("", k % 1000, 3) + "." +
             con_ceros("", (k * 7) % 1000, 3) + "-" + std::to_string(k % 10) +
             "</NRO_DOC_CONSIGNATARIO_REMITENTE>\n        <TELEFONO_CONSIGNATARIO>09" +
             con_ceros("", 1000000 + k % 8999999, 7) +
             "</TELEFONO_CONSIGNATARIO>\n        <MAIL_COMPRADOR>cliente" + std::to_string(k) +
             "@example.com</MAIL_COMPRADOR>\n        <FECHA_NAC>19" + std::to_string(50 + k % 50) + "-0" +
             std::to_string(1 + k % 9) + "-1" + std::to_string(k % 10) + "</FECHA_NAC>\n        <REMITENTE>" +
             uno(kRemitentes, k) +
             "</REMITENTE>\n        <DIRECCION_REMITENTE>8200 NW 41ST ST DORAL FL</DIRECCION_REMITENTE>\n"
             "        <TELEFONO_REMITENTE>305555" +
             con_ceros("", k % 10000, 4) + "</TELEFONO_REMITENTE>\n        <COMPRA_U_OBSEQUIO>" +
             (k % 11 == 0 ? "O" : "C") +
             "</COMPRA_U_OBSEQUIO>\n        <Pagos>\n          <Pago>\n"
             "            <EmisorTarjeta>" +
             uno(emisores, k) +
             "</EmisorTarjeta>\n            <TipoTarjeta>CREDITO</TipoTarjeta>\n"
             "            <UltimosDigitosTarjeta>" +
             con_ceros("", (k * 13) % 10000, 4) +
             "</UltimosDigitosTarjeta>\n          </Pago>\n        </Pagos>\n"
             "        <Mercaderias>\n          <Mercaderia>\n            <TipoMercaderia>" +
             std::to_string(60 + k % 30) + "</TipoMercaderia>\n            <DescripcionMercaderia>" +
             uno(kArticulos, k) + "</DescripcionMercaderia>\n          </Mercaderia>\n" +
             (k % 4 == 0 ? "          <Mercaderia>\n            <TipoMercaderia>85</TipoMercaderia>\n"
                           "            <DescripcionMercaderia>ACCESORIOS</DescripcionMercaderia>\n"
                           "          </Mercaderia>\n"
                         : "") +
             "        </Mercaderias>\n      </GUIA>\n";
    }
    x += "    </GUIAS>\n  </MANIFIESTO>\n</YUMO>\n";
    escribo(ruta, x);
}

// Writes the rows as tab-separated text to ruta with ".csv" appended, then runs python3 on
// bench/planilla.py with that file and ruta, and waits for it to finish.
void escribo_prealerta(const std::string& ruta, int n, long long m) {
    const std::string csv = ruta + ".csv";
    std::string t = "Guia\tNombre\tNacimiento\tDocumento\tTarjeta\tEmisor\tTelefono\tCorreo\n";
    const char* const emisores[] = {"VISA", "OCA", "MASTERCARD"};
    for (int k = 0; k < n; ++k) {
        std::string numero;
        // Take-overs follow escribo_yumo's pattern on the registrada_prealerta series. Each names
        // guide 50 * (1000001 + k / 20) + 1 when m reaches it, else 50 * (k / 20 + 1) + 1, so k =
        // 0 names guide 51 when m is at least 51.
        if (k % 20 == 0 && registrada_prealerta(1000000 + k / 20, m))
            numero = numero_registrada(registrada_prealerta(1000000 + k / 20, m));
        else if (k % 20 == 0 && registrada_prealerta(k / 20, m))
            numero = numero_registrada(registrada_prealerta(k / 20, m));
        else if (k % 50 == 31)
            numero = con_ceros("P", k - 1, 9); // a row naming the guide of the row before
        else
            numero = con_ceros("P", k, 9);
        // Columns follow the header line; nombre is offset by 11, so a row's name differs from the
        // name the other files give the same k.
        t += numero + "\t" + nombre(k + 11) + "\t19" + std::to_string(50 + k % 50) + "-0" +
             std::to_string(1 + k % 9) + "-2" + std::to_string(k % 8) + "\t" + std::to_string(1 + k % 6) +
             "." + con_ceros("", k % 1000, 3) + "." + con_ceros("", (k * 3) % 1000, 3) + "-" +
             std::to_string(k % 10) + "\t" + con_ceros("", (k * 17) % 10000, 4) + "\t" + uno(emisores, k) +
             "\t09" + con_ceros("", 1000000 + k % 8999999, 7) + "\tcomprador" + std::to_string(k) +
             "@example.com\n";
    }
    escribo(csv, t);
    const std::string script = std::string(REZ_SOURCE_DIR) + "/bench/planilla.py";
    // The child replaces itself with python3 through execl, whose argument list must end with a
    // null pointer.
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/usr/bin/python3", "python3", script.c_str(), csv.c_str(), ruta.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the atexit handlers and the stdio buffers
        // copied from the parent, and status 127 makes the parent throw.
        _exit(127);
    }
    int estado = 0;
    // A failed fork, a failed wait, a child ended by a signal or a non-zero exit status all throw,
    // and the CSV is then left in place.
    if (pid < 0 || waitpid(pid, &estado, 0) < 0 || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        throw std::runtime_error("python3-xlsxwriter no pudo escribir " + ruta);
    // The intermediate CSV is removed only after the workbook was written.
    unlink(csv.c_str());
}

} // namespace rez::bench
