// A TCP relay between one client and the test PostgreSQL server. It passes every byte on, until
// the test tells it to answer the client's ROLLBACK itself with an error: the client then learns
// that its rollback failed while the server's session still holds the transaction, as when the
// answer is lost on the way.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace rez::test {

class RelevoPg {
public:
    // Listens on a free port of 127.0.0.1 for one client and joins it to the server at
    // `host`:`puerto_servidor`.
    RelevoPg(const std::string& host, int puerto_servidor);
    ~RelevoPg();
    RelevoPg(const RelevoPg&) = delete;
    RelevoPg& operator=(const RelevoPg&) = delete;

    int puerto() const { return puerto_; }
    // From now on a ROLLBACK from the client never reaches the server: the client is told the
    // server refused it (SQLSTATE XX000) and is still in its transaction.
    void rechazo_rollbacks() { rechaza_ = true; }
    int rollbacks_rechazados() const { return rechazados_; }
    // Waits until the server closes the session's socket, which its process does only as it
    // exits: afterwards the session is no longer among the server's. false if the server did
    // not close it within `limite` (a bound against a hang, not a measure).
    bool espero_fin_de_sesion(std::chrono::seconds limite);

private:
    void atiendo();
    void cliente_a_servidor();
    void servidor_a_cliente();
    bool al_cliente(const std::string& bytes);

    int escucha_ = -1;
    int puerto_ = 0;
    std::string host_;
    int puerto_servidor_;
    std::atomic<int> cliente_{-1};
    std::atomic<int> servidor_{-1};
    std::atomic<bool> rechaza_{false};
    std::atomic<bool> terminando_{false};
    std::atomic<int> rechazados_{0};
    std::mutex escritura_; // the two directions both write to the client
    std::mutex estado_;
    std::condition_variable cambio_;
    bool servidor_cerro_ = false;
    std::thread hilo_;
    std::thread vuelta_;
};

} // namespace rez::test
