/*
 * Test helpers for one guide and its lines. registro_guia_completa inserts a guide into
 * CONOCIMIENTOS with every column set to fixed values, plus one line in each related table. The
 * read helpers return those rows as text, so a test can compare them after an import. fila_guia
 * reads the columns named in kColumnas, in that order, into a map keyed by column name. The other
 * helpers return ordered rows, so results compare the same way every time.
 */
#include "guia_registrada.h"

#include "courier_db.h"

namespace rez::test {

namespace {

// Same columns as the insert in registro_guia_completa; fila_guia relies on the k-th selected
// value matching kColumnas[k].
const char* const kColumnas[] = {"id",
                                 "manifiesto",
                                 "numero",
                                 "nombrecons",
                                 "CodDocCons",
                                 "NumeroCons",
                                 "DireccionConsig",
                                 "TelefonoCons",
                                 "MailConsig",
                                 "Numerado",
                                 "estado",
                                 "NumeroDNA",
                                 "Pais",
                                 "embarque",
                                 "descarga",
                                 "master",
                                 "operacion",
                                 "tipo_registro",
                                 "NombreRemitente",
                                 "DirRemitente",
                                 "TelRemitente",
                                 "opera",
                                 "PesoBruto",
                                 "TipoBulto",
                                 "Bultos",
                                 "Descripcion",
                                 "sust_peli",
                                 "dnamaster",
                                 "MonedaFOB",
                                 "ValorFOB",
                                 "MonedaFlete",
                                 "TipoEnvio",
                                 "ValorFlete",
                                 "obsequio",
                                 "noexpresa",
                                 "pagoConfirmado",
                                 "MailAgente",
                                 "TipoDocRemitente",
                                 "DocumentoRemitente",
                                 "fechaNacimientoCons",
                                 "validoFecha",
                                 "cantEncomiendas",
                                 "padre"};

} // namespace

void registro_guia_completa(DBConn& db, int id, const std::string& numero, int manifiesto) {
    // The same id links the guide to its line in every related table.
    const std::string i = std::to_string(id);
    // Text values carry ANTERIOR, which sets them apart from imported data. numero goes between
    // quotes as given, and manifiesto is pasted as a number.
    exec(db,
         "insert into CONOCIMIENTOS (id, manifiesto, numero, nombrecons, CodDocCons, NumeroCons, "
         "DireccionConsig, TelefonoCons, MailConsig, Numerado, estado, NumeroDNA, Pais, embarque, descarga, "
         "master, operacion, tipo_registro, NombreRemitente, DirRemitente, TelRemitente, opera, PesoBruto, "
         "TipoBulto, Bultos, Descripcion, sust_peli, dnamaster, MonedaFOB, ValorFOB, MonedaFlete, TipoEnvio, "
         "ValorFlete, obsequio, noexpresa, pagoConfirmado, MailAgente, TipoDocRemitente, "
         "DocumentoRemitente, fechaNacimientoCons, validoFecha, cantEncomiendas, padre) values (" +
             i + ", " + std::to_string(manifiesto) + ", '" + numero +
             "', 'NOMBRE ANTERIOR', 3, '11111111', 'CALLE ANTERIOR 1', '099000111', "
             "'anterior@correo.uy', 1, 3, 4321, 840, 'US MIA', 'UY XXX', 'M-ANTERIOR', 'OP1', 'M', "
             "'REMITENTE ANTERIOR', 'DIR REMITENTE', 'TEL REMITENTE', 7, 3.5, 'SAK', 2, "
             "'DESCRIPCION ANTERIOR', 'UN9', 5, 978, 120.5, 840, 5, 15.25, 1, 1, 1, 'agente@correo.uy', 4, "
             "'RUT-ANTERIOR', '19700101', 1, 2, 0)");
    // These inserts give no column list, so their values follow each table's own column order.
    exec(db, "insert into PARTIDAS_ARANC values (" + i + ", 1, '6109100000', 840, 'A', 1, 3)");
    exec(db,
         "insert into CONOC_ASOC (idcono, orden, tipo_doc, cantidad, num_doc, aduana, ano, serie, estado, "
         "numerado, operacion) values (" +
             i + ", 0, 1, 2, 'DOC-1', 12, 2024, 3, 3, 1, 'A')");
    exec(db, "insert into CONOC_MERCADERIAS values (" + i +
                 ", 1, '0001', 'CAMPERA', 'M', 3, 1, 840, 1, 80.5, 1)");
    exec(db, "insert into CONOC_PAGOS values (" + i + ", 1, 'T', 'VISA', '1111', 'M', 3, 1)");
    exec(db, "insert into CONOC_IMAGENES values (" + i + ", 1, 5, 'A', 3, 1)");
    exec(db, "insert into CONOC_VUCE values (" + i + ", 'V1', 'N1', 1, 2, 10, 1.5, 'A', 3, 1)");
}

std::map<std::string, std::string> fila_guia(DBConn& db, int id) {
    std::string lista;
    // Joins the names with commas, with none before the first.
    for (const char* c : kColumnas)
        lista += std::string(lista.empty() ? "" : ", ") + c;
    const Filas r = rows(db, "select " + lista + " from CONOCIMIENTOS where id=" + std::to_string(id));
    std::map<std::string, std::string> fila;
    // A guide that does not exist gives an empty map.
    if (r.empty()) return fila;
    for (std::size_t k = 0; k < std::size(kColumnas); ++k)
        fila[kColumnas[k]] = r[0][k];
    return fila;
}

Filas lineas_ajenas(DBConn& db, int id) {
    const std::string i = std::to_string(id);
    Filas todas;
    // Each query's first column is a letter for its table, so rows from four tables stay
    // distinguishable in one list. Each query is ordered by its second column, the line number.
    for (const std::string& sql :
         {"select 'P', Orden, partida, origen, operacion, numerado, estado from PARTIDAS_ARANC where "
          "idConoc=" +
              i,
          "select 'A', orden, tipo_doc, cantidad, num_doc, aduana, ano, serie, estado, numerado, operacion "
          "from CONOC_ASOC where idcono=" +
              i,
          "select 'I', secuencial, numero, tipo_registro, estado, numerado from CONOC_IMAGENES where "
          "idCono=" +
              i,
          "select 'V', codigo, numero, linea, cantidad, valor, peso, tipo_registro, estado, numerado "
          "from CONOC_VUCE where idCono=" +
              i})
        for (auto& fila : rows(db, sql + " order by 2"))
            todas.push_back(std::move(fila));
    // Rows come table by table: P, A, I, then V.
    return todas;
}

Filas pagos_guardados(DBConn& db, int id) {
    // Payments are kept apart from lineas_ajenas, with their own columns, ordered by orden.
    return rows(db,
                "select orden, formaPago, emisor, tarjeta, tipo_registro, estado, numerado from CONOC_PAGOS "
                "where idCono=" +
                    std::to_string(id) + " order by orden");
}

Filas mercaderias_guardadas(DBConn& db, int id) {
    // Goods rows, ordered by orden like the payments.
    return rows(db, "select orden, IdMercaderia, descripcion, tipo_registro, estado, numerado, moneda, uc, "
                    "valor, cantidad from CONOC_MERCADERIAS where idCono=" +
                        std::to_string(id) + " order by orden");
}

} // namespace rez::test
