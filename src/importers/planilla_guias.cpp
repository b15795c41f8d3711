#include "importers/planilla_guias.h"

#include "importers/archivo_tomado.h"
#include "importers/guia_registrada.h"
#include "importers/planilla_formatos.h"
#include "util/fechas.h"
#include "util/funcionesX.h"
#include "util/parada.h"
#include "util/text.h"

#include <clocale>
#include <new>
#include <stdexcept>

namespace rez {

namespace {

// The days a date can be: 0001-01-01 to 9999-12-31.
constexpr double kPrimerDia = -693593;
constexpr double kUltimoDia = 2958465;

void nueva_guia(Trabajo& w, ItemManif& manif, const FilaPlanilla& f, const std::string& archivo,
                const FuentePlanilla& fuente) {
    const int id_fuente = w.*(fuente.id_manifiesto);
    ItemConoc& item = manif.conocs->add();
    w.ItemC = &item;
    item.leido_de(archivo, w.ficha);
    conocImport& g = *item.conoc;
    g.inicializo();
    g.id = 0;
    g.manifiesto = manif.manif->id;
    g.numero = f.numero;

    conocimiento& guardada = *w.obj._conoc;
    const int id = guardada.doy_id_conoc_por_manif(0, g.numero, 0);
    guardada.inicializo();
    const Registrada leida = cargo_registrada(guardada, id);
    const bool registrada = leida != Registrada::no;
    if (registrada) {
        g.id = id;
    } else {
        g.manifiesto = id_fuente;
        g.donde_buscar = registros_previos(&fuente.registrada, 1);
    }

    g.Numerado = false;
    g.estado = 9;
    g.NumeroDNA = 0;
    g.tipo_registro = "A";
    g.descarga = "UY MVD";
    g.NombreCons = f.NombreCons;
    g.CodDocCons = 2;
    g.NumeroCons = f.NumeroCons;
    g.TelefonoCons = f.TelefonoCons;
    g.CorreoCons = f.CorreoCons;
    g.fechaNacimientoCons = f.fechaNacimientoCons;
    if (fuente.completo_guia) fuente.completo_guia(f, g);

    // Appended after the recorded payments, unless they already hold the same card.
    pago& p = g.pagos.add();
    p.formaDePago = "C";
    p.emisor = f.emisor;
    p.tarjeta = f.tarjeta;
    p.tipo_registro = "A";
    p.estado = 9;

    // The recorded guide is the base, read again when it is saved; the row is laid over it.
    if (registrada) {
        g.fusion = fuente.registrada.fusion;
        if (leida == Registrada::leida) completo_con_registrada(g, guardada, fuente.registrada.fusion);
    }

    item.destino = g.manifiesto == id_fuente ? std::string(fuente.manifiesto)
                                             : w.obj._manifiesto->doyNumeroSegunId(g.manifiesto);
    w.pantalla.agrego_fila(g.numero, item.destino);
}

} // namespace

std::string numero_guia(const Trabajo& w, const std::string& texto) {
    const configuracion* conf = w.obj._configuracion.get();
    return (conf && conf->agrega_prefijo ? conf->prefijo : std::string()) + Trim(texto);
}

std::string fecha_nacimiento(const Planilla& hoja, int fila, int columna, const std::string& archivo) {
    const double d = hoja.numero(fila, columna);
    if (!(d >= kPrimerDia && d < kUltimoDia + 1))
        throw std::runtime_error("La fecha de nacimiento de la fila " + std::to_string(fila) +
                                 " del archivo " + StrQuoted(archivo) +
                                 " no es una fecha: " + StrQuoted(hoja.texto(fila, columna)));
    return FormatDateTime("yyyyMMdd", d);
}

std::string documento_sin_signos(const std::string& texto) {
    return remove_chars(remove_chars(texto, "-"), ".");
}

std::string emisor_tarjeta(const std::string& texto) {
    std::string emisor = left_chars(texto, 4);
    return emisor == "OCA" ? "MAST" : emisor;
}

bool numero_local(const std::string& texto, double& valor) {
    std::string t = Trim(texto);
    const std::string punto = std::localeconv()->decimal_point;
    if (t.empty()) return false;
    if (punto != ".") {
        // With another separator a point is a thousands separator or a typing slip: not a number.
        if (t.find('.') != std::string::npos) return false;
        t = replace_all(t, punto, ".");
    }
    bool ok = false;
    valor = StrToFloatDef(t, &ok);
    return ok;
}

namespace {
// The first column read whose cell holds an error value (#N/A, #REF!, ...), 0 when none.
int columna_con_error(const Planilla& hoja, int fila, std::span<const int> columnas) {
    for (int c : columnas)
        if (hoja.celda(fila, c).tipo == TipoCelda::error) return c;
    return 0;
}

// Reads the sheet's rows into guides.
void leo_filas(Trabajo& w, ItemManif& manif, const Planilla& hoja, const std::string& archivo,
               const FuentePlanilla& fuente) {
    const int filas = hoja.filas();
    for (int r = 2, repite = 1; r <= filas; r += repite) {
        // A row written once with a repeat count gives what it gives once: it is read once.
        repite = hoja.repeticiones(r);
        const std::string guia = Trim(hoja.texto(r, fuente.columna_guia));
        if (guia.empty() && hoja.celda(r, fuente.columna_guia).tipo != TipoCelda::error) continue;
        if (repite > 1)
            w.muestroDato("Fila " + std::to_string(r) + " de " + archivo + ": la fila se repite " +
                          std::to_string(repite) + " veces; se lee una sola vez");
        // An error value is no data: the row never becomes a guide, and the batch goes on.
        if (const int c = columna_con_error(hoja, r, fuente.columnas)) {
            w.muestroDato("Fila " + std::to_string(r) + " de " + archivo +
                          ": celda con error en la columna " + std::to_string(c));
            continue;
        }
        FilaPlanilla f;
        fuente.leo_fila(hoja, r, archivo, f);
        f.numero = numero_guia(w, guia);
        if (manif.conocs->existe(f.numero)) {
            w.ItemC = manif.conocs->doy_item(f.numero, 0);
            w.ItemC->leido_de(archivo, w.ficha);
            continue;
        }
        nueva_guia(w, manif, f, archivo, fuente);
    }
}

} // namespace

Lectura proceso_planilla(Trabajo& w, const std::string& dir_in, const std::string& archivo,
                         const FuentePlanilla& fuente) {
    atiendo_parada();
    const std::string ruta = dir_in + "/" + archivo;
    // The batch's file, or the file taken now. Nothing under that name any more, or a link, a
    // pipe or a folder put in its place, is left alone with a line in the log, as the XML
    // readers do; a file that cannot be read refuses the workbook, as bytes that are no workbook do.
    const ArchivoTomado* tomado = tomado_por_el_lote(w, dir_in, archivo);
    ArchivoTomado ahora;
    std::string intomable;
    if (!tomado) {
        try {
            ahora = tomo_archivo(dir_in, archivo);
            tomado = &ahora;
        } catch (const ArchivoIlegible& e) {
            if (e.no_esta()) {
                w.muestroDato("No se pudo obtener el archivo: " + StrQuoted(archivo));
                return Lectura::omitido("no esta en la carpeta");
            }
            if (e.causa() == ArchivoIlegible::Causa::no_es_archivo) {
                w.muestroDato(e.what());
                return Lectura::omitido(e.motivo());
            }
            intomable = e.motivo();
        }
    }
    ItemManif& manif = w.obj.ManifImp->doy_item(fuente.manifiesto, 0, -1);
    manif.manif->id = w.*(fuente.id_manifiesto);
    w.ItemM = &manif;
    try {
        if (!tomado) throw error_planilla(ruta, intomable);
        // The workbook is closed when the sheet has been read, also when a row ends the batch.
        const std::unique_ptr<Planilla> hoja = Planilla::abro(*tomado);
        leo_filas(w, manif, *hoja, archivo, fuente);
    } catch (const PlanillaIlegible& e) {
        // The operator's sentence refuses the file; what only a developer reads goes to the log.
        if (!e.detalle().empty())
            w.muestroDato("Detalle de la planilla " + StrQuoted(archivo) + ": " + e.detalle());
        throw;
    } catch (const std::bad_alloc&) {
        w.muestroDato("Detalle de la planilla " + StrQuoted(archivo) + ": std::bad_alloc");
        throw error_planilla(ruta, kSinMemoria);
    } catch (const std::runtime_error&) {
        // A stop, the database's own errors and the reasons of a cell, already in words.
        throw;
    } catch (const std::exception& e) {
        // A library's internals: a structure of the file it could not follow.
        w.muestroDato("Detalle de la planilla " + StrQuoted(archivo) + ": " + e.what());
        throw error_planilla(ruta, motivo_danado());
    }
    return {};
}

} // namespace rez
