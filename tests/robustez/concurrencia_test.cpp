// Several operators saving into one courier database at the same moment, each from a
// workstation of its own (its own settings, folders and state), each with a YUMO file of its
// own some of whose guides the database already holds. No save is refused because of another
// saver, every guide is saved once and whole, and a program that starts while the others save
// goes through its start-up. On PostgreSQL the same under the driver's three ways of handling a
// failed statement inside a transaction.
#include "hijo_en_curso.h"
#include "lote_jrx.h"
#include "lote_yumo.h"
#include "proceso.h"
#include "puesto.h"
#include "retencion.h"

#include "util/InifilesX.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

constexpr int kGuias = 300;         // per operator and round
constexpr int kRegistradaCada = 10; // one number in ten is already in the database
constexpr int kRondas = 2;
const char* const kPagoViejo = "VIEJO";

struct Operador {
    std::string carpeta;
    std::string prefijo; // its guide numbers: prefijo + four digits
    int pid = 0;
};

// The numbers of the guides a run reports saved.
std::set<std::string> guias_grabadas(const std::string& salida) {
    std::set<std::string> out;
    const std::string inicio = "Guia: ", fin = " ingresada correctamente";
    for (std::size_t i = salida.find(inicio); i != std::string::npos; i = salida.find(inicio, i + 1)) {
        const std::size_t f = salida.find(fin, i);
        const std::size_t eol = salida.find('\n', i);
        if (f != std::string::npos && f < eol)
            out.insert(salida.substr(i + inicio.size(), f - i - inicio.size()));
    }
    return out;
}

// A rate service that takes connections and never answers, until it hangs up on them and every
// request fails.
class ServicioMudo {
public:
    ServicioMudo() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&dir), largo) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
            throw std::runtime_error("no se pudo abrir el servicio de cambio de prueba");
        puerto_ = ntohs(dir.sin_port);
    }
    ~ServicioMudo() { cierro(); }
    int puerto() const { return puerto_; }
    // Takes `conexiones` requests (waiting a minute at most for each) and hangs up on them.
    void cuelgo(int conexiones) {
        for (int i = 0; i < conexiones; ++i) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 60000) != 1) break;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) ::close(c);
        }
        cierro();
    }
    void cierro() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    int puerto_ = 0;
};

} // namespace

class ConcurrenciaTest : public ProcesoTest {
protected:
    // A workstation's folders and settings, with `xml` as the only source file.
    void preparo_puesto(const std::string& carpeta, const std::string& xml) {
        rez::test::preparo_puesto(carpeta, engine(), {"YUMO", "JRX"});
        if (!xml.empty()) escribo_archivo(carpeta + "/entrada/lote.xml", xml);
    }

    // One number in ten of the operator's file, recorded earlier under an entry manifest with
    // payments of its own, which the save must replace.
    void registro_guias(const std::string& prefijo) {
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        if (count(db, "MANIFIESTOS", "id = 500") == 0)
            exec(db,
                 "insert into MANIFIESTOS (id, tipo_transporte, tipo_manif, numero_manif, recinto, fecha, "
                 "estado) values (500, 4, 0, 'REGISTRO', '2081', '20240301', 3)");
        long long id = std::stoll(value(db, "select coalesce(max(id), 0) + 1 from CONOCIMIENTOS"));
        for (int i = 0; i < kGuias; i += kRegistradaCada, ++id) {
            const std::string n = std::to_string(id);
            exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero, Bultos) values (" + n + ", 500, '" +
                         numero_de_lote(prefijo, i) + "', 0)");
            for (int orden = 1; orden <= 3; ++orden)
                exec(db, "insert into CONOC_PAGOS (idCono, orden, formaPago, emisor) values (" + n + ", " +
                             std::to_string(orden) + ", 'EF', '" + kPagoViejo + "')");
        }
        db.DeConnect();
    }

    // Every number of every operator saved once, the recorded ones on their recorded row, none
    // with a payment or goods line more or less than its file gives it, no row holding only a key.
    void compruebo_guias(const std::vector<Operador>& operadores, const LoteYumo& lote,
                         const std::map<std::string, std::string>& registradas) {
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        std::map<std::string, std::vector<std::string>> ids;
        for (const Operador& o : operadores)
            for (const auto& fila :
                 rows(db, "select numero, id from CONOCIMIENTOS where numero like '" + o.prefijo + "%'"))
                ids[fila[0]].push_back(fila[1]);
        for (const Operador& o : operadores) {
            for (int i = 0; i < kGuias; ++i) {
                const std::string numero = numero_de_lote(o.prefijo, i);
                const auto& suyos = ids[numero];
                ASSERT_EQ(suyos.size(), 1u) << numero;
                const auto r = registradas.find(numero);
                if (r != registradas.end()) {
                    EXPECT_EQ(suyos[0], r->second) << numero << " no se grabo sobre su fila registrada";
                }
            }
        }
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero is null or manifiesto is null"), 0);
        for (const Operador& o : operadores) {
            const std::string guias = "CONOCIMIENTOS c where c.numero like '" + o.prefijo + "%' and ";
            EXPECT_EQ(
                std::stoll(value(db, "select count(*) from " + guias +
                                         "(select count(*) from CONOC_PAGOS p where p.idCono = c.id) <> " +
                                         std::to_string(lote.pagos))),
                0)
                << o.prefijo;
            EXPECT_EQ(std::stoll(value(
                          db, "select count(*) from " + guias +
                                  "(select count(*) from CONOC_MERCADERIAS m where m.idCono = c.id) <> " +
                                  std::to_string(lote.mercaderias))),
                      0)
                << o.prefijo;
        }
        EXPECT_EQ(count(db, "CONOC_PAGOS", std::string("emisor = '") + kPagoViejo + "'"), 0);
        db.DeConnect();
    }

    // One round: `operadores` savers at once, and one more program started while they save.
    void ronda(const std::string& alias, int operadores, const std::string& serie) {
        SCOPED_TRACE("ronda " + serie + " en " + alias);
        std::vector<Operador> ops;
        std::map<std::string, std::string> registradas;
        LoteYumo lote;
        for (int k = 0; k < operadores; ++k) {
            Operador o{scratch_folder() + "/puesto" + std::to_string(k), serie + "P" + std::to_string(k)};
            lote = lote_yumo(o.prefijo, kGuias, 1);
            preparo_puesto(o.carpeta, lote.xml);
            registro_guias(o.prefijo);
            ops.push_back(o);
        }
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        for (const auto& fila : rows(db, "select numero, id from CONOCIMIENTOS where manifiesto = 500"))
            registradas[fila[0]] = fila[1];
        db.DeConnect();

        for (Operador& o : ops) {
            Puesto puesto(o.carpeta);
            o.pid = arranco_programa({"/ALIAS=" + alias, "--lote=yumo", "--importar"});
        }
        // Once the savers are under way, another workstation starts: its start-up steps (a
        // delete and index statements) run while they hold write locks.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        auto en_marcha = [&] {
            for (const Operador& o : ops)
                if (!termino(o.pid) && grabadas_hasta_ahora(o.pid) > 0) return true;
            return false;
        };
        auto todos_terminaron = [&] {
            for (const Operador& o : ops)
                if (!termino(o.pid)) return false;
            return true;
        };
        while (!en_marcha() && !todos_terminaron() && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string extra = scratch_folder() + "/puesto_extra";
        preparo_puesto(extra, "");
        int pid_extra = 0;
        {
            Puesto puesto(extra);
            pid_extra = arranco_programa({"/ALIAS=" + alias, "--importar"});
        }

        for (const Operador& o : ops) {
            const Corrida r = espero_programa(o.pid, 300);
            SCOPED_TRACE(o.prefijo);
            ASSERT_TRUE(r.termino_bien()) << r.errores;
            EXPECT_EQ(r.salida, 0) << r.errores;
            EXPECT_EQ(errores_mostrados(r.errores), "");
            EXPECT_EQ(cuento_apariciones(r.salida_std, "ingresada correctamente"), kGuias);
        }
        const Corrida r = espero_programa(pid_extra, 300);
        ASSERT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
        EXPECT_EQ(errores_mostrados(r.errores), "") << "el inicio fallo mientras otros grababan";
        EXPECT_NE(r.salida_std.find("Proceso finalizado"), std::string::npos) << r.salida_std;

        compruebo_guias(ops, lote, registradas);
    }

    std::vector<std::string> alias_de_las_piernas() const {
        if (engine() == Engine::SQLite) return {alias_sqlite_instalada()};
        return {alias_for(engine()), alias_protocolo("7.4-1"), alias_protocolo("7.4-0")};
    }
    int operadores() const { return engine() == Engine::SQLite ? 3 : 4; }
};

TEST_P(ConcurrenciaTest, VariosOperadoresGrabanALaVezCadaGuiaUnaVezYEntera) {
    int pierna = 0;
    for (const std::string& alias : alias_de_las_piernas()) {
        ++pierna;
        for (int r = 1; r <= kRondas; ++r)
            ronda(alias, operadores(), "CC" + std::to_string(pierna) + std::to_string(r));
        if (HasFatalFailure()) return;
    }
}

// Two operators import the same movement file at the same moment, both batches read before
// either saves: one manifest row for the movement, and each of its guides once under it, saved
// by one and updated by the other. The batches meet while both ask the rate service for the
// rate of the file's first guide (a socket of the test that never answers); the test then holds
// the database until both have read their file, and only then lets the saves go.
TEST_P(ConcurrenciaTest, DosOperadoresConElMismoMovimientoDejanUnManifiestoYCadaGuiaUnaVez) {
    constexpr int kGuiasMovimiento = 200;
    for (int r = 1; r <= 2; ++r) {
        // The importer keeps the number without its blanks.
        const std::string numero = "JRC" + std::to_string(r);
        const std::string prefijo = "JC" + std::to_string(r);
        SCOPED_TRACE(numero);
        std::string xml = jrx_de_lote(numero, prefijo, kGuiasMovimiento);
        const std::size_t moneda = xml.find("<DeclaredValueCurrencyCode>USD");
        xml.replace(xml.find("USD", moneda), 3, "EUR");
        ServicioMudo servicio;
        std::vector<int> pids;
        for (int k = 0; k < 2; ++k) {
            const std::string carpeta = scratch_folder() + "/mismo" + std::to_string(k);
            // Each operator's copy differs in a comment: the same bytes waiting in another
            // operator's pending folder would not be read again.
            preparo_puesto(carpeta, xml + "<!-- puesto " + std::to_string(k) + " -->\n");
            Puesto puesto(carpeta);
            set_ini("", "CAMBIO", "URL", "http://127.0.0.1:" + std::to_string(servicio.puerto()));
            pids.push_back(arranco_programa({alias(), "--lote=jrx", "--importar"}));
        }
        for (int pid : pids)
            ASSERT_TRUE(espero_salida(pid, "Conectando: "));
        Retencion base(engine());
        // Neither can reserve the manifest's key (nor, on SQLite, write anything); reads go on.
        base.tomo(engine() == Engine::PostgreSQL ? "lock table MANIFIESTOS in exclusive mode" : "");
        servicio.cuelgo(2);
        // The batch writes each new guide's number as it reads it.
        for (int pid : pids) {
            EXPECT_TRUE(espero_salida(pid, numero_de_lote(prefijo, kGuiasMovimiento - 1)));
            EXPECT_EQ(grabadas_hasta_ahora(pid), 0);
        }
        base.suelto();

        // The first guide, in euros, got no rate from the silent service: it waits for one (status
        // 4) and the others are saved.
        constexpr int kGrabables = kGuiasMovimiento - 1;
        std::set<std::string> grabadas;
        for (int pid : pids) {
            const Corrida c = espero_programa(pid, 300);
            ASSERT_TRUE(c.termino_bien()) << c.errores;
            EXPECT_EQ(c.salida, 4) << c.salida_std << c.errores;
            EXPECT_EQ(cuento_apariciones(c.salida_std, "no se grabo: sin tipo de cambio para EUR"), 1);
            EXPECT_EQ(cuento_apariciones(c.salida_std, "ingresada correctamente"), kGrabables);
            for (const std::string& g : guias_grabadas(c.salida_std))
                grabadas.insert(g);
        }
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        EXPECT_EQ(count(db, "MANIFIESTOS", "numero_manif = '" + numero + "'"), 1);
        std::multiset<std::string> bajo_el_manifiesto;
        for (const auto& fila :
             rows(db, "select c.numero from CONOCIMIENTOS c, MANIFIESTOS m where c.manifiesto "
                      "= m.id and m.numero_manif = '" +
                          numero + "'"))
            bajo_el_manifiesto.insert(fila[0]);
        EXPECT_EQ(grabadas.size(), static_cast<std::size_t>(kGrabables));
        EXPECT_EQ(bajo_el_manifiesto, std::multiset<std::string>(grabadas.begin(), grabadas.end()));
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like '" + prefijo + "%'"), kGrabables);
        db.DeConnect();
    }
}

REZ_ON_BOTH_ENGINES(ConcurrenciaTest);
