#include "server/Database.hpp"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>
#include <unordered_map>

namespace velmora::server {
namespace {

// $1, $2… become SQLite's ?1, ?2…; no statement here has a $ anywhere else.
std::string ToSqlite(std::string_view sql) {
    std::string out(sql);
    for (char& c : out)
        if (c == '$') c = '?';
    return out;
}

class SqliteConnection final : public Connection {
public:
    SqliteConnection(const std::string& path, int timeoutSeconds) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
        if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
            std::string reason = _db ? sqlite3_errmsg(_db) : "out of memory";
            sqlite3_close(_db);
            _db = nullptr;
            throw DatabaseError("cannot open the SQLite database: " + reason, true);
        }
        sqlite3_busy_timeout(_db, timeoutSeconds * 1000);
        // WAL lets readers run beside the one writer; FULL makes an answered write survive a crash.
        Run("PRAGMA journal_mode=WAL", {});
        Run("PRAGMA synchronous=FULL", {});
        Run("PRAGMA foreign_keys=ON", {});
    }
    ~SqliteConnection() override {
        for (auto& [sql, stmt] : _statements) sqlite3_finalize(stmt);
        sqlite3_close(_db);
    }

    Result Run(std::string_view sql, const std::vector<Value>& params) override {
        sqlite3_stmt* stmt = Prepare(sql);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (size_t i = 0; i < params.size(); ++i) {
            int index = int(i) + 1;
            if (std::holds_alternative<std::nullptr_t>(params[i]))
                sqlite3_bind_null(stmt, index);
            else if (auto* n = std::get_if<int64_t>(&params[i]))
                sqlite3_bind_int64(stmt, index, *n);
            else {
                const std::string& text = std::get<std::string>(params[i]);
                sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        Result result;
        for (;;) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                std::string reason = sqlite3_errmsg(_db);
                sqlite3_reset(stmt);
                throw DatabaseError("SQLite: " + reason, false);
            }
            std::vector<Cell> row;
            int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.emplace_back(std::string(text, size_t(sqlite3_column_bytes(stmt, c))));
                }
            }
            result.rows.push_back(std::move(row));
        }
        result.affected = sqlite3_changes64(_db);
        sqlite3_reset(stmt);
        return result;
    }
    bool Healthy() const override { return _db != nullptr; }
    bool IsPostgres() const override { return false; }

private:
    sqlite3_stmt* Prepare(std::string_view sql) {
        std::string key(sql);
        if (auto found = _statements.find(key); found != _statements.end()) return found->second;
        std::string text = ToSqlite(sql);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(_db, text.c_str(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
            throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(_db), false);
        _statements.emplace(std::move(key), stmt);
        return stmt;
    }

    sqlite3* _db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
};

class PostgresConnection final : public Connection {
public:
    PostgresConnection(const std::string& url, int timeoutSeconds) {
        _conn = PQconnectdb(url.c_str());
        if (PQstatus(_conn) != CONNECTION_OK) {
            std::string reason = FirstLine(PQerrorMessage(_conn));
            PQfinish(_conn);
            _conn = nullptr;
            throw DatabaseError("cannot connect to PostgreSQL: " + reason, true);
        }
        Run("SET statement_timeout = " + std::to_string(timeoutSeconds * 1000), {});
        Run("SET client_min_messages = warning", {});
    }
    ~PostgresConnection() override { PQfinish(_conn); }

    Result Run(std::string_view sql, const std::vector<Value>& params) override {
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            if (auto* n = std::get_if<int64_t>(&params[i])) {
                texts[i] = std::to_string(*n);
                values[i] = texts[i].c_str();
            } else if (auto* s = std::get_if<std::string>(&params[i])) {
                values[i] = s->c_str();
            }
        }
        PGresult* res = nullptr;
        if (params.empty()) {
            res = PQexec(_conn, std::string(sql).c_str());
        } else {
            const std::string& name = Prepared(sql, int(params.size()));
            res = PQexecPrepared(_conn, name.c_str(), int(params.size()), values.data(), nullptr, nullptr, 0);
        }
        return Collect(res);
    }
    bool Healthy() const override { return PQstatus(_conn) == CONNECTION_OK; }
    bool IsPostgres() const override { return true; }

private:
    static std::string FirstLine(const char* text) {
        std::string line = text ? text : "";
        if (size_t nl = line.find('\n'); nl != std::string::npos) line.resize(nl);
        return line;
    }

    const std::string& Prepared(std::string_view sql, int count) {
        std::string key(sql);
        if (auto found = _prepared.find(key); found != _prepared.end()) return found->second;
        std::string name = "s" + std::to_string(_prepared.size() + 1);
        Collect(PQprepare(_conn, name.c_str(), key.c_str(), count, nullptr));
        return _prepared.emplace(std::move(key), std::move(name)).first->second;
    }

    Result Collect(PGresult* res) {
        ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::string reason = FirstLine(res ? PQresultErrorMessage(res) : PQerrorMessage(_conn));
            PQclear(res);
            bool lost = PQstatus(_conn) != CONNECTION_OK;
            throw DatabaseError("PostgreSQL: " + reason, lost);
        }
        Result result;
        int rows = PQntuples(res), columns = PQnfields(res);
        result.rows.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            std::vector<Cell> row;
            row.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(res, r, c))
                    row.emplace_back();
                else
                    row.emplace_back(std::string(PQgetvalue(res, r, c), size_t(PQgetlength(res, r, c))));
            }
            result.rows.push_back(std::move(row));
        }
        const char* affected = PQcmdTuples(res);
        result.affected = affected && *affected ? std::stoll(affected) : 0;
        PQclear(res);
        return result;
    }

    PGconn* _conn = nullptr;
    std::unordered_map<std::string, std::string> _prepared;
};

struct Migration {
    int version;
    std::vector<const char*> statements;
    // The few statements whose syntax differs (triggers), one list for each database.
    std::vector<const char*> sqlite = {}, postgres = {};
};

// Written once for both databases: BIGINT, TEXT and plain indexes mean the same in each.
const std::vector<Migration>& Migrations() {
    static const std::vector<Migration> all = {
        {1,
         {"CREATE TABLE players (id TEXT PRIMARY KEY, display_name TEXT, created_at BIGINT NOT NULL)",
          "CREATE TABLE tokens (hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id),"
          " created_at BIGINT NOT NULL)",
          "CREATE TABLE link_codes (hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id),"
          " expires_at BIGINT NOT NULL, used_at BIGINT)",
          "CREATE INDEX link_codes_expiry ON link_codes (expires_at)",
          "CREATE TABLE slots (player_id TEXT NOT NULL REFERENCES players(id), name TEXT NOT NULL,"
          " version BIGINT NOT NULL, size BIGINT NOT NULL, played_seconds BIGINT NOT NULL,"
          " description TEXT NOT NULL, modified_at BIGINT NOT NULL, data TEXT NOT NULL,"
          " PRIMARY KEY (player_id, name))",
          "CREATE TABLE achievements (player_id TEXT NOT NULL REFERENCES players(id), id TEXT NOT NULL,"
          " unlocked_at BIGINT NOT NULL, PRIMARY KEY (player_id, id))",
          // `bucket` is ScoreBucket(score); score_buckets counts a board's players per bucket,
          // kept by triggers, so a rank adds up at most 4096 counts and one bucket's rows
          // instead of counting every player ahead.
          "CREATE TABLE scores (board TEXT NOT NULL, player_id TEXT NOT NULL REFERENCES players(id),"
          " score BIGINT NOT NULL, bucket BIGINT NOT NULL, reached_at BIGINT NOT NULL,"
          " PRIMARY KEY (board, player_id))",
          "CREATE INDEX scores_rank ON scores (board, score DESC, reached_at, player_id)",
          "CREATE INDEX scores_player ON scores (player_id)",
          "CREATE TABLE score_buckets (board TEXT NOT NULL, bucket BIGINT NOT NULL, players BIGINT NOT NULL,"
          " PRIMARY KEY (board, bucket))"},
         {"CREATE TRIGGER scores_counted AFTER INSERT ON scores BEGIN"
          " INSERT INTO score_buckets (board, bucket, players) VALUES (NEW.board, NEW.bucket, 1)"
          " ON CONFLICT (board, bucket) DO UPDATE SET players = players + 1; END",
          // Scores only rise, so the lower bucket is always taken first: two moves cannot deadlock.
          "CREATE TRIGGER scores_moved AFTER UPDATE OF bucket ON scores WHEN OLD.bucket <> NEW.bucket BEGIN"
          " UPDATE score_buckets SET players = players - 1 WHERE board = OLD.board AND bucket = OLD.bucket;"
          " INSERT INTO score_buckets (board, bucket, players) VALUES (NEW.board, NEW.bucket, 1)"
          " ON CONFLICT (board, bucket) DO UPDATE SET players = players + 1; END",
          "CREATE TRIGGER scores_removed AFTER DELETE ON scores BEGIN"
          " UPDATE score_buckets SET players = players - 1 WHERE board = OLD.board AND bucket = OLD.bucket; END"},
         {"CREATE OR REPLACE FUNCTION scores_count_buckets() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN"
          " IF TG_OP IN ('UPDATE', 'DELETE') THEN"
          "  UPDATE score_buckets SET players = players - 1 WHERE board = OLD.board AND bucket = OLD.bucket;"
          " END IF;"
          " IF TG_OP IN ('INSERT', 'UPDATE') THEN"
          "  INSERT INTO score_buckets (board, bucket, players) VALUES (NEW.board, NEW.bucket, 1)"
          "  ON CONFLICT (board, bucket) DO UPDATE SET players = score_buckets.players + 1;"
          " END IF;"
          " RETURN NULL; END $body$",
          "CREATE TRIGGER scores_counted AFTER INSERT OR DELETE ON scores FOR EACH ROW"
          " EXECUTE FUNCTION scores_count_buckets()",
          "CREATE TRIGGER scores_moved AFTER UPDATE OF bucket ON scores FOR EACH ROW"
          " WHEN (OLD.bucket <> NEW.bucket) EXECUTE FUNCTION scores_count_buckets()"}},
    };
    return all;
}

int CurrentVersion(Connection& c) {
    Result r = c.Run("SELECT MAX(version) FROM schema_migrations");
    return r.rows.empty() || !r.rows[0][0] ? 0 : std::stoi(*r.rows[0][0]);
}

}  // namespace

std::unique_ptr<Connection> Connect(const std::string& url, int statementTimeoutSeconds) {
    if (url.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteConnection>(url.substr(7), statementTimeoutSeconds);
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return std::make_unique<PostgresConnection>(url, statementTimeoutSeconds);
    throw DatabaseError("the database URL must start with sqlite: or postgresql://", false);
}

std::string RedactUrl(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    size_t at = url.find('@', scheme + 3);
    if (at == std::string::npos) return url;
    size_t colon = url.find(':', scheme + 3);
    std::string out = url;
    if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    // A password may also come as a query parameter.
    if (size_t pw = out.find("password="); pw != std::string::npos) {
        size_t end = out.find('&', pw);
        out.replace(pw + 9, (end == std::string::npos ? out.size() : end) - pw - 9, "***");
    }
    return out;
}

int LatestSchemaVersion() { return Migrations().back().version; }

int Migrate(Connection& c) {
    c.Run("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied_at BIGINT NOT NULL)");
    for (const Migration& m : Migrations()) {
        // The lock makes a second instance starting at the same moment wait, then see the version.
        c.Run(c.IsPostgres() ? "BEGIN" : "BEGIN IMMEDIATE");
        try {
            if (c.IsPostgres()) c.Run("SELECT pg_advisory_xact_lock(7420)");
            if (CurrentVersion(c) < m.version) {
                for (const char* statement : m.statements) c.Run(statement);
                for (const char* statement : c.IsPostgres() ? m.postgres : m.sqlite) c.Run(statement);
                c.Run("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                      {int64_t(m.version), int64_t(time(nullptr))});
            }
            c.Run("COMMIT");
        } catch (...) {
            try {
                c.Run("ROLLBACK");
            } catch (const DatabaseError&) {
                // The connection is gone; the error that brought us here is the one to report.
            }
            throw;
        }
    }
    return CurrentVersion(c);
}

ConnectionPool::ConnectionPool(std::string url, int size, int statementTimeoutSeconds)
    : _url(std::move(url)), _timeout(statementTimeoutSeconds), _free(size) {}

ConnectionPool::Lease::~Lease() {
    if (_pool) _pool->Release(std::move(_connection));
}

ConnectionPool::Lease ConnectionPool::Acquire(std::chrono::milliseconds wait) {
    std::unique_ptr<Connection> connection;
    {
        std::unique_lock lock(_mutex);
        if (!_cv.wait_for(lock, wait, [&] { return _free > 0; }))
            throw DatabaseError("no database connection free", false);
        --_free;
        if (!_idle.empty()) {
            connection = std::move(_idle.back());
            _idle.pop_back();
        }
    }
    if (!connection) {
        try {
            connection = Connect(_url, _timeout);
        } catch (...) {
            Release(nullptr);
            throw;
        }
    }
    return Lease(*this, std::move(connection));
}

void ConnectionPool::Release(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard lock(_mutex);
        ++_free;
        // A broken connection is dropped here; the next lease opens a fresh one.
        if (connection && connection->Healthy()) _idle.push_back(std::move(connection));
    }
    _cv.notify_one();
}

}  // namespace velmora::server
