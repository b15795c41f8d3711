/*
 * Supplies the benchmark's shared helpers: wall and CPU clocks, a single-thread HTTP responder on
 * a loopback port, the exit check for forked children, and the per-program folder setup. The
 * responder's constructor binds and listens before its thread starts, and its destructor stops and
 * joins that thread before closing the socket. Each request gets one fixed XML rate.
 */
#include "apoyo.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>

namespace rez::bench {

double ahora() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds are summed separately, and the microsecond sum may pass one
    // million, which the division absorbs; for example, 0.7 s plus 0.6 s gives 1.3.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

ServicioCambio::ServicioCambio() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The zeroed address leaves port 0, so the kernel picks a free port and getsockname reads it
    // back; several services can therefore run at once.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("no se puede escuchar en 127.0.0.1");
    puerto_ = ntohs(a.sin_port);
    hilo_ = std::thread([this] { sirvo(); });
}

ServicioCambio::~ServicioCambio() {
    fin_ = true;
    // shutdown wakes a blocked poll, and poll's 200 ms timeout makes the loop recheck fin_, so
    // join returns.
    shutdown(fd_, SHUT_RDWR);
    hilo_.join();
    close(fd_);
}

void ServicioCambio::sirvo() {
    while (!fin_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        std::string pedido;
        char trozo[2048];
        // Reads only up to the blank line that ends the headers; a closed or failed recv stops
        // with whatever arrived.
        while (pedido.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(c, trozo, sizeof trozo, 0);
            if (n <= 0) break;
            pedido.append(trozo, static_cast<std::size_t>(n));
        }
        // A request containing moneda=EUR anywhere gets one fixed rate, and any other request gets
        // the other.
        const std::string cuerpo = std::string("<?xml version=\"1.0\"?><double>") +
                                   (pedido.find("moneda=EUR") != std::string::npos ? "1.0853" : "0.2011") +
                                   "</double>";
        const std::string r =
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(cuerpo.size()) +
            "\r\nConnection: close\r\n\r\n" + cuerpo;
        if (send(c, r.data(), r.size(), MSG_NOSIGNAL) < 0) {
        }
        close(c);
    }
}

bool espero_hijo(pid_t pid) {
    int estado = 0;
    // False for a failed fork (pid ≤ 0), a waitpid error, a death by signal or a nonzero exit.
    return pid > 0 && waitpid(pid, &estado, 0) == pid && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

void preparo_puesto(const std::string& puesto) {
    // The previous run's files are discarded before the folders are recreated.
    std::filesystem::remove_all(puesto);
    for (const char* sub : {"/windows", "/estado", "/entrada", "/temp"})
        std::filesystem::create_directories(puesto + sub);
    setenv("WINDIR", (puesto + "/windows").c_str(), 1);
    setenv("XDG_STATE_HOME", (puesto + "/estado").c_str(), 1);
}

} // namespace rez::bench
