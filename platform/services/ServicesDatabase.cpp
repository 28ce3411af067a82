#include "platform/services/ServicesDatabase.hpp"

#include <sqlite3.h>

#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

// One prepared statement, finalized on every way out.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (db != nullptr && sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) _stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* Get() const { return _stmt; }
    explicit operator bool() const { return _stmt != nullptr; }

private:
    sqlite3_stmt* _stmt = nullptr;
};

}  // namespace

ServicesDatabase::ServicesDatabase(std::string path) : _path(std::move(path)) {
    if (sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Fail("open");
        sqlite3_close(_db);
        _db = nullptr;
        return;
    }
    sqlite3_busy_timeout(_db, 2000);
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS achievements (id TEXT PRIMARY KEY NOT NULL, unlocked_ticks INTEGER NOT NULL)",
        ("CREATE TABLE IF NOT EXISTS scores (board TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL, "
         "reached_ticks INTEGER NOT NULL)"),
    };
    for (const char* sql : setup)
        if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            Fail(sql);
            sqlite3_close(_db);
            _db = nullptr;
            return;
        }
}

ServicesDatabase::~ServicesDatabase() { sqlite3_close(_db); }

bool ServicesDatabase::Fail(const char* step) const {
    DebugLog::Error(std::string("Game services database ") + _path + ": " + step + " failed: " +
                    (_db != nullptr ? sqlite3_errmsg(_db) : "no database"));
    return false;
}

bool ServicesDatabase::Unlock(const std::string& id, DateTime when) {
    Statement s(_db, "INSERT OR IGNORE INTO achievements (id, unlocked_ticks) VALUES (?1, ?2)");
    if (!s) return Fail("unlock");
    sqlite3_bind_text(s.Get(), 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s.Get(), 2, when.Ticks());
    return sqlite3_step(s.Get()) == SQLITE_DONE || Fail("unlock");
}

bool ServicesDatabase::ReportScore(const std::string& board, int64_t score, DateTime when) {
    Statement s(_db,
                "INSERT INTO scores (board, score, reached_ticks) VALUES (?1, ?2, ?3) "
                "ON CONFLICT(board) DO UPDATE SET score = excluded.score, reached_ticks = excluded.reached_ticks "
                "WHERE excluded.score > scores.score");
    if (!s) return Fail("report score");
    sqlite3_bind_text(s.Get(), 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s.Get(), 2, score);
    sqlite3_bind_int64(s.Get(), 3, when.Ticks());
    return sqlite3_step(s.Get()) == SQLITE_DONE || Fail("report score");
}

std::map<std::string, DateTime> ServicesDatabase::Unlocked() const {
    std::map<std::string, DateTime> out;
    Statement s(_db, "SELECT id, unlocked_ticks FROM achievements");
    if (!s) {
        Fail("read achievements");
        return out;
    }
    while (sqlite3_step(s.Get()) == SQLITE_ROW) {
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(s.Get(), 0));
        const int64_t ticks = sqlite3_column_int64(s.Get(), 1);
        if (id != nullptr && ticks >= 0 && ticks <= DateTime::MaxTicks) out[id] = DateTime(ticks);
    }
    return out;
}

std::map<std::string, ServicesDatabase::Score> ServicesDatabase::Scores() const {
    std::map<std::string, Score> out;
    Statement s(_db, "SELECT board, score, reached_ticks FROM scores");
    if (!s) {
        Fail("read scores");
        return out;
    }
    while (sqlite3_step(s.Get()) == SQLITE_ROW) {
        const auto* board = reinterpret_cast<const char*>(sqlite3_column_text(s.Get(), 0));
        const int64_t ticks = sqlite3_column_int64(s.Get(), 2);
        if (board != nullptr && ticks >= 0 && ticks <= DateTime::MaxTicks)
            out[board] = Score{sqlite3_column_int64(s.Get(), 1), DateTime(ticks)};
    }
    return out;
}

}  // namespace velmora
