#pragma once
// A server of the tests' own: the real Service and HTTP front end on a free port, on SQLite in a
// fresh folder, or on the PostgreSQL named by VELMORA_TEST_PG_URL (emptied first), plus a
// small blocking HTTP client.
#include <utility>  // Asio of Boost 1.74 uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "server/Database.hpp"
#include "server/HttpServer.hpp"
#include "server/Service.hpp"

namespace velmora::server::testing {

using nlohmann::json;

struct Answer {
    int status = 0;
    json body;
    std::string text;
    std::string retryAfter;
};

// One request on a fresh connection; `raw` when set is sent as it is.
inline Answer Send(unsigned short port, const std::string& method, const std::string& target,
                   const std::string& token = "", const std::string& body = "") {
    namespace http = boost::beast::http;
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    // A server that stops answering fails the test rather than hanging it.
    timeval limit{10, 0};
    ::setsockopt(stream.socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
    if (!body.empty()) request.set(http::field::content_type, "application/json");
    request.body() = body;
    request.prepare_payload();
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    http::read(stream, buffer, parser);
    Answer answer;
    answer.status = parser.get().result_int();
    answer.text = parser.get().body();
    answer.retryAfter = std::string(parser.get()[http::field::retry_after]);
    answer.body = json::parse(answer.text, nullptr, false);
    return answer;
}

inline std::string PostgresUrl() {
    const char* url = std::getenv("VELMORA_TEST_PG_URL");
    return url && *url ? url : "";
}

// Empties the test database so each test starts from no schema at all.
inline void ResetPostgres(const std::string& url) {
    auto c = Connect(url, 30);
    c->Run("DROP SCHEMA public CASCADE");
    c->Run("CREATE SCHEMA public");
}

class TestServer {
public:
    explicit TestServer(Settings settings, bool postgres) {
        if (postgres) {
            ResetPostgres(PostgresUrl());
            settings.Database = PostgresUrl();
        } else {
            std::random_device random;
            _folder = std::filesystem::temp_directory_path() / ("velmora-server-test-" + std::to_string(random()));
            std::filesystem::create_directories(_folder);
            settings.Database = "sqlite:" + (_folder / "services.db").string();
        }
        settings.Listen = "127.0.0.1:0";
        _settings = settings;
        auto connection = Connect(_settings.Database, 5);
        Migrate(*connection);
        _pool = std::make_unique<ConnectionPool>(_settings.Database, _settings.Threads, 5);
        _service = std::make_unique<Service>(_settings, *_pool, _metrics);
        _http = std::make_unique<HttpServer>(_settings, *_service);
        _http->Bind();
        _thread = std::thread([this] { _http->Run(false); });
    }
    ~TestServer() {
        Stop();
        if (!_folder.empty()) std::filesystem::remove_all(_folder);
    }
    void Stop() {
        if (_thread.joinable()) {
            _http->Stop();
            _thread.join();
        }
    }
    unsigned short Port() const { return _http->Port(); }
    Service& service() { return *_service; }
    const Settings& settings() const { return _settings; }
    Answer operator()(const std::string& method, const std::string& target, const std::string& token = "",
                      const std::string& body = "") {
        return Send(Port(), method, target, token, body);
    }
    // A new player's token.
    std::string Register() {
        Answer a = (*this)("POST", "/v1/players");
        EXPECT_EQ(a.status, 201) << a.text;
        return a.body.value("token", "");
    }

private:
    std::filesystem::path _folder;
    Settings _settings;
    Metrics _metrics;
    std::unique_ptr<ConnectionPool> _pool;
    std::unique_ptr<Service> _service;
    std::unique_ptr<HttpServer> _http;
    std::thread _thread;
};

// Settings with the rate limits out of the way; a test that tries a limit sets its own.
inline Settings TestSettings() {
    Settings s;
    s.Threads = 4;
    s.RateTokenPerSecond = 0;
    s.RateAddressPerSecond = 0;
    s.RateRegisterPerSecond = 0;
    return s;
}

}  // namespace velmora::server::testing
