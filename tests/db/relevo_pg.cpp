/*
 * Relays one TCP client to a PostgreSQL server, passing bytes through unchanged until
 * rechazo_rollbacks is called. The constructor listens on a loopback port and starts atiendo,
 * which accepts one client, connects to the server and runs the two directions on two threads. The
 * client side is parsed message by message, so a simple-query ROLLBACK can be answered with a
 * forged error and never forwarded, while the server side is copied raw. Both directions write to
 * the client under escritura_, and the server's close sets servidor_cerro_ and wakes
 * espero_fin_de_sesion.
 */
#include "relevo_pg.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace rez::test {

namespace {

// Codes of the untyped requests a client may send before its startup message.
constexpr std::uint32_t kPideSsl = 80877103;
constexpr std::uint32_t kPideGss = 80877104;
// No message of this conversation comes near it; a larger length is a broken stream.
constexpr std::uint32_t kLargoMaximo = 64u << 20;

bool leo(int fd, char* destino, std::size_t n) {
    while (n > 0) {
        const ssize_t r = ::recv(fd, destino, n, 0);
        if (r <= 0) return false;
        destino += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool escribo(int fd, const char* datos, std::size_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE, so the loop ends with false.
        const ssize_t r = ::send(fd, datos, n, MSG_NOSIGNAL);
        if (r <= 0) return false;
        datos += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

std::uint32_t entero(const char* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return ntohl(v);
}

void agrego_entero(std::string& s, std::uint32_t v) {
    v = htonl(v);
    s.append(reinterpret_cast<const char*>(&v), 4);
}

// The body of a simple query: its text and a closing NUL.
bool es_rollback(const std::string& cuerpo) {
    // Drops NULs, semicolons and whitespace and upper-cases the rest, so "rollback;" matches,
    // while "ROLLBACK TO SAVEPOINT s" becomes ROLLBACKTOSAVEPOINTS and is passed on.
    std::string t;
    for (char c : cuerpo)
        if (c != '\0' && c != ';' && !std::isspace(static_cast<unsigned char>(c)))
            t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t == "ROLLBACK";
}

// What the server would answer to a statement it refused inside a transaction that stays open.
std::string rechazo_del_servidor() {
    std::string campos;
    // An ErrorResponse: each field is a code letter (severity, unlocalized severity, SQLSTATE,
    // message) followed by its NUL-terminated text, and one more NUL ends the list.
    for (const char* campo :
         {"SERROR", "VERROR", "CXX000", "Mel relevo de la prueba no dejo pasar el ROLLBACK"})
        campos.append(campo).push_back('\0');
    campos.push_back('\0');
    std::string r = "E";
    agrego_entero(r, static_cast<std::uint32_t>(campos.size() + 4));
    r += campos;
    r += "Z";
    // Then comes a ReadyForQuery of length 5, whose status T tells the client it is still inside a
    // transaction block.
    agrego_entero(r, 5);
    r += "T";
    return r;
}

} // namespace

RelevoPg::RelevoPg(const std::string& host, int puerto_servidor)
    : host_(host), puerto_servidor_(puerto_servidor) {
    escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dir.sin_port = 0;
    socklen_t largo = sizeof dir;
    if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
        ::listen(escucha_, 1) != 0 ||
        ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo) != 0) {
        if (escucha_ >= 0) ::close(escucha_);
        throw std::runtime_error("el relevo no pudo escuchar en 127.0.0.1");
    }
    puerto_ = ntohs(dir.sin_port);
    hilo_ = std::thread([this] { atiendo(); });
}

RelevoPg::~RelevoPg() {
    // Shutting down the listening socket makes a pending accept return, and shutting down both
    // connections ends the blocking recv calls, so the join cannot hang. The descriptors are
    // closed only after the threads are done with them.
    terminando_ = true;
    ::shutdown(escucha_, SHUT_RDWR);
    for (int fd : {cliente_.load(), servidor_.load()})
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    hilo_.join();
    for (int fd : {escucha_, cliente_.load(), servidor_.load()})
        if (fd >= 0) ::close(fd);
}

void RelevoPg::atiendo() {
    const int c = ::accept(escucha_, nullptr, nullptr);
    if (c < 0) return;
    cliente_ = c;
    if (terminando_) return;
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return;
    servidor_ = s;
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(static_cast<std::uint16_t>(puerto_servidor_));
    if (terminando_ || ::inet_pton(AF_INET, host_.c_str(), &dir.sin_addr) != 1 ||
        ::connect(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) {
        ::shutdown(c, SHUT_RDWR);
        return;
    }
    vuelta_ = std::thread([this] { servidor_a_cliente(); });
    cliente_a_servidor();
    vuelta_.join();
}

bool RelevoPg::al_cliente(const std::string& bytes) {
    // Both directions write to the client, and the lock keeps a forged error from landing in the
    // middle of a server message.
    const std::lock_guard<std::mutex> l(escritura_);
    return escribo(cliente_, bytes.data(), bytes.size());
}

void RelevoPg::cliente_a_servidor() {
    const int c = cliente_, s = servidor_;
    bool arranque = true;
    for (;;) {
        // Before the startup message: length and code, no type byte.
        const std::size_t cabecera = arranque ? 8 : 5;
        char cab[8];
        if (!leo(c, cab, cabecera)) break;
        // Startup messages carry the length first, and others carry it after the type byte. In
        // both cases the length counts itself, and at startup it also counts the 4-byte code
        // already read, so the body is largo minus ya.
        const std::uint32_t largo = entero(arranque ? cab : cab + 1);
        const std::size_t ya = arranque ? 8 : 4;
        if (largo < ya || largo > kLargoMaximo) break;
        std::string cuerpo(largo - ya, '\0');
        if (!leo(c, cuerpo.data(), cuerpo.size())) break;
        if (arranque) {
            const std::uint32_t codigo = entero(cab + 4);
            // After an SSL or GSS request the client sends another untyped message, so only the
            // real startup message ends the untyped phase.
            arranque = codigo == kPideSsl || codigo == kPideGss;
        } else if (rechaza_ && cab[0] == 'Q' && es_rollback(cuerpo)) {
            ++rechazados_;
            if (!al_cliente(rechazo_del_servidor())) break;
            continue;
        }
        if (!escribo(s, cab, cabecera) || !escribo(s, cuerpo.data(), cuerpo.size())) break;
    }
    // The client's end (its Terminate message already passed on) reaches the server.
    ::shutdown(s, SHUT_WR);
}

void RelevoPg::servidor_a_cliente() {
    const int s = servidor_;
    char buf[16384];
    // Only the server's own close counts: what it sends after the client went is dropped.
    bool cliente_vivo = true;
    for (;;) {
        const ssize_t r = ::recv(s, buf, sizeof buf, 0);
        if (r <= 0) break;
        const std::lock_guard<std::mutex> l(escritura_);
        // Once a write to the client fails, later server bytes are still read but dropped, so the
        // loop ends only when the server closes.
        if (cliente_vivo) cliente_vivo = escribo(cliente_, buf, static_cast<std::size_t>(r));
    }
    {
        const std::lock_guard<std::mutex> l(estado_);
        servidor_cerro_ = true;
    }
    cambio_.notify_all();
    ::shutdown(cliente_, SHUT_WR);
}

bool RelevoPg::espero_fin_de_sesion(std::chrono::seconds limite) {
    std::unique_lock<std::mutex> l(estado_);
    return cambio_.wait_for(l, limite, [this] { return servidor_cerro_; });
}

} // namespace rez::test
