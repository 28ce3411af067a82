// https downloads verify the server's certificate: a server on 127.0.0.1 with a self-signed
// certificate made here is refused before any byte of its answer is taken.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/net/WebClient.hpp"

namespace velmora {
namespace {

// One TLS connection at a time with a fresh self-signed certificate for "127.0.0.1"; every
// request that gets through the handshake is answered "ok".
class SelfSignedServer {
public:
    SelfSignedServer() {
        setenv("no_proxy", "127.0.0.1", 1);  // straight to this server, whatever the machine's proxy
        _key = EVP_EC_gen("P-256");
        _cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(_cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(_cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(_cert), 3600);
        X509_set_pubkey(_cert, _key);
        X509_NAME* name = X509_get_subject_name(_cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(_cert, name);
        X509_sign(_cert, _key, EVP_sha256());
        _ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(_ctx, _cert);
        SSL_CTX_use_PrivateKey(_ctx, _key);

        _listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_listen, 8);
        getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &size);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~SelfSignedServer() {
        _stop = true;
        _thread.join();
        close(_listen);
        SSL_CTX_free(_ctx);
        X509_free(_cert);
        EVP_PKEY_free(_key);
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(_port) + "/list.json"; }
    int Answered() const { return _answered; }

private:
    void Serve() {
        while (!_stop) {
            pollfd p{_listen, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int client = accept(_listen, nullptr, nullptr);
            if (client < 0) continue;
            SSL* ssl = SSL_new(_ctx);
            SSL_set_fd(ssl, client);
            if (SSL_accept(ssl) == 1) {
                char buffer[4096];
                if (SSL_read(ssl, buffer, sizeof buffer) > 0) {
                    const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                    SSL_write(ssl, reply, sizeof reply - 1);
                    ++_answered;
                }
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            close(client);
        }
    }

    EVP_PKEY* _key = nullptr;
    X509* _cert = nullptr;
    SSL_CTX* _ctx = nullptr;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _answered{0};
    std::thread _thread;
};

TEST(WebClientTlsTest, ACertificateNoAuthorityVouchesForIsRefused) {
    DebugLog::SetEcho(false);
    SelfSignedServer server;
    Scene world;
    std::vector<WebResponse> results;
    {
        WebClient client(world);
        client.Get(server.Url(), {}, [&](const WebResponse& r) { results.push_back(r); });
        ASSERT_TRUE(WebClient::WaitIdle(std::chrono::seconds(10)));
        world.Frame(1.0 / 30);
    }
    DebugLog::SetEcho(true);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].Bytes.empty());
    EXPECT_NE(results[0].Error.find("certificate"), std::string::npos) << results[0].Error;
    EXPECT_EQ(server.Answered(), 0);
}

}  // namespace
}  // namespace velmora
