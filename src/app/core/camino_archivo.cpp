/*
 * Moves each source file along its way as the batch reads and saves its guides. empiezo_lectura
 * gives the file a new mark and notes how many manifest entries exist; termino_lectura gathers
 * what carries that mark and sends the file to Procesados or its kind's pending folder;
 * deshago_lectura undoes a failed reading; cierro, after a save run, sorts every tracked file into
 * Procesados, Rechazados or still pending. The tracked files (leidos_) and the manifest collection
 * in the Trabajo are shared state: a guide's fichas tie it to every file that added to it, so
 * taking a guide out marks the other files it carried. Each move goes through muevo_sin_pisar; a
 * file with a journal row has that row's state recorded before the move and its path updated after
 * it, with a punto_de_corte after each step.
 */
#include "app/core/camino_archivo.h"

#include "app/core/archivos_fuente.h"
#include "app/core/principal.h"
#include "util/corte_prueba.h"
#include "util/fechas.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace rez {

namespace {
// A file copied to another file system whose original stayed: both copies exist now.
void informo_no_borrado(Trabajo& w, const std::string& origen, const std::string& destino, int e) {
    w.muestroDato("Se copio el archivo " + StrQuoted(origen) + " a " + StrQuoted(destino) +
                  " pero no se pudo borrar el original: " + std::strerror(e));
}

void informo_no_movido(Trabajo& w, const std::string& origen, const std::string& carpeta, int e) {
    w.muestroDato("No se pudo mover el archivo " + StrQuoted(origen) + " a " + StrQuoted(carpeta + "/") +
                  ": " + std::strerror(e));
}

// A name too long for the folder it went to was shortened: both are said.
void informo_si_acortado(Trabajo& w, const std::string& nombre, const std::string& sufijo,
                         const std::string& destino) {
    // The name the file got is what follows the last slash (the whole string when there is none).
    // Only a shorter name is reported: "a.txt" with ".pro" needs 9 characters, so a name of fewer
    // was cut, while a longer one (a "-n" added) says nothing.
    const std::string puesto = destino.substr(destino.rfind('/') + 1);
    if (puesto.size() < nombre.size() + sufijo.size())
        w.muestroDato("El nombre " + StrQuoted(nombre + sufijo) + " no cabe en la carpeta: queda como " +
                      StrQuoted(puesto));
}

// Signed: negative when `hasta` is earlier. The nanosecond part may be negative and still sums
// right: from 5.9 s to 7.1 s gives 2 + (-0.8) = 1.2.
double segundos_entre(const timespec& desde, const timespec& hasta) {
    return static_cast<double>(hasta.tv_sec - desde.tv_sec) +
           static_cast<double>(hasta.tv_nsec - desde.tv_nsec) / 1e9;
}

// The folder a file read now goes to: one level is made when missing. Without it the batch
// cannot go on: the file stays where it is.
void creo_carpeta(const std::string& carpeta) {
    struct stat st {};
    // mkdir makes one level only, so callers create Pendientes before Pendientes/<clave>. The
    // error reported is mkdir's, as stat had already failed.
    if (::stat(carpeta.c_str(), &st) == 0 || ::mkdir(carpeta.c_str(), 0755) == 0) return;
    throw std::runtime_error("No se pudo crear la carpeta " + StrQuoted(carpeta + "/") + ": " +
                             std::strerror(errno));
}
} // namespace

std::string carpeta_pendientes(const std::string& dir_temp, const std::string& clave) {
    return dir_temp + "/Pendientes/" + clave;
}

std::vector<std::string> archivos_pendientes(const std::string& dir_temp, const std::string& clave) {
    const std::string carpeta = carpeta_pendientes(dir_temp, clave);
    struct stat st {};
    // A kind with no pending folder yet has nothing waiting: an empty list, not an error.
    if (::stat(carpeta.c_str(), &st) != 0) return {};
    // Every file there was read once whole: any extension.
    ArchivosFuente r = listo_archivos(carpeta, "*");
    return r.nombres;
}

namespace {
// The last moment the file was written or copied, by the rule of sin_asentar.
const timespec& ultimo_cambio(const struct stat& st, const timespec& ahora) {
    // A modification time in the future cannot be trusted, so the status-change time alone counts;
    // otherwise the later of the two. A copy keeping yesterday's modification time, made 3 s ago,
    // counts from 3 s ago.
    if (segundos_entre(ahora, st.st_mtim) > 0) return st.st_ctim;
    return segundos_entre(st.st_mtim, st.st_ctim) > 0 ? st.st_ctim : st.st_mtim;
}
} // namespace

std::string sin_asentar(const struct stat& st, int segundos, const timespec& ahora) {
    if (falta_asentar(st, segundos, ahora) <= 0) return "";
    const std::string n = std::to_string(segundos);
    // Same test as ultimo_cambio, to tell which of the two times kept the file unsettled.
    if (segundos_entre(ahora, st.st_mtim) > 0)
        return "con fecha futura, copiado hace menos de " + n + " segundos";
    return "modificado hace menos de " + n + " segundos";
}

double falta_asentar(const struct stat& st, int segundos, const timespec& ahora) {
    // With `segundos` 10: last change 4 s ago leaves 6; 12 s ago gives -2, settled.
    return segundos - segundos_entre(ultimo_cambio(st, ahora), ahora);
}

bool CaminoArchivos::esperan(ClaseArchivo clase) const {
    return std::any_of(leidos_.begin(), leidos_.end(),
                       [&](const ArchivoLeido& a) { return a.clase == clase; });
}

bool CaminoArchivos::es_propio(const std::string& ruta) const {
    return std::any_of(leidos_.begin(), leidos_.end(), [&](const ArchivoLeido& a) { return a.ruta == ruta; });
}

std::vector<long long> CaminoArchivos::filas_del_diario(const ItemConoc& c) const {
    std::vector<long long> filas;
    // Files with no journal row (id 0) give no row.
    for (const ArchivoLeido& a : leidos_)
        if (a.id_diario != 0 && c.lleva(a.ficha)) filas.push_back(a.id_diario);
    return filas;
}

std::string CaminoArchivos::nombres_de(const ItemConoc& c) const {
    std::string nombres;
    for (const ArchivoLeido& a : leidos_)
        if (c.lleva(a.ficha)) nombres += (nombres.empty() ? "" : ",") + a.nombre;
    return nombres;
}

std::string rol_de(const ItemManif& m, const ItemConoc& c) {
    const manifiesto& mf = *m.manif;
    const std::string numero = Trim(mf.numero_manif);
    std::string rol = "manifiesto " + (numero.empty() ? std::string("sin numero") : numero) + " del " +
                      FormatDateTime("yyyy-mm-dd hh:nn:ss", mf.arribo) + " tipo " +
                      std::to_string(mf.tipo_manif);
    // The role is part of the key looked up with the guide's number in toma.grabadas, so a rest
    // entry is recorded apart from the main entry of the same manifest.
    if (c.es_resto) rol += " resto";
    return rol;
}

FichaArchivo CaminoArchivos::empiezo_lectura() {
    // Entries the importer appends from this count on are this file's; termino_lectura and
    // deshago_lectura read them from this index.
    manifiestos_antes_ = w_.obj.ManifImp->Count();
    // Each reading gets a mark one above the previous, so no two readings share one.
    en_lectura_ = FichaArchivo{++siguiente_};
    return en_lectura_;
}

void CaminoArchivos::termino_lectura(const std::string& carpeta, const std::string& nombre,
                                     ClaseArchivo clase, const std::string& dir_temp,
                                     const TomaDiario& toma) {
    ArchivoLeido a;
    a.ficha = en_lectura_;
    a.nombre = nombre;
    a.ruta = carpeta + "/" + nombre;
    a.dir_temp = dir_temp;
    a.clase = clase;
    a.id_diario = toma.id;
    Manifs& manifs = *w_.obj.ManifImp;
    for (int i = manifiestos_antes_; i < manifs.Count(); ++i)
        a.manifiestos.push_back(manifs.getitem(i));
    std::vector<ItemConoc*> suyas;
    // Every manifest entry is scanned, not only the new ones: this file's guides may sit in
    // entries earlier files created.
    for (int i = 0; i < manifs.Count(); ++i) {
        Conocs& conocs = *manifs.getitem(i)->conocs;
        // `j` moves on only when the entry stays: after quito(j) the next entry is at `j`.
        for (int j = 0; j < conocs.Count();) {
            ItemConoc* c = conocs.getitem(j);
            if (!c || !c->lleva(a.ficha)) {
                ++j;
                continue;
            }
            // The role is worked out once and kept on the entry.
            if (c->rol.empty()) c->rol = rol_de(*manifs.getitem(i), *c);
            const bool grabada = toma.grabadas.count({c->conoc->numero_guardado(), c->rol}) > 0;
            // Saved from this file by a run that ended: the rerun goes on from there. A guide that
            // earlier files of this batch added to as well still has their part to save.
            const bool solo_suya = c->fichas.size() == 1;
            // Skipped only when this file is the entry's sole contributor; a shared entry still
            // has the other files' part to save.
            if (grabada && solo_suya) {
                w_.muestroDato("Guia: " + c->conoc->numero + " ya grabada desde " + nombre + ": se omite");
                const manifiesto& m = *manifs.getitem(i)->manif;
                omitidas_.push_back({c->conoc->numero, c->destino, m.numero_manif, m.arribo, nombre});
                conocs.quito(j);
                continue;
            }
            if (grabada)
                w_.muestroDato("Guia: " + c->conoc->numero + " ya grabada desde " + nombre +
                               ", pero otros archivos tambien la traen: se graba con todos");
            suyas.push_back(c);
            ++j;
        }
    }
    // Cleared, as entries may have left the collection.
    w_.ItemC = nullptr;
    w_.ItemCAux = nullptr;
    const bool manifiestos_nuevos =
        std::any_of(a.manifiestos.begin(), a.manifiestos.end(), [](const ItemManif* m) {
            // No database id but a number: the manifest is still to be saved, so the file cannot
            // go to Procesados yet.
            return m->manif->id == 0 && !Trim(m->manif->numero_manif).empty();
        });
    if (suyas.empty() && !manifiestos_nuevos) {
        // Created here, as this may be the first file to reach Procesados.
        creo_carpeta(dir_temp + "/Procesados");
        a_procesados(a.ruta, dir_temp, nombre, a.id_diario);
        return;
    }
    const std::string pendientes = carpeta_pendientes(dir_temp, definicion(clase).clave);
    creo_carpeta(dir_temp + "/Pendientes");
    creo_carpeta(pendientes);
    // Tracked from here on: whatever fails next, the save run knows the file its guides came from.
    leidos_.push_back(a);
    ArchivoLeido& leido = leidos_.back();
    // A file read again in place from its pending folder is not moved.
    if (carpeta != pendientes) {
        int e = 0;
        int no_borrado = 0;
        const std::string destino = muevo_sin_pisar(a.ruta, pendientes, nombre, e, &no_borrado);
        // Left where it is, it is still this file: the save run moves it from there.
        if (destino.empty()) {
            sin_mover_ = true;
            informo_no_movido(w_, a.ruta, pendientes, e);
            return;
        }
        if (no_borrado) informo_no_borrado(w_, a.ruta, destino, no_borrado);
        leido.ruta = destino;
        // The journal row's path follows the file.
        if (leido.id_diario != 0) diario_.muevo(leido.id_diario, destino);
        punto_de_corte("renombre", nombre + "\t" + pendientes);
    }
}

int CaminoArchivos::deshago_lectura() {
    Manifs& manifs = *w_.obj.ManifImp;
    // Entries this reading created are discarded so the save run skips them.
    for (int i = manifiestos_antes_; i < manifs.Count(); ++i)
        descartados_.push_back(manifs.getitem(i));
    return quito_guias({en_lectura_});
}

bool CaminoArchivos::descartado(const ItemManif* m) const {
    return std::find(descartados_.begin(), descartados_.end(), m) != descartados_.end();
}

int CaminoArchivos::quito_guias(const std::vector<FichaArchivo>& fichas) {
    Manifs& manifs = *w_.obj.ManifImp;
    std::vector<FichaArchivo> otras;
    int quitadas = 0;
    for (int i = 0; i < manifs.Count(); ++i) {
        Conocs& conocs = *manifs.getitem(i)->conocs;
        // Same indexing as termino_lectura: quito(j) shifts the next entry into `j`.
        for (int j = 0; j < conocs.Count();) {
            ItemConoc* c = conocs.getitem(j);
            const bool suya =
                c && std::any_of(fichas.begin(), fichas.end(), [&](FichaArchivo f) { return c->lleva(f); });
            if (!suya) {
                ++j;
                continue;
            }
            // Every mark of the removed guide is kept, including the removing file's own.
            otras.insert(otras.end(), c->fichas.begin(), c->fichas.end());
            conocs.quito(j);
            ++quitadas;
        }
    }
    w_.ItemC = nullptr;
    w_.ItemCAux = nullptr;
    for (ArchivoLeido& a : leidos_)
        if (std::find(otras.begin(), otras.end(), a.ficha) != otras.end()) a.perdio_guias = true;
    return quitadas;
}

bool CaminoArchivos::quedan_guias(FichaArchivo ficha) const {
    const Manifs& manifs = *w_.obj.ManifImp;
    for (int i = 0; i < manifs.Count(); ++i) {
        const Conocs& conocs = *manifs.getitem(i)->conocs;
        for (int j = 0; j < conocs.Count(); ++j)
            if (const ItemConoc* c = conocs.getitem(j); c && c->lleva(ficha)) return true;
    }
    return false;
}

bool CaminoArchivos::manifiestos_sin_grabar(const ArchivoLeido& a) const {
    return std::any_of(a.manifiestos.begin(), a.manifiestos.end(), [&](const ItemManif* m) {
        // Manifests discarded by a failed reading do not count, nor those already saved or without
        // a number.
        return !descartado(m) && m->manif->id == 0 && !Trim(m->manif->numero_manif).empty();
    });
}

std::string CaminoArchivos::rechazo(const std::string& origen, const std::string& dir_temp,
                                    const std::string& nombre, const std::string& motivo, long long id_diario) {
    if (id_diario != 0) {
        // The journal's state is written before the move, so the file counts as refused even if
        // the move fails.
        diario_.termino(id_diario, EstadoArchivo::rechazado, motivo);
        punto_de_corte("estado", nombre + "\trechazado");
    }
    const std::string carpeta = dir_temp + "/Rechazados";
    int e = 0;
    int no_borrado = 0;
    const std::string destino = muevo_sin_pisar(origen, carpeta, nombre, e, &no_borrado);
    // Listed as refused whether or not it moved.
    rechazados_.push_back(nombre);
    if (destino.empty()) {
        sin_mover_ = true;
        informo_no_movido(w_, origen, carpeta, e);
        w_.muestroDato("Archivo rechazado: " + nombre + ": " + motivo + " (queda en " + StrQuoted(origen) +
                       ")");
        return "";
    }
    if (id_diario != 0) diario_.muevo(id_diario, destino);
    punto_de_corte("renombre", nombre + "\t" + carpeta);
    informo_si_acortado(w_, nombre, "", destino);
    w_.muestroDato("Archivo rechazado: " + nombre + ": " + motivo);
    if (no_borrado) informo_no_borrado(w_, origen, destino, no_borrado);
    return destino;
}

void CaminoArchivos::a_procesados(const std::string& origen, const std::string& dir_temp,
                                  const std::string& nombre, long long id_diario, bool ya_anotado) {
    if (id_diario != 0 && !ya_anotado) {
        diario_.termino(id_diario, EstadoArchivo::procesado);
        punto_de_corte("estado", nombre + "\tprocesado");
    }
    const std::string carpeta = dir_temp + "/Procesados";
    int e = 0;
    int no_borrado = 0;
    const std::string destino = muevo_sin_pisar(origen, carpeta, nombre, e, &no_borrado, ".pro");
    // A file gone meanwhile has nothing left to move.
    if (destino.empty()) {
        // ENOENT: the file is gone already, nothing to report; any other failure leaves it in
        // place and flags the run.
        if (e != ENOENT) {
            sin_mover_ = true;
            informo_no_movido(w_, origen, carpeta, e);
        }
        return;
    }
    if (id_diario != 0) diario_.muevo(id_diario, destino);
    punto_de_corte("renombre", nombre + "\t" + carpeta);
    informo_si_acortado(w_, nombre, ".pro", destino);
    if (no_borrado) informo_no_borrado(w_, origen, destino, no_borrado);
}

void CaminoArchivos::cierro(const std::vector<GuiaNoGrabada>& sin_grabar, bool rechazar, bool detenida,
                            bool base_perdida) {
    // Nothing can be recorded on a lost database: each file waits, pending, for the next run.
    if (base_perdida) return;
    // The refused guides each file added to, by mark; a file with a guide only kept waiting, or
    // a run that stopped before trying every guide, refuses nothing.
    std::map<FichaArchivo, std::vector<std::string>> rechazadas;
    std::set<FichaArchivo> en_espera;
    for (const GuiaNoGrabada& g : sin_grabar)
        for (FichaArchivo f : g.fichas) {
            if (g.rechazada)
                rechazadas[f].push_back(g.numero);
            else
                en_espera.insert(f);
        }
    // Without `rechazar`, or with a stopped run, no file is refused.
    if (!rechazar || detenida) rechazadas.clear();
    // A file with any guide only kept waiting refuses nothing: one with refused guide A and
    // waiting guide B stays pending.
    for (FichaArchivo f : en_espera)
        rechazadas.erase(f);
    std::vector<FichaArchivo> fichas_rechazadas;
    for (const auto& [ficha, numeros] : rechazadas)
        fichas_rechazadas.push_back(ficha);
    // Nobody keeps their guides for another try: they leave with their file.
    quito_guias(fichas_rechazadas);
    std::vector<ArchivoLeido> siguen;
    for (ArchivoLeido& a : leidos_) {
        // Order matters: refused files first, then files with guides or unsaved manifests left,
        // which stay tracked; a clean file goes to Procesados.
        if (auto r = rechazadas.find(a.ficha); r != rechazadas.end()) {
            std::string lista;
            for (const std::string& n : r->second)
                lista += (lista.empty() ? "" : ", ") + n;
            rechazo(a.ruta, a.dir_temp, a.nombre,
                    (r->second.size() == 1 ? "no se grabo la guia " : "no se grabaron las guias ") + lista,
                    a.id_diario);
        } else if (quedan_guias(a.ficha) || manifiestos_sin_grabar(a)) {
            siguen.push_back(std::move(a));
        } else if (!a.perdio_guias) {
            a_procesados(a.ruta, a.dir_temp, a.nombre, a.id_diario);
        }
        // A file that lost a guide unsaved waits, pending, for its kind's next batch.
    }
    // Only the files still waiting remain tracked.
    leidos_ = std::move(siguen);
}

} // namespace rez
