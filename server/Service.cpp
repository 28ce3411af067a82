#include "server/Service.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "server/Requests.hpp"

namespace velmora::server {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> RandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    if (RAND_bytes(bytes.data(), int(count)) != 1) throw std::runtime_error("no random bytes");
    return bytes;
}

std::string Hex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

// A thrown answer: the handlers stop at the first error with the answer to send.
struct Refusal {
    ApiError error;
    json extra = nullptr;
    int retryAfter = 0;
};

[[noreturn]] void Refuse(int status, std::string code, std::string message) {
    throw Refusal{ApiError{status, std::move(code), std::move(message)}};
}

template <typename T>
T Take(Parsed<T> parsed) {
    if (auto* e = std::get_if<ApiError>(&parsed)) throw Refusal{*e};
    return std::move(std::get<T>(parsed));
}

int64_t Int(const Cell& cell) { return cell ? std::stoll(*cell) : 0; }
json NameOrNull(const Cell& cell) { return cell ? json(*cell) : json(nullptr); }

// Statements timed for the metrics.
class Db {
public:
    Db(Connection& c, Metrics& m) : _c(c), _m(m) {}
    Result Run(std::string_view sql, const std::vector<Value>& params = {}) {
        auto start = Clock::now();
        try {
            Result r = _c.Run(sql, params);
            _m.Database(std::chrono::duration<double>(Clock::now() - start).count(), false);
            return r;
        } catch (const DatabaseError&) {
            _m.Database(std::chrono::duration<double>(Clock::now() - start).count(), true);
            throw;
        }
    }
    template <typename F>
    auto Transaction(F body) {
        Run(_c.IsPostgres() ? "BEGIN" : "BEGIN IMMEDIATE");
        try {
            auto result = body();
            Run("COMMIT");
            return result;
        } catch (...) {
            try {
                Run("ROLLBACK");
            } catch (const DatabaseError&) {
                // The connection is gone and is dropped; the first error is the one answered.
            }
            throw;
        }
    }

private:
    Connection& _c;
    Metrics& _m;
};

struct Target {
    std::vector<std::string> segments;
    std::string query;
};

Target SplitTarget(const std::string& target) {
    Target t;
    std::string path = target;
    if (size_t q = path.find('?'); q != std::string::npos) {
        t.query = path.substr(q + 1);
        path.resize(q);
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) t.segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return t;
}

// A whole-number query parameter within [min, max], `fallback` when absent.
int64_t QueryNumber(const std::string& query, const std::string& name, int64_t fallback, int64_t min, int64_t max) {
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        if (pair.rfind(name + "=", 0) == 0) {
            std::string text = pair.substr(name.size() + 1);
            int64_t value = 0;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec != std::errc() || ptr != text.data() + text.size() || value < min || value > max)
                Refuse(400, "bad_request", name + " must be a whole number from " + std::to_string(min) + " to " +
                                               std::to_string(max));
            return value;
        }
        start = end + 1;
    }
    if (fallback < 0) Refuse(400, "bad_request", name + " is required");
    return fallback;
}

json SlotJson(const std::vector<Cell>& row) {
    // name, version, size, played_seconds, description, modified_at
    return {{"name", *row[0]},        {"version", Int(row[1])},     {"size", Int(row[2])},
            {"played_seconds", Int(row[3])}, {"description", row[4].value_or("")}, {"modified_at", Int(row[5])}};
}

json ScoreRow(int64_t rank, const std::vector<Cell>& row) {
    // player_id, display_name, score, reached_at
    return {{"rank", rank}, {"player_id", *row[0]}, {"display_name", NameOrNull(row[1])},
            {"score", Int(row[2])}, {"reached_at", Int(row[3])}};
}

constexpr const char* SlotColumns = "name, version, size, played_seconds, description, modified_at";

}  // namespace

int64_t ScoreBucket(int64_t score) {
    if (score < 64) return score;
    const int length = 64 - __builtin_clzll(uint64_t(score));
    return int64_t(length) * 64 + ((score >> (length - 7)) & 63);
}

int64_t ScoreBucketTop(int64_t bucket) {
    if (bucket < 64) return bucket;
    const int length = int(bucket / 64);
    const uint64_t top = (uint64_t(1) << (length - 1)) | (uint64_t(bucket % 64) << (length - 7));
    return int64_t(top | ((uint64_t(1) << (length - 7)) - 1));
}

std::string NewToken() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<uint8_t> bytes = RandomBytes(32);
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (uint8_t b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 6) {
            out.push_back(alphabet[(buffer >> (bits - 6)) & 63]);
            bits -= 6;
        }
    }
    if (bits > 0) out.push_back(alphabet[(buffer << (6 - bits)) & 63]);
    return out;
}

std::string HashSecret(const std::string& secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest, size);
}

Service::Service(const Settings& settings, ConnectionPool& pool, Metrics& metrics)
    : Now([] { return int64_t(std::time(nullptr)); }),
      _settings(settings),
      _pool(pool),
      _metrics(metrics),
      _byToken(settings.RateTokenPerSecond, settings.RateTokenBurst),
      _byAddress(settings.RateAddressPerSecond, settings.RateAddressBurst),
      _registrations(settings.RateRegisterPerSecond, settings.RateRegisterBurst) {}

Response Service::Error(int status, const std::string& code, const std::string& message, const std::string& route) {
    Response r;
    r.status = status;
    r.body = json{{"error", code}, {"message", message}}.dump();
    _metrics.Request(route, status, 0);
    return r;
}

Response Service::Handle(const Request& request) {
    auto start = Clock::now();
    std::string route = "unknown";
    Response response;
    try {
        response = Route(request, route);
    } catch (const Refusal& refusal) {
        json body = {{"error", refusal.error.code}, {"message", refusal.error.message}};
        if (refusal.error.code == "version_conflict") body["current"] = refusal.extra;
        if (refusal.retryAfter > 0) {
            body["retry_after"] = refusal.retryAfter;
            response.retryAfter = refusal.retryAfter;
        }
        response.status = refusal.error.status;
        response.body = body.dump();
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "velmora-services: %s %s: database: %s\n", request.method.c_str(), route.c_str(), e.what());
        response.status = 503;
        response.body = json{{"error", "unavailable"}, {"message", "the database is unavailable, try again later"}}.dump();
        response.retryAfter = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-services: %s %s: %s\n", request.method.c_str(), route.c_str(), e.what());
        response.status = 500;
        response.body = json{{"error", "internal"}, {"message", "internal error"}}.dump();
    }
    _metrics.Request(route, response.status, std::chrono::duration<double>(Clock::now() - start).count());
    return response;
}

Response Service::Route(const Request& request, std::string& route) {
    const Target target = SplitTarget(request.target);
    const auto& seg = target.segments;
    const std::string& method = request.method;
    const int depth = _settings.MaxJsonDepth;

    auto methods = [&](std::initializer_list<const char*> allowed) {
        for (const char* m : allowed)
            if (method == m) return;
        Refuse(405, "method_not_allowed", "this route does not take " + method);
    };
    auto ok = [](json body, int status = 200) {
        Response r;
        r.status = status;
        r.body = body.dump();
        return r;
    };

    if (seg.size() == 1 && seg[0] == "healthz") {
        route = "/healthz";
        methods({"GET"});
        try {
            auto lease = _pool.Acquire();
            Db(*lease, _metrics).Run("SELECT 1");
            return ok({{"status", "ok"}});
        } catch (const DatabaseError& e) {
            std::fprintf(stderr, "velmora-services: /healthz: database: %s\n", e.what());
            return ok({{"status", "unavailable"}}, 503);
        }
    }
    if (seg.size() == 1 && seg[0] == "metrics") {
        route = "/metrics";
        methods({"GET"});
        Response r;
        r.body = _metrics.Text();
        r.contentType = "text/plain; version=0.0.4; charset=utf-8";
        return r;
    }
    if (seg.empty() || seg[0] != "v1") Refuse(404, "not_found", "no such route");

    // The route's pattern, before anything else, so the metrics and the log name it.
    bool registration = false;
    bool needsToken = true;
    if (seg.size() == 2 && seg[1] == "players") {
        route = "/v1/players", registration = true, needsToken = false;
    } else if (seg.size() == 3 && seg[1] == "players" && seg[2] == "me") {
        route = "/v1/players/me";
    } else if (seg.size() == 4 && seg[1] == "players" && seg[2] == "me" && seg[3] == "name") {
        route = "/v1/players/me/name";
    } else if (seg.size() == 2 && seg[1] == "link-codes") {
        route = "/v1/link-codes";
    } else if (seg.size() == 3 && seg[1] == "link-codes" && seg[2] == "redeem") {
        route = "/v1/link-codes/redeem", registration = true, needsToken = false;
    } else if (seg.size() == 2 && seg[1] == "slots") {
        route = "/v1/slots";
    } else if (seg.size() == 3 && seg[1] == "slots") {
        route = "/v1/slots/{name}";
    } else if (seg.size() == 2 && seg[1] == "achievements") {
        route = "/v1/achievements";
    } else if (seg.size() == 4 && seg[1] == "leaderboards" && seg[3] == "scores") {
        route = "/v1/leaderboards/{board}/scores";
    } else if (seg.size() == 3 && seg[1] == "leaderboards") {
        route = "/v1/leaderboards/{board}";
    } else {
        Refuse(404, "not_found", "no such route");
    }

    if (int wait = _byAddress.Take(request.address))
        throw Refusal{{429, "rate_limited", "too many requests from this address"}, nullptr, wait};
    if (registration)
        if (int wait = _registrations.Take(request.address))
            throw Refusal{{429, "rate_limited", "too many sign-ins from this address"}, nullptr, wait};

    std::string tokenHash;
    if (needsToken) {
        const std::string prefix = "Bearer ";
        const std::string& header = request.authorization;
        std::string token = header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : "";
        bool wellFormed = token.size() == 43;
        for (char c : token)
            wellFormed = wellFormed && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                        c == '-' || c == '_');
        if (!wellFormed) Refuse(401, "unauthorized", "a bearer token is needed");
        tokenHash = HashSecret(token);
        if (int wait = _byToken.Take(tokenHash))
            throw Refusal{{429, "rate_limited", "too many requests with this token"}, nullptr, wait};
    }

    // Check the body before taking a connection: a bad request costs no database time.
    std::optional<std::string> name, achievement, code;
    std::optional<SlotWrite> slotWrite;
    std::optional<int64_t> score;
    if (route == "/v1/players" || route == "/v1/link-codes") {
        methods({"POST"});
        if (auto e = CheckEmptyBody(request.body, depth)) throw Refusal{*e};
    } else if (route == "/v1/players/me/name") {
        methods({"PUT"});
        name = Take(ParseNameBody(request.body, depth));
    } else if (route == "/v1/link-codes/redeem") {
        methods({"POST"});
        code = Take(ParseRedeemBody(request.body, depth));
    } else if (route == "/v1/slots/{name}") {
        methods({"GET", "PUT", "DELETE"});
        if (!IsIdentifier(seg[2])) Refuse(400, "invalid_id", "a slot name is 1 to 100 of A-Z a-z 0-9 _ - .");
        if (method == "PUT") slotWrite = Take(ParseSlotWriteBody(request.body, depth, size_t(_settings.MaxSlotBytes)));
    } else if (route == "/v1/achievements") {
        methods({"GET", "POST"});
        if (method == "POST") achievement = Take(ParseAchievementBody(request.body, depth));
    } else if (route == "/v1/leaderboards/{board}/scores" || route == "/v1/leaderboards/{board}") {
        methods({route == "/v1/leaderboards/{board}" ? "GET" : "POST"});
        if (!IsIdentifier(seg[2])) Refuse(400, "invalid_id", "a board id is 1 to 100 of A-Z a-z 0-9 _ - .");
        if (method == "POST") score = Take(ParseScoreBody(request.body, depth));
    } else {
        methods({"GET"});
    }

    auto lease = _pool.Acquire();
    Db db(*lease, _metrics);
    const int64_t now = Now();

    if (route == "/v1/players") {
        std::string id = [] {
            std::vector<uint8_t> b = RandomBytes(16);
            return Hex(b.data(), b.size());
        }();
        std::string token = NewToken();
        db.Transaction([&] {
            db.Run("INSERT INTO players (id, display_name, created_at) VALUES ($1, NULL, $2)", {id, now});
            db.Run("INSERT INTO tokens (hash, player_id, created_at) VALUES ($1, $2, $3)", {HashSecret(token), id, now});
            return 0;
        });
        return ok({{"player_id", id}, {"token", token}}, 201);
    }
    if (route == "/v1/link-codes/redeem") {
        std::string token = NewToken();
        auto player = db.Transaction([&]() -> std::string {
            Result used = db.Run(
                "UPDATE link_codes SET used_at = $1 WHERE hash = $2 AND used_at IS NULL AND expires_at > $1 "
                "RETURNING player_id",
                {now, HashSecret(*code)});
            if (used.rows.empty()) return {};
            db.Run("INSERT INTO tokens (hash, player_id, created_at) VALUES ($1, $2, $3)",
                   {HashSecret(token), *used.rows[0][0], now});
            return *used.rows[0][0];
        });
        if (player.empty()) Refuse(404, "unknown_code", "no such link code, or it expired or was used");
        return ok({{"player_id", player}, {"token", token}});
    }

    Result who = db.Run("SELECT player_id FROM tokens WHERE hash = $1", {tokenHash});
    if (who.rows.empty()) Refuse(401, "unauthorized", "unknown token");
    const std::string player = *who.rows[0][0];

    if (route == "/v1/players/me") {
        Result r = db.Run("SELECT display_name, created_at FROM players WHERE id = $1", {player});
        if (r.rows.empty()) Refuse(401, "unauthorized", "unknown player");
        return ok({{"player_id", player}, {"display_name", NameOrNull(r.rows[0][0])}, {"created_at", Int(r.rows[0][1])}});
    }
    if (route == "/v1/players/me/name") {
        db.Run("UPDATE players SET display_name = $1 WHERE id = $2", {*name, player});
        return ok({{"player_id", player}, {"display_name", *name}});
    }
    if (route == "/v1/link-codes") {
        std::vector<uint8_t> random = RandomBytes(64);
        std::string text;
        const size_t n = LinkCodeAlphabet.size();
        for (uint8_t b : random) {
            // Bytes past the last whole multiple of the alphabet would favour its first letters.
            if (b >= 256 / n * n) continue;
            text.push_back(LinkCodeAlphabet[b % n]);
            if (text.size() == 8) break;
        }
        if (text.size() != 8) throw std::runtime_error("link code: too few usable random bytes");
        const int64_t expires = now + _settings.LinkCodeSeconds;
        db.Run("DELETE FROM link_codes WHERE expires_at < $1", {now - 86400});
        db.Run("INSERT INTO link_codes (hash, player_id, expires_at, used_at) VALUES ($1, $2, $3, NULL)",
               {HashSecret(text), player, expires});
        return ok({{"code", text.substr(0, 4) + "-" + text.substr(4)},
                   {"expires_at", expires},
                   {"expires_in", _settings.LinkCodeSeconds}},
                  201);
    }
    if (route == "/v1/slots") {
        Result r = db.Run(std::string("SELECT ") + SlotColumns +
                              " FROM slots WHERE player_id = $1 ORDER BY modified_at DESC, name",
                          {player});
        json slots = json::array();
        for (const auto& row : r.rows) slots.push_back(SlotJson(row));
        return ok({{"slots", slots}});
    }
    if (route == "/v1/slots/{name}") {
        const std::string& slot = seg[2];
        auto current = [&]() -> json {
            Result r = db.Run(std::string("SELECT ") + SlotColumns + " FROM slots WHERE player_id = $1 AND name = $2",
                              {player, slot});
            return r.rows.empty() ? json(nullptr) : SlotJson(r.rows[0]);
        };
        auto conflict = [&](const std::string& why) {
            throw Refusal{{409, "version_conflict", why}, current()};
        };
        if (method == "GET") {
            Result r = db.Run(std::string("SELECT ") + SlotColumns + ", data FROM slots WHERE player_id = $1 AND name = $2",
                              {player, slot});
            if (r.rows.empty()) Refuse(404, "not_found", "no such slot");
            json body = SlotJson(r.rows[0]);
            body["data"] = *r.rows[0][6];
            return ok(body);
        }
        if (method == "DELETE") {
            int64_t base = QueryNumber(target.query, "base_version", -1, 1, INT64_MAX);
            Result r = db.Run("DELETE FROM slots WHERE player_id = $1 AND name = $2 AND version = $3", {player, slot, base});
            if (r.affected == 0) {
                json now = current();
                if (now.is_null()) Refuse(404, "not_found", "no such slot");
                throw Refusal{{409, "version_conflict", "the slot changed since that version"}, now};
            }
            return ok({{"name", slot}, {"deleted", true}});
        }
        const SlotWrite& w = *slotWrite;
        Result r;
        if (w.BaseVersion == 0) {
            Result count = db.Run("SELECT COUNT(*) FROM slots WHERE player_id = $1", {player});
            if (Int(count.rows[0][0]) >= _settings.MaxSlots) {
                if (!current().is_null()) conflict("the slot already exists");
                Refuse(400, "too_many", "this player has the most slots allowed");
            }
            r = db.Run("INSERT INTO slots (player_id, name, version, size, played_seconds, description, modified_at, data)"
                       " VALUES ($1, $2, 1, $3, $4, $5, $6, $7) ON CONFLICT (player_id, name) DO NOTHING"
                       " RETURNING version",
                       {player, slot, w.Size, w.PlayedSeconds, w.Description, now, w.Data});
            if (r.rows.empty()) conflict("the slot already exists");
        } else {
            if (w.BaseVersion == INT64_MAX) conflict("no such version");
            r = db.Run("UPDATE slots SET version = version + 1, size = $4, played_seconds = $5, description = $6,"
                       " modified_at = $7, data = $8 WHERE player_id = $1 AND name = $2 AND version = $3"
                       " RETURNING version",
                       {player, slot, w.BaseVersion, w.Size, w.PlayedSeconds, w.Description, now, w.Data});
            if (r.rows.empty()) conflict("the slot changed since that version");
        }
        return ok({{"name", slot}, {"version", Int(r.rows[0][0])}, {"size", w.Size},
                   {"played_seconds", w.PlayedSeconds}, {"description", w.Description}, {"modified_at", now}});
    }
    if (route == "/v1/achievements") {
        if (method == "GET") {
            Result r = db.Run("SELECT id, unlocked_at FROM achievements WHERE player_id = $1 ORDER BY unlocked_at, id",
                              {player});
            json list = json::array();
            for (const auto& row : r.rows) list.push_back({{"id", *row[0]}, {"unlocked_at", Int(row[1])}});
            return ok({{"achievements", list}});
        }
        auto existing = [&] {
            return db.Run("SELECT unlocked_at FROM achievements WHERE player_id = $1 AND id = $2", {player, *achievement});
        };
        Result r = existing();
        bool fresh = false;
        if (r.rows.empty()) {
            Result count = db.Run("SELECT COUNT(*) FROM achievements WHERE player_id = $1", {player});
            if (Int(count.rows[0][0]) >= _settings.MaxAchievements)
                Refuse(400, "too_many", "this player has the most achievements allowed");
            Result added = db.Run("INSERT INTO achievements (player_id, id, unlocked_at) VALUES ($1, $2, $3)"
                                  " ON CONFLICT (player_id, id) DO NOTHING",
                                  {player, *achievement, now});
            fresh = added.affected == 1;
            r = existing();
        }
        return ok({{"id", *achievement}, {"unlocked_at", Int(r.rows[0][0])}, {"newly_unlocked", fresh}});
    }
    const std::string& board = seg[2];
    if (route == "/v1/leaderboards/{board}/scores") {
        auto answer = [&](const Result& r, bool improved) {
            return ok({{"board", board}, {"best", Int(r.rows[0][0])}, {"reached_at", Int(r.rows[0][1])},
                       {"improved", improved}});
        };
        const int64_t bucket = ScoreBucket(*score);
        Result r = db.Run("UPDATE scores SET score = $3, bucket = $5, reached_at = $4 WHERE board = $1 AND player_id = $2"
                          " AND score < $3 RETURNING score, reached_at",
                          {board, player, *score, now, bucket});
        if (!r.rows.empty()) return answer(r, true);
        r = db.Run("SELECT score, reached_at FROM scores WHERE board = $1 AND player_id = $2", {board, player});
        if (!r.rows.empty()) return answer(r, false);
        Result count = db.Run("SELECT COUNT(*) FROM scores WHERE player_id = $1", {player});
        if (Int(count.rows[0][0]) >= _settings.MaxBoards)
            Refuse(400, "too_many", "this player is on the most boards allowed");
        // Another request of the same player may have inserted meanwhile; the best still wins.
        r = db.Run("INSERT INTO scores (board, player_id, score, bucket, reached_at) VALUES ($1, $2, $3, $5, $4)"
                   " ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, bucket = excluded.bucket,"
                   " reached_at = excluded.reached_at WHERE excluded.score > scores.score RETURNING score, reached_at",
                   {board, player, *score, now, bucket});
        if (!r.rows.empty()) return answer(r, true);
        r = db.Run("SELECT score, reached_at FROM scores WHERE board = $1 AND player_id = $2", {board, player});
        return answer(r, false);
    }

    // GET /v1/leaderboards/{board}
    const int64_t top = QueryNumber(target.query, "top", 10, 1, 100);
    const int64_t around = QueryNumber(target.query, "around", 2, 0, 10);
    const std::string columns = "SELECT s.player_id, p.display_name, s.score, s.reached_at FROM scores s"
                                " JOIN players p ON p.id = s.player_id WHERE s.board = $1";
    Result best = db.Run(columns + " ORDER BY s.score DESC, s.reached_at, s.player_id LIMIT $2", {board, top});
    json topRows = json::array();
    for (size_t i = 0; i < best.rows.size(); ++i) topRows.push_back(ScoreRow(int64_t(i) + 1, best.rows[i]));
    json body = {{"board", board}, {"top", topRows}, {"me", nullptr}, {"around", json::array()}};
    Result mine = db.Run(columns + " AND s.player_id = $2", {board, player});
    if (mine.rows.empty()) return ok(body);
    const int64_t myScore = Int(mine.rows[0][2]), myTime = Int(mine.rows[0][3]);
    // Rank: the players of the higher buckets, those of the player's bucket with a higher score,
    // then those tied but earlier (or, in the same second, of a smaller id).
    const int64_t myBucket = ScoreBucket(myScore);
    Result ahead = db.Run(
        "SELECT COALESCE((SELECT SUM(players) FROM score_buckets WHERE board = $1 AND bucket > $5), 0)"
        " + (SELECT COUNT(*) FROM scores WHERE board = $1 AND score > $2 AND score <= $6)"
        " + (SELECT COUNT(*) FROM scores WHERE board = $1 AND score = $2"
        " AND (reached_at < $3 OR (reached_at = $3 AND player_id < $4)))",
        {board, myScore, myTime, player, myBucket, ScoreBucketTop(myBucket)});
    const int64_t rank = Int(ahead.rows[0][0]) + 1;
    body["me"] = ScoreRow(rank, mine.rows[0]);
    json rows = json::array();
    if (around > 0) {
        const std::vector<Value> tie = {board, myScore, myTime, player, around};
        Result aboveTied = db.Run(columns + " AND s.score = $2 AND (s.reached_at < $3 OR (s.reached_at = $3 AND"
                                            " s.player_id < $4)) ORDER BY s.reached_at DESC, s.player_id DESC LIMIT $5",
                                  tie);
        Result aboveHigher = db.Run(columns + " AND s.score > $2 ORDER BY s.score, s.reached_at DESC, s.player_id DESC"
                                              " LIMIT $3",
                                    {board, myScore, around});
        std::vector<std::vector<Cell>> above = aboveTied.rows;
        for (auto& row : aboveHigher.rows) above.push_back(row);
        if (above.size() > size_t(around)) above.resize(size_t(around));
        for (size_t i = above.size(); i-- > 0;) rows.push_back(ScoreRow(rank - int64_t(i) - 1, above[i]));
        rows.push_back(body["me"]);
        Result belowTied = db.Run(columns + " AND s.score = $2 AND (s.reached_at > $3 OR (s.reached_at = $3 AND"
                                            " s.player_id > $4)) ORDER BY s.reached_at, s.player_id LIMIT $5",
                                  tie);
        Result belowLower = db.Run(columns + " AND s.score < $2 ORDER BY s.score DESC, s.reached_at, s.player_id LIMIT $3",
                                   {board, myScore, around});
        std::vector<std::vector<Cell>> below = belowTied.rows;
        for (auto& row : belowLower.rows) below.push_back(row);
        if (below.size() > size_t(around)) below.resize(size_t(around));
        for (size_t i = 0; i < below.size(); ++i) rows.push_back(ScoreRow(rank + int64_t(i) + 1, below[i]));
    } else {
        rows.push_back(body["me"]);
    }
    body["around"] = rows;
    return ok(body);
}

}  // namespace velmora::server
