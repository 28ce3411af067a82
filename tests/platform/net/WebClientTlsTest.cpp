// https downloads verify the server's certificate: a server on 127.0.0.1 whose certificate no
// trusted authority signed is refused before any byte of its answer is taken; an authority of
// the player's own is trusted when the environment names it, as the curl tool reads it; and an
// https start never goes on in the clear.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/net/WebClient.hpp"
#include "tests/LocalHttpServer.hpp"
#include "tests/TempFolder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A key and a certificate for "127.0.0.1", signed by `issuer` or by itself; a certificate made
// with no issuer can sign others (a certificate authority of the test's own).
class Certificate {
public:
    explicit Certificate(const Certificate* issuer = nullptr, const char* authorityName = "Velmora test authority") {
        Key = EVP_EC_gen("P-256");
        Cert = X509_new();
        X509_set_version(Cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(Cert), issuer ? 2 : 1);
        X509_gmtime_adj(X509_getm_notBefore(Cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(Cert), 3600);
        X509_set_pubkey(Cert, Key);
        X509_NAME* name = X509_get_subject_name(Cert);
        const char* cn = issuer ? "127.0.0.1" : authorityName;
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
        X509_set_issuer_name(Cert, issuer ? X509_get_subject_name(issuer->Cert) : name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer ? issuer->Cert : Cert, Cert, nullptr, nullptr, 0);
        Extend(ctx, NID_basic_constraints, issuer ? "critical,CA:FALSE" : "critical,CA:TRUE");
        if (issuer) Extend(ctx, NID_subject_alt_name, "IP:127.0.0.1");
        else Extend(ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
        X509_sign(Cert, issuer ? issuer->Key : Key, EVP_sha256());
    }
    ~Certificate() {
        X509_free(Cert);
        EVP_PKEY_free(Key);
    }
    Certificate(const Certificate&) = delete;
    Certificate& operator=(const Certificate&) = delete;

    void WritePem(const fs::path& file) const {
        FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        PEM_write_X509(out, Cert);
        std::fclose(out);
    }
    // The file name a hashed certificate folder gives it.
    std::string HashedName() const {
        char name[16];
        std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(Cert));
        return name;
    }

    EVP_PKEY* Key = nullptr;
    X509* Cert = nullptr;

private:
    void Extend(X509V3_CTX& ctx, int nid, const char* value) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(Cert, extension, -1);
        X509_EXTENSION_free(extension);
    }
};

// One TLS connection at a time with the given certificate; each request is answered from a
// table of paths ("ok" for any other path) after the handshake.
class TlsServer {
public:
    struct Reply {
        int Status = 200;
        std::string Body = "ok";
        std::string Location;  // a redirect there, when set
    };

    explicit TlsServer(const Certificate& certificate) {
        setenv("no_proxy", "127.0.0.1", 1);  // straight to this server, whatever the machine's proxy
        _ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(_ctx, certificate.Cert);
        SSL_CTX_use_PrivateKey(_ctx, certificate.Key);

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
    ~TlsServer() {
        _stop = true;
        _thread.join();
        close(_listen);
        SSL_CTX_free(_ctx);
    }
    // Set before the first request.
    void Set(const std::string& path, Reply reply) { _replies[path] = std::move(reply); }
    std::string Url(const std::string& path = "/list.json") const { return "https://127.0.0.1:" + std::to_string(_port) + path; }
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
                const int n = SSL_read(ssl, buffer, sizeof buffer - 1);
                if (n > 0) {
                    const std::string request(buffer, static_cast<size_t>(n));
                    const size_t start = request.find(' ') + 1;
                    const std::string path = request.substr(start, request.find(' ', start) - start);
                    auto it = _replies.find(path);
                    const Reply reply = it == _replies.end() ? Reply{} : it->second;
                    std::string answer = "HTTP/1.1 " + std::to_string(reply.Status) + " Reply\r\nContent-Length: " +
                                         std::to_string(reply.Body.size()) + "\r\nConnection: close\r\n";
                    if (!reply.Location.empty()) answer += "Location: " + reply.Location + "\r\n";
                    answer += "\r\n" + reply.Body;
                    SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                    ++_answered;
                }
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            close(client);
        }
    }

    SSL_CTX* _ctx = nullptr;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _answered{0};
    std::thread _thread;
    std::map<std::string, Reply> _replies;
};

constexpr const char* TrustVariables[] = {"CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR"};

class WebClientTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::SetEcho(false);
        for (const char* name : TrustVariables) {
            if (const char* value = std::getenv(name)) _saved[name] = value;
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : TrustVariables) {
            if (auto it = _saved.find(name); it != _saved.end()) setenv(name, it->second.c_str(), 1);
            else unsetenv(name);
        }
        DebugLog::SetEcho(true);
    }
    // The results of GETs of `urls`, in the order they finished.
    std::vector<WebResponse> Fetch(const std::vector<std::string>& urls) {
        Scene world;
        std::vector<WebResponse> results;
        WebClient client(world);
        for (const std::string& url : urls) client.Get(url, {}, [&](const WebResponse& r) { results.push_back(r); });
        EXPECT_TRUE(WebClient::WaitIdle(std::chrono::seconds(10)));
        world.Frame(1.0 / 30);
        return results;
    }

    testing::UniqueTempFolder Folder{"velmora-tls"};
    Certificate Authority;
    Certificate ServerCert{&Authority};

private:
    std::map<std::string, std::string> _saved;
};

TEST_F(WebClientTlsTest, ACertificateNoAuthorityVouchesForIsRefused) {
    Certificate selfSigned;
    TlsServer server(selfSigned);
    const std::vector<WebResponse> results = Fetch({server.Url()});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].Bytes.empty());
    EXPECT_NE(results[0].Error.find("certificate"), std::string::npos) << results[0].Error;
    EXPECT_EQ(server.Answered(), 0);
}

TEST_F(WebClientTlsTest, AnAuthorityOfThePlayersOwnIsTrustedWhereTheEnvironmentNamesIt) {
    const fs::path authority = Folder.Path() / "authority.pem";
    const fs::path stranger = Folder.Path() / "stranger.pem";
    const fs::path folder = Folder.Path() / "certs";
    Authority.WritePem(authority);
    Certificate other(nullptr, "Another authority");
    other.WritePem(stranger);
    fs::create_directory(folder);
    Authority.WritePem(folder / Authority.HashedName());
    TlsServer server(ServerCert);

    struct Case {
        const char* Name;
        std::vector<std::pair<const char*, std::string>> Environment;
        bool Trusted;
    };
    const Case cases[] = {
        {"nothing set: the system's authorities only", {}, false},
        {"the bundle", {{"CURL_CA_BUNDLE", authority}}, true},
        {"the certificate file", {{"SSL_CERT_FILE", authority}}, true},
        {"the certificate folder", {{"SSL_CERT_DIR", folder}}, true},
        {"the bundle wins over the file", {{"CURL_CA_BUNDLE", stranger}, {"SSL_CERT_FILE", authority}}, false},
        {"the bundle wins over the folder", {{"CURL_CA_BUNDLE", stranger}, {"SSL_CERT_DIR", folder}}, false},
        {"an empty bundle counts as none", {{"CURL_CA_BUNDLE", ""}, {"SSL_CERT_FILE", authority}}, true},
    };
    for (const Case& c : cases) {
        for (const char* name : TrustVariables) unsetenv(name);
        for (const auto& [name, value] : c.Environment) setenv(name, value.c_str(), 1);
        const std::vector<WebResponse> results = Fetch({server.Url()});
        ASSERT_EQ(results.size(), 1u) << c.Name;
        if (c.Trusted) {
            EXPECT_EQ(results[0].Text(), "ok") << c.Name << ": " << results[0].Error;
        } else {
            EXPECT_TRUE(results[0].Bytes.empty()) << c.Name;
            EXPECT_NE(results[0].Error.find("certificate"), std::string::npos) << c.Name << ": " << results[0].Error;
        }
    }
}

TEST_F(WebClientTlsTest, AnHttpsStartFollowsRedirectsToHttpsOnly) {
    Authority.WritePem(Folder.Path() / "authority.pem");
    setenv("CURL_CA_BUNDLE", (Folder.Path() / "authority.pem").c_str(), 1);
    testing::LocalHttpServer plain;
    plain.Set("/list.json", "in the clear");
    TlsServer server(ServerCert);
    server.Set("/to-http", {302, "", plain.Url("/list.json")});
    server.Set("/to-https", {302, "", server.Url("/list.json")});
    server.Set("/list.json", {200, "[]", ""});

    std::map<std::string, WebResponse> byUrl;
    for (WebResponse& r : Fetch({server.Url("/to-http"), server.Url("/to-https")})) byUrl[r.Url] = std::move(r);
    ASSERT_EQ(byUrl.size(), 2u);
    const WebResponse& downgraded = byUrl[server.Url("/to-http")];
    EXPECT_TRUE(downgraded.Bytes.empty());
    EXPECT_NE(downgraded.Error.find("redirect away from https was refused"), std::string::npos) << downgraded.Error;
    EXPECT_EQ(plain.Hits("/list.json"), 0);
    EXPECT_EQ(byUrl[server.Url("/to-https")].Text(), "[]") << byUrl[server.Url("/to-https")].Error;
}

}  // namespace
}  // namespace velmora
