#include "util/InifilesX.h"

#include "util_fixtures.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <ostream>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rez {
namespace {

using test::EnvGuard;
using test::TempDir;
using test::write_file;

class CurlHandle {
public:
    CurlHandle() : h_(curl_easy_init()) {}
    ~CurlHandle() { curl_easy_cleanup(h_); }
    CURL* get() const { return h_; }

private:
    CURL* h_;
};

class ProxyTest : public testing::Test {
protected:
    void SetUp() override {
        env_.set("WINDIR", tmp_.path());
        // Nothing from the environment may route around the proxy under test.
        for (const char* v : {"no_proxy", "NO_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            env_.unset(v);
        set_exe_name("rezadavede");
    }
    void settings(const std::string& exe_ini, const std::string& proxy_ini) {
        if (!exe_ini.empty()) write_file(tmp_ / "rezadavede.ini", exe_ini);
        if (!proxy_ini.empty()) write_file(tmp_ / "PROXY.INI", proxy_ini);
    }
    TempDir tmp_;
    EnvGuard env_;
};

struct ProxyCase {
    std::string why, exe_ini, proxy_ini;
    bool expected;
    friend std::ostream& operator<<(std::ostream& o, const ProxyCase& c) { return o << c.why; }
};

class ProxyDecision : public ProxyTest, public testing::WithParamInterface<ProxyCase> {};

TEST_P(ProxyDecision, SetsAProxyOnlyWithHostAndAPositivePort) {
    const auto& c = GetParam();
    settings(c.exe_ini, c.proxy_ini);
    CurlHandle curl;
    ASSERT_NE(curl.get(), nullptr);
    EXPECT_EQ(set_http_proxy(curl.get()), c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyDecision,
    testing::Values(
        ProxyCase{"host and port", "[PROXY]\nHOST=proxy.local\nPORT=8080\n", "", true},
        ProxyCase{"with credentials", "[PROXY]\nHOST=proxy.local\nPORT=3128\nUSER=u\nPASS=p\n", "", true},
        ProxyCase{"port 0", "[PROXY]\nHOST=proxy.local\nPORT=0\n", "", false},
        ProxyCase{"port -1", "[PROXY]\nHOST=proxy.local\nPORT=-1\n", "", false},
        ProxyCase{"port 80a", "[PROXY]\nHOST=proxy.local\nPORT=80a\n", "", false},
        ProxyCase{"port empty", "[PROXY]\nHOST=proxy.local\nPORT=\n", "", false},
        ProxyCase{"port missing", "[PROXY]\nHOST=proxy.local\n", "", false},
        ProxyCase{"port 8080.5", "[PROXY]\nHOST=proxy.local\nPORT=8080.5\n", "", false},
        ProxyCase{"port beyond 65535", "[PROXY]\nHOST=proxy.local\nPORT=70000\n", "", false},
        ProxyCase{"no settings at all", "", "", false},
        ProxyCase{"no host anywhere", "[PROXY]\nPORT=8080\n", "[PROXY]\nPORT=8080\n", false},
        ProxyCase{"empty host: PROXY.INI consulted", "[PROXY]\nHOST=\nPORT=0\n",
                  "[PROXY]\nHOST=p2\nPORT=3128\n", true},
        ProxyCase{"missing exe file: PROXY.INI consulted", "", "[PROXY]\nHOST=p2\nPORT=3128\n", true},
        ProxyCase{"the port comes from the file that gave the host", "[PROXY]\nPORT=8080\n",
                  "[PROXY]\nHOST=p2\nPORT=abc\n", false},
        ProxyCase{"a host in the exe file hides PROXY.INI", "[PROXY]\nHOST=p1\nPORT=abc\n",
                  "[PROXY]\nHOST=p2\nPORT=3128\n", false}),
    [](const testing::TestParamInfo<ProxyCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ProxyTest, NoHandleNoProxy) {
    settings("[PROXY]\nHOST=proxy.local\nPORT=8080\n", "");
    EXPECT_FALSE(set_http_proxy(nullptr));
}

// A proxy on the loopback that answers each request head with the next scripted response and
// keeps every head it received.
class FakeProxy {
public:
    explicit FakeProxy(std::vector<std::string> responses) : responses_(std::move(responses)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("cannot listen on the loopback");
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeProxy() {
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    // Valid once the client is done (the thread has answered or given up).
    const std::vector<std::string>& requests() {
        if (thread_.joinable()) thread_.join();
        return requests_;
    }

private:
    // Waits are a safety net against a client that never comes, not a measured time.
    static bool ready(int fd) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, 10000) == 1;
    }
    void serve() {
        std::size_t next = 0;
        while (next < responses_.size() && ready(fd_)) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string buf;
            while (next < responses_.size() && ready(c)) {
                char chunk[4096];
                ssize_t n = recv(c, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                buf.append(chunk, static_cast<std::size_t>(n));
                std::size_t end;
                while (next < responses_.size() && (end = buf.find("\r\n\r\n")) != std::string::npos) {
                    requests_.push_back(buf.substr(0, end + 2));
                    buf.erase(0, end + 4);
                    const std::string& r = responses_[next++];
                    send(c, r.data(), r.size(), MSG_NOSIGNAL);
                }
            }
            close(c);
        }
    }
    std::vector<std::string> responses_;
    std::vector<std::string> requests_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::size_t discard(char*, std::size_t size, std::size_t n, void*) {
    return size * n;
}

long get_through_proxy(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_URL, "http://rez-destino.invalid/ws/tipocamb.exe/arb?moneda=EUR");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    if (curl_easy_perform(curl) != CURLE_OK) return -1;
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

TEST_F(ProxyTest, RequestsGoToTheConfiguredHostAndPort) {
    FakeProxy proxy({kOk});
    settings("[PROXY]\nHOST=127.0.0.1\nPORT=" + std::to_string(proxy.port()) + "\n", "");
    CurlHandle curl;
    ASSERT_TRUE(set_http_proxy(curl.get()));
    EXPECT_EQ(get_through_proxy(curl.get()), 200);
    const auto& heads = proxy.requests();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].rfind("GET http://rez-destino.invalid/ws/tipocamb.exe/arb?moneda=EUR HTTP/1.1\r\n", 0),
              0u)
        << heads[0];
    EXPECT_EQ(heads[0].find("Proxy-Authorization"), std::string::npos) << heads[0];
}

TEST_F(ProxyTest, CredentialsGoOnlyWhenTheProxyAsksForThem) {
    FakeProxy proxy(
        {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"rez\"\r\n"
         "Content-Length: 0\r\n\r\n",
         kOk});
    settings("", "[PROXY]\nHOST=127.0.0.1\nPORT=" + std::to_string(proxy.port()) +
                     "\nUSER=usuario\nPASS=cl4ve\n");
    CurlHandle curl;
    ASSERT_TRUE(set_http_proxy(curl.get()));
    EXPECT_EQ(get_through_proxy(curl.get()), 200);
    const auto& heads = proxy.requests();
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].find("Proxy-Authorization"), std::string::npos) << heads[0];
    EXPECT_NE(heads[1].find("Proxy-Authorization: Basic dXN1YXJpbzpjbDR2ZQ==\r\n"), std::string::npos)
        << heads[1];
}

} // namespace
} // namespace rez
