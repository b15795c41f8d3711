// What the import guide and the full guide class share: the fields of a CONOCIMIENTOS row,
// its detail lists, the validation, the save skeleton and the single-column statements.
#pragma once

#include "db/ImpQuery.h"
#include "model/asociaciones.h"
#include "model/fusion_guia.h"
#include "model/lista_detalle.h"
#include "model/mercaderias.h"
#include "model/pagos.h"
#include "model/partidas.h"
#include "model/textos_cortados.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rez {

class conoc_base;
struct GrabacionGuia;
// What must land with a guide, written inside its save's transaction (see grabacion_guia.h).
using EnLaMismaTransaccion = std::function<void(TImpQuery& q, const conoc_base& guia)>;
class configuracion;
class DEX;

struct error_conoc {
    std::string texto_error;
    int estado = 0; // 1 error, 2 warning
};
using errores_conoc_lista = lista_detalle<error_conoc>;

// The catalogs a guide consults: the agency's settings (prefix, blank removal, validations)
// and the export declarations. Either may be missing when start-up could not create it.
// Guides keep a reference to it, so catalogs created after them at start-up are seen too.
struct entorno_guia {
    const configuracion* conf = nullptr;
    DEX* dex = nullptr;
};

// Every blank (character 32) removed; other white space stays.
std::string quitar_espacios(const std::string& numero);

class conoc_base {
public:
    conoc_base(DBConn& db, const entorno_guia& entorno);
    virtual ~conoc_base() = default;
    conoc_base(const conoc_base&) = delete;
    conoc_base& operator=(const conoc_base&) = delete;

    int id = 0;
    int manifiesto = 0;
    std::string numero;
    int tipo = -1;
    std::string NombreCons;
    int CodDocCons = 0;
    std::string NumeroCons;
    std::string DireccionConsig;
    std::string TelefonoCons;
    std::string CorreoCons;
    std::string fechaNacimientoCons;
    int validoFecha = 0;
    bool Numerado = false;
    int estado = 0;
    int NumeroDNA = 0;
    int Pais = 0;
    std::string embarque;
    std::string descarga;
    std::string master;
    std::string operacion;
    std::string tipo_registro;
    std::string NombreRemitente;
    std::string DirRemitente;
    std::string CorreoRemitente;
    std::string TelRemitente;
    int TipoDocRemitente = 0;
    std::string DocumentoRemitente;
    std::string fechaNacimientoRemitente;
    int cantEncomiendas = 0;
    std::string MailAgente;
    int opera = 0;
    double PesoBruto = 0;
    std::string TipoBulto;
    double Bultos = 0;
    std::string Descripcion;
    int TipoEnvio = 0;
    int MonedaFOB = 0;
    double ValorFOB = 0;
    int MonedaFlete = 0;
    double ValorFlete = 0;
    int padre = 0;
    ::rez::partidas partidas;
    std::string sust_peli;
    int dnamaster = 0;
    bool noexpresa = false;
    bool obsequio = false;
    bool pagoConfirmado = false;
    errores_conoc_lista errores;
    // Why the last save gave 3 (the guide was not written), for the save run's report.
    std::string motivo_no_grabada;
    // Set by the last save when the recorded row was already numbered by customs, so its
    // numbering and state were kept.
    bool numeracion_conservada = false;
    // Set by an importer that found the guide recorded (`id` then holds the row's key): what its
    // source lays over the row, which the save reads again inside its transaction.
    std::optional<fusion_guia> fusion;
    // Set by an importer: where a guide it read as new (`id` 0) may be recorded by the time it
    // is saved, looked for again inside the save; empty, it is always inserted.
    registros_previos donde_buscar;
    // The row a file now being resumed saved this number to before its run ended, taken over then
    // from manifest `desde`: a guide of another file of that run, read as new because that save
    // moved the row, takes it over as that run would have.
    struct toma_previa {
        int id = 0;
        int desde = 0;
    };
    std::optional<toma_previa> toma_del_diario;
    // Set by the last save that laid the guide over a recorded row: that row's manifest before.
    int manifiesto_anterior = 0;
    // and its pieces then.
    double bultos_anteriores = 0;
    // The fields that a repeated occurrence of the guide in the batch added to: their sums are
    // the batch's, laid over the recorded row whatever the take-over keeps.
    campos_guia sumados;
    // Set by the last save when it found the number recorded since the batch read the guide,
    // and so updated that row instead of adding another.
    bool tomada_al_grabar = false;
    // The texts a save cut to fit their columns, for the save run's log, which empties it once it
    // reported them. The fields and lines hold them cut, also when the save was not made: tried
    // again, it finds nothing more to cut.
    textos_cortados cortes;
    ::rez::mercaderias mercaderias;
    ::rez::pagos pagos;
    asociaciones Asoc;

    // The number as its save writes it: without blanks when the agency removes them, and as a
    // text literal stores it (trimmed, quotes as blanks).
    std::string numero_guardado() const;
    // The number as its save sets it before writing (blanks removed when the agency says so).
    std::string numero_a_guardar() const;

    // Resets the guide for a new import; the fields the importers never fill are left alone.
    void inicializo();
    // Loads guide `cod` and its detail lists; false (and nothing changed) when there is no such row.
    bool cargo(int cod, bool para_mensaje);
    // Validates the guide; 0 without findings, else the lowest severity found.
    int errores_conoc(bool envio);
    void elimino_caracteres_xml();
    static std::string saco_mayor_y_menor(const std::string& s);
    void seteo_tipo_envio(int tipo_de_envio);

    int existe_conocimiento(const std::string& num, int idmanif, int idconoc);
    // For each of `numeros`, the ids recorded under manifest `idmanif` with that number, matched
    // as existe_conocimiento matches one: a few statements for a whole file's guides.
    std::unordered_map<std::string, std::vector<int>> ids_por_numero(int idmanif,
                                                                     const std::vector<std::string>& numeros);
    int doy_id_conoc_busqueda(int idmanif, const std::string& nro);
    void cambio_estado(int cod, int est);
    void cambio_operacion(int cod, const std::string& oper);
    void seteo_padre(int cod, int padre_id);
    void desagrupar_guia(int id_guia);
    bool es_guia_resultante_de_agrupar(int id_guia);
    void salvoDatosCedula(const std::string& nom, const std::string& doc, const std::string& fecNAc,
                          const std::string& dir, int idConoc);
    bool tieneLaCedulaValidada(const std::string& nombre, const std::string& numDoc,
                               const std::string& fechaNac);
    void seteoGuiasCedulaValidada(const std::string& nombre, const std::string& numDoc,
                                  const std::string& fechaNac);
    void seteoCantidadEncomiendas(int conoc, int cantidad);
    int manifiestoSegunGuia(const std::string& num);

    // The update statement of a save, one line per column, as it is run and written to the
    // statement file: every column, or only those of `campos` (a guide laid over its recorded
    // row; the shipment type goes with the freight currency, whose rule it follows).
    std::vector<std::string> lineas_update(const TImpQuery& q,
                                           campos_guia campos = campos_guia::todos()) const;

protected:
    // The save, the same for both guide classes but for the hooks below. Everything it writes
    // is one transaction, which first takes the lock of the guide's number: any statement the
    // database refuses, a number that cannot be written, or a wait for another saver that runs
    // out, rolls it all back and gives 3; a lost database (base_perdida) rolls back and is
    // raised, as is any failure that is not the database's. A guide found recorded (read so,
    // or looked for again here through `donde_buscar`) is laid over its row as read inside the
    // transaction.
    // 2 when saved, 3 otherwise (grabo_guia, without journal rows).
    int salvo_guia(TImpQuery& q);
    virtual int reservo_id(TImpQuery& q) = 0;
    virtual std::string archivo_sentencia() const = 0;
    virtual void borro_detalles_extra(TImpQuery&) {}
    virtual void salvo_detalles_extra(TImpQuery&) {}
    virtual void cargo_detalles_extra(TImpQuery&) {}

    // Reads the columns of the current row of a guide query into the fields.
    void leo_campos(const TImpQuery& q);
    // Opens row `cod` on `cons` and reads its columns; false when there is no such row.
    bool leo_fila(int cod);
    // Loads the detail lists of the guide read last.
    void cargo_listas();
    // Deletes the payments, tariff items, goods and associations of guide `cod`.
    static void borro_detalles(TImpQuery& q, int cod);

    DBConn& db_;
    const entorno_guia* entorno_;
    TImpQuery cons;

private:
    friend GrabacionGuia grabo_guia(conoc_base&, TImpQuery&, const EnLaMismaTransaccion&);

    // When the number was recorded in one of the guide's `donde_buscar` places since the batch
    // read it, takes that row over with that place's fusion.
    void busco_la_grabada();
    // Row `id` in full as it stands now, or none when it is gone.
    std::unique_ptr<conoc_base> leo_registrada();
    // Writes this guide whole: its row and every detail list. False, with the reason kept, when
    // the update is refused.
    bool escribo(TImpQuery& q);
    // Writes this guide laid over `registrada`, the row as read inside the save: only the columns
    // laid over and the detail lists its source concerns. False as escribo.
    bool escribo_sobre(conoc_base& registrada, TImpQuery& q);
    // The update of `g`'s row, `campos` only, written to the statement file first. The texts
    // among `de_la_fuente` are made to fit their columns first (the others are recorded values,
    // written back as they are); a number that does not fit refuses the guide. False, with the
    // reason kept, when it is refused.
    bool actualizo_fila(conoc_base& g, campos_guia campos, campos_guia de_la_fuente, TImpQuery& q);
    // Makes the texts of `campos` fit their columns, in this guide and in `g` (the row it is laid
    // over, or itself), noting each cut in `cortes`; a number that does not fit is a DBError.
    void ajusto_textos(conoc_base& g, campos_guia campos);
    // The guide's number lock, on PostgreSQL: every save of one number, new or take-over, waits
    // here for the others, so that the later one finds the earlier's row.
    void bloqueo_numero();
};

} // namespace rez
