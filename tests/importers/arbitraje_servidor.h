// A small HTTP server on the loopback standing in for the exchange-rate service (or for a
// proxy in front of it): it answers each request with what the test's function gives for the
// request head, and keeps every head it received. It runs on a thread of its own and stops
// when the test drops it, or by itself after a minute without requests.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rez::test::jrx {

// A complete response that closes the connection.
inline std::string respuesta_http(int estado, const std::string& cuerpo, const std::string& cabeceras = "") {
    const char* razon = estado == 200 ? "OK" : estado == 500 ? "Internal Server Error" : "Status";
    return "HTTP/1.1 " + std::to_string(estado) + " " + razon + "\r\nContent-Type: text/xml\r\n" + cabeceras +
           "Content-Length: " + std::to_string(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo;
}

// The request target of a head ("GET /ws/... HTTP/1.1" gives "/ws/...").
inline std::string destino_pedido(const std::string& cabecera) {
    const std::size_t a = cabecera.find(' ');
    const std::size_t b = cabecera.find(' ', a + 1);
    if (a == std::string::npos || b == std::string::npos) return {};
    return cabecera.substr(a + 1, b - a - 1);
}

class ServidorHttp {
public:
    // `responder` gives the full response for a request head; an empty text means: keep the
    // connection open and answer nothing, as a service that hangs.
    explicit ServidorHttp(std::function<std::string(const std::string&)> responder)
        : responder_(std::move(responder)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || pipe(despertador_) != 0)
            throw std::runtime_error("no se puede escuchar en 127.0.0.1");
        puerto_ = ntohs(a.sin_port);
        hilo_ = std::thread([this] { sirvo(); });
    }
    // Always the same response.
    explicit ServidorHttp(const std::string& respuesta)
        : ServidorHttp([respuesta](const std::string&) { return respuesta; }) {}

    ~ServidorHttp() {
        detener_ = true;
        if (write(despertador_[1], "x", 1) < 0) {
        }
        if (hilo_.joinable()) hilo_.join();
        close(fd_);
        close(despertador_[0]);
        close(despertador_[1]);
    }
    ServidorHttp(const ServidorHttp&) = delete;
    ServidorHttp& operator=(const ServidorHttp&) = delete;

    int puerto() const { return puerto_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(puerto_); }
    std::vector<std::string> pedidos() const {
        std::lock_guard<std::mutex> l(m_);
        return pedidos_;
    }

private:
    static constexpr int kEsperaMs = 60000;

    // Waits for `fd` or for the stop signal; false on stop or after the wait.
    bool listo(int fd) {
        pollfd p[2] = {{fd, POLLIN, 0}, {despertador_[0], POLLIN, 0}};
        if (poll(p, 2, kEsperaMs) <= 0) return false;
        return !detener_ && (p[0].revents & POLLIN);
    }

    void sirvo() {
        while (!detener_ && listo(fd_)) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string buf;
            while (buf.find("\r\n\r\n") == std::string::npos && listo(c)) {
                char trozo[4096];
                const ssize_t n = recv(c, trozo, sizeof trozo, 0);
                if (n <= 0) break;
                buf.append(trozo, static_cast<std::size_t>(n));
            }
            const std::size_t fin = buf.find("\r\n\r\n");
            if (fin != std::string::npos) {
                const std::string cabecera = buf.substr(0, fin + 2);
                {
                    std::lock_guard<std::mutex> l(m_);
                    pedidos_.push_back(cabecera);
                }
                const std::string r = responder_(cabecera);
                if (r.empty()) {
                    // A service that hangs: hold the connection until the client gives up.
                    char trozo[256];
                    while (listo(c) && recv(c, trozo, sizeof trozo, 0) > 0) {
                    }
                } else {
                    send(c, r.data(), r.size(), MSG_NOSIGNAL);
                }
            }
            close(c);
        }
    }

    std::function<std::string(const std::string&)> responder_;
    int fd_ = -1;
    int despertador_[2] = {-1, -1};
    int puerto_ = 0;
    std::atomic<bool> detener_{false};
    mutable std::mutex m_;
    std::vector<std::string> pedidos_;
    std::thread hilo_;
};

// A loopback port on which nothing listens: connecting to it is refused at once.
inline int puerto_cerrado() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("no se puede reservar un puerto en 127.0.0.1");
    close(fd);
    return ntohs(a.sin_port);
}

} // namespace rez::test::jrx
