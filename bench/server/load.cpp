// velmora-load: the game-services server's load generator and board seeder, run by hand (see
// README.md). Many keep-alive connections, each sending its requests one after another; prints
// one JSON line: answers by status, throughput and latency percentiles.
//   velmora-load register --url http://HOST:PORT --players N --out FILE [--concurrency C]
//   velmora-load scores   --url … --tokens FILE [--board B] [--concurrency C] (--requests N | --seconds S) [--ack FILE]
//   velmora-load board    --url … --tokens FILE [--board B] [--concurrency C] (--requests N | --seconds S)
//   velmora-load saves    --url … --tokens FILE [--size BYTES] [--concurrency C] (--requests N | --seconds S)
//   any of the three: [--rate PER_SECOND] a connection, on a fixed schedule (an open load)
//   velmora-load seed     --db URL --board B --players N --sample K --out FILE
#include <utility>  // Asio of Boost 1.74 uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "server/Database.hpp"
#include "server/Requests.hpp"
#include "server/Service.hpp"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

struct Options {
    std::string mode, url, tokens, out, ack, board = "Forbes", db;
    int concurrency = 100, threads = 4;
    int64_t requests = 0, players = 0, sample = 1000, size = 8192;
    double seconds = 0;
    double rate = 0;  // requests a second per connection (0: each as soon as the last is answered)
};

struct Player {
    std::string id, token;
};

struct Shared {
    Options options;
    tcp::endpoint endpoint;
    std::vector<Player> players;
    Clock::time_point deadline;
    std::mutex mutex;
    std::map<std::string, int64_t> statuses;  // "200", "503", "connect"…
    std::vector<double> latencies;            // milliseconds, of successful answers
    std::vector<std::string> ackLines, newPlayers;
    bool failedOnce = false, okAfterFailure = false;
};

// What one connection sends next: a request and the status that counts as success.
struct Next {
    http::verb method;
    std::string target, body;
    int expect;
};

class Worker : public std::enable_shared_from_this<Worker> {
public:
    Worker(asio::io_context& io, Shared& shared, int index)
        : _io(io), _shared(shared), _index(index), _stream(asio::make_strand(io)) {
        if (!shared.players.empty()) _player = shared.players[size_t(index) % shared.players.size()];
    }
    void Start() { Connect(); }

private:
    bool Done() const {
        const Options& o = _shared.options;
        if (o.seconds > 0) return Clock::now() >= _shared.deadline;
        return _sent >= o.requests;
    }

    Next Make() {
        const Options& o = _shared.options;
        if (o.mode == "register") return {http::verb::post, "/v1/players", "", 201};
        if (o.mode == "scores")
            return {http::verb::post, "/v1/leaderboards/" + o.board + "/scores",
                    json{{"score", int64_t(_index) * 1000000 + _sent + 1}}.dump(), 200};
        if (o.mode == "board") return {http::verb::get, "/v1/leaderboards/" + o.board + "?top=10&around=2", "", 200};
        // saves: a write on the version last seen, then its read: one round trip is both.
        if (!_wrote) {
            std::vector<uint8_t> bytes(size_t(o.size));
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 31 + size_t(_sent)) & 0xFF);
            return {http::verb::put, "/v1/slots/VL",
                    json{{"base_version", _version}, {"played_seconds", _sent}, {"description", "bench"},
                         {"data", velmora::server::EncodeBase64(bytes)}}
                        .dump(),
                    200};
        }
        return {http::verb::get, "/v1/slots/VL", "", 200};
    }

    void Connect() {
        if (Done()) return;
        _stream.expires_after(std::chrono::seconds(10));
        _stream.async_connect(_shared.endpoint, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->Failed("connect", true);
            self->Send();
        });
    }

    void Send() {
        const double rate = _shared.options.rate;
        if (rate > 0 && !(_shared.options.mode == "saves" && _wrote)) {
            // A fixed schedule a connection, from a random start, so the clients do not beat in step.
            if (_due == Clock::time_point{})
                _due = Clock::now() + std::chrono::microseconds(int64_t(1e6 / rate * (double(_index % 997) / 997.0)));
            else
                _due += std::chrono::microseconds(int64_t(1e6 / rate));
            if (_due > Clock::now()) {
                _timer.expires_at(_due);
                _timer.async_wait([self = shared_from_this()](beast::error_code) { self->SendNow(); });
                return;
            }
        }
        SendNow();
    }

    void SendNow() {
        if (Done()) {
            beast::error_code ec;
            _stream.socket().shutdown(tcp::socket::shutdown_both, ec);
            return;
        }
        _next = Make();
        _request = {};
        _request.method(_next.method);
        _request.target(_next.target);
        _request.version(11);
        _request.set(http::field::host, "bench");
        _request.keep_alive(true);
        if (!_player.token.empty() && _shared.options.mode != "register")
            _request.set(http::field::authorization, "Bearer " + _player.token);
        if (!_next.body.empty()) _request.set(http::field::content_type, "application/json");
        _request.body() = _next.body;
        _request.prepare_payload();
        if (_shared.options.mode != "saves" || !_wrote) _started = Clock::now();
        _stream.expires_after(std::chrono::seconds(30));
        http::async_write(_stream, _request, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Failed("write", true);
            self->_response = {};
            http::async_read(self->_stream, self->_buffer, self->_response,
                             [self](beast::error_code ec2, size_t) { self->OnAnswer(ec2); });
        });
    }

    void OnAnswer(beast::error_code ec) {
        if (ec) return Failed("read", true);
        const int status = _response.result_int();
        const Options& o = _shared.options;
        bool ok = status == _next.expect;
        if (o.mode == "saves") {
            json body = json::parse(_response.body(), nullptr, false);
            if (!_wrote && ok) {
                _version = body.value("version", _version);
                _wrote = true;
                return Send();
            }
            if (!_wrote && status == 409 && body.contains("current") && body["current"].is_object())
                _version = body["current"].value("version", _version);
            _wrote = false;
        }
        ++_sent;
        Record(std::to_string(status), ok);
        if (ok && o.mode == "register") {
            json body = json::parse(_response.body(), nullptr, false);
            std::lock_guard lock(_shared.mutex);
            _shared.newPlayers.push_back(body.value("player_id", "") + " " + body.value("token", ""));
        }
        if (ok && o.mode == "scores" && !o.ack.empty()) {
            std::lock_guard lock(_shared.mutex);
            _shared.ackLines.push_back(_player.id + " " + json::parse(_request.body())["score"].dump());
        }
        if (!_response.keep_alive()) {
            beast::error_code ignored;
            _stream.socket().close(ignored);
            _buffer.clear();
            return Connect();
        }
        Send();
    }

    void Failed(const char* what, bool reconnect) {
        ++_sent;
        _wrote = false;
        Record(what, false);
        beast::error_code ignored;
        _stream.socket().close(ignored);
        _buffer.clear();
        if (!reconnect) return;
        // A short pause, so a server that is down is not hammered by every connection at once.
        auto timer = std::make_shared<asio::steady_timer>(_stream.get_executor(), std::chrono::milliseconds(50));
        timer->async_wait([self = shared_from_this(), timer](beast::error_code) { self->Connect(); });
    }

    void Record(const std::string& status, bool ok) {
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - _started).count();
        std::lock_guard lock(_shared.mutex);
        ++_shared.statuses[status];
        if (ok) {
            _shared.latencies.push_back(ms);
            if (_shared.failedOnce) _shared.okAfterFailure = true;
        } else {
            _shared.failedOnce = true;
        }
    }

    asio::io_context& _io;
    Shared& _shared;
    int _index;
    Player _player;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    http::request<http::string_body> _request;
    http::response<http::string_body> _response;
    Next _next;
    int64_t _sent = 0, _version = 0;
    bool _wrote = false;
    Clock::time_point _started, _due;
    asio::steady_timer _timer{_stream.get_executor()};
};

std::vector<Player> ReadPlayers(const std::string& path) {
    std::vector<Player> players;
    std::ifstream in(path);
    Player p;
    while (in >> p.id >> p.token) players.push_back(p);
    return players;
}

int RunLoad(Options o) {
    Shared shared;
    std::string rest = o.url.substr(o.url.find("://") == std::string::npos ? 0 : o.url.find("://") + 3);
    size_t colon = rest.rfind(':');
    if (colon == std::string::npos) {
        std::cerr << "velmora-load: --url wants http://HOST:PORT\n";
        return 2;
    }
    shared.endpoint = tcp::endpoint(asio::ip::make_address(rest.substr(0, colon)),
                                    static_cast<unsigned short>(std::stoi(rest.substr(colon + 1))));
    if (o.mode == "register") {
        o.requests = (o.players + o.concurrency - 1) / o.concurrency;
    } else {
        shared.players = ReadPlayers(o.tokens);
        if (shared.players.empty()) {
            std::cerr << "velmora-load: no players in " << o.tokens << "\n";
            return 2;
        }
    }
    if (o.requests <= 0 && o.seconds <= 0) o.requests = 100;
    shared.options = o;
    asio::io_context io;
    auto start = Clock::now();
    shared.deadline = start + std::chrono::milliseconds(int64_t(o.seconds * 1000));
    for (int i = 0; i < o.concurrency; ++i) std::make_shared<Worker>(io, shared, i)->Start();
    std::vector<std::thread> threads;
    for (int i = 0; i < o.threads; ++i) threads.emplace_back([&io] { io.run(); });
    for (auto& t : threads) t.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    auto& l = shared.latencies;
    std::sort(l.begin(), l.end());
    auto pct = [&l](double p) { return l.empty() ? 0.0 : l[std::min(l.size() - 1, size_t(p * double(l.size())))]; };
    int64_t ok = int64_t(l.size()), total = 0;
    for (auto& [status, count] : shared.statuses) total += count;
    json summary = {{"mode", o.mode},      {"ok", ok},
                    {"failed", total - ok}, {"statuses", shared.statuses},
                    {"seconds", elapsed},   {"per_second", double(ok) / elapsed},
                    {"p50_ms", pct(0.50)},  {"p99_ms", pct(0.99)},
                    {"max_ms", l.empty() ? 0.0 : l.back()}, {"ok_after_failure", shared.okAfterFailure}};
    std::cout << summary.dump() << std::endl;
    if (o.mode == "register") {
        std::ofstream out(o.out);
        for (auto& line : shared.newPlayers) out << line << "\n";
    }
    if (!o.ack.empty()) {
        std::ofstream out(o.ack);
        for (auto& line : shared.ackLines) out << line << "\n";
    }
    return 0;
}

// Straight into the database: N players on one board with random scores, and the tokens of
// `sample` of them (spread over the board) for the board benchmark.
int Seed(const Options& o) {
    auto c = velmora::server::Connect(o.db, 600);
    velmora::server::Migrate(*c);
    std::mt19937_64 random(42);
    std::ofstream out(o.out);
    const int64_t batch = 1000;
    const int64_t now = int64_t(time(nullptr));
    auto start = Clock::now();
    for (int64_t first = 0; first < o.players; first += batch) {
        int64_t n = std::min(batch, o.players - first);
        std::string players = "INSERT INTO players (id, display_name, created_at) VALUES ";
        std::string scores = "INSERT INTO scores (board, player_id, score, bucket, reached_at) VALUES ";
        std::vector<velmora::server::Value> pv, sv;
        std::vector<std::pair<std::string, std::string>> tokens;
        for (int64_t i = 0; i < n; ++i) {
            char id[33];
            std::snprintf(id, sizeof id, "%016llx%016llx", (unsigned long long)random(), (unsigned long long)random());
            std::string p = std::to_string(pv.size() + 1);
            players += (i ? ",($" : "($") + p + ",$" + std::to_string(pv.size() + 2) + ",$" + std::to_string(pv.size() + 3) + ")";
            pv.insert(pv.end(), {std::string(id), "Seed " + std::to_string(first + i), now});
            std::string s = std::to_string(sv.size() + 1);
            scores += (i ? ",($" : "($") + s + ",$" + std::to_string(sv.size() + 2) + ",$" +
                      std::to_string(sv.size() + 3) + ",$" + std::to_string(sv.size() + 4) + ",$" +
                      std::to_string(sv.size() + 5) + ")";
            const int64_t score = int64_t(random() % 1000000000);
            sv.insert(sv.end(), {o.board, std::string(id), score, velmora::server::ScoreBucket(score),
                                 now - int64_t(random() % 86400)});
            if ((first + i) % std::max<int64_t>(1, o.players / o.sample) == 0)
                tokens.emplace_back(id, velmora::server::NewToken());
        }
        c->Run(c->IsPostgres() ? "BEGIN" : "BEGIN IMMEDIATE");
        c->Run(players, pv);
        c->Run(scores, sv);
        for (auto& [id, token] : tokens) {
            c->Run("INSERT INTO tokens (hash, player_id, created_at) VALUES ($1, $2, $3)",
                   {velmora::server::HashSecret(token), id, now});
            out << id << " " << token << "\n";
        }
        c->Run("COMMIT");
    }
    // Settle the bulk load (statistics, visibility, the checkpoint of its log) before measuring.
    if (c->IsPostgres()) {
        c->Run("VACUUM ANALYZE");
        c->Run("CHECKPOINT");
    } else {
        c->Run("ANALYZE");
        c->Run("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    std::cout << json{{"mode", "seed"}, {"players", o.players},
                      {"seconds", std::chrono::duration<double>(Clock::now() - start).count()}}
                     .dump()
              << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: velmora-load register|scores|board|saves|seed [options]; see the top of bench/server/load.cpp\n";
        return 2;
    }
    Options o;
    o.mode = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--url") o.url = v;
        else if (k == "--tokens") o.tokens = v;
        else if (k == "--out") o.out = v;
        else if (k == "--ack") o.ack = v;
        else if (k == "--board") o.board = v;
        else if (k == "--db") o.db = v;
        else if (k == "--concurrency") o.concurrency = std::stoi(v);
        else if (k == "--threads") o.threads = std::stoi(v);
        else if (k == "--requests") o.requests = std::stoll(v);
        else if (k == "--players") o.players = std::stoll(v);
        else if (k == "--sample") o.sample = std::stoll(v);
        else if (k == "--size") o.size = std::stoll(v);
        else if (k == "--seconds") o.seconds = std::stod(v);
        else if (k == "--rate") o.rate = std::stod(v);
        else {
            std::cerr << "velmora-load: unknown option " << k << "\n";
            return 2;
        }
    }
    if (o.mode == "seed") return Seed(o);
    if (o.mode == "register" || o.mode == "scores" || o.mode == "board" || o.mode == "saves") return RunLoad(o);
    std::cerr << "velmora-load: unknown mode " << o.mode << "\n";
    return 2;
}
