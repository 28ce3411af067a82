#include "platform/SqlitePreferences.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/DataFolder.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

constexpr const char* KindString = "string";
constexpr const char* KindInt = "int";

bool FileExists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string SqlitePreferences::DefaultPath() { return DataFolder::Path() + std::string(FileName); }

SqlitePreferences::SqlitePreferences(std::string path) : _path(std::move(path)) {
    int rc = Open();
    if (rc == SQLITE_OK) return;
    Close();
    _values.clear();
    // A busy or locked file belongs to another running copy of the game: never move it.
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || !FileExists(_path)) {
        DebugLog::Error("Preferences database " + _path + " cannot be opened; running without it");
        return;
    }
    MoveAside();
    if (Open() != SQLITE_OK) {
        Close();
        _values.clear();
        DebugLog::Error("Preferences database " + _path + " cannot be created; running without it");
    }
}

SqlitePreferences::~SqlitePreferences() { Close(); }

int SqlitePreferences::Failed(const char* step, int rc) {
    Fail(step);
    return rc;
}

bool SqlitePreferences::Fail(const char* step) {
    DebugLog::Error(std::string("Preferences database ") + _path + ": " + step + " failed: " +
                    (_db != nullptr ? sqlite3_errmsg(_db) : "no database"));
    return false;
}

int SqlitePreferences::Open() {
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Failed("open", rc);
    sqlite3_busy_timeout(_db, 2000);
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)",
    };
    for (const char* sql : setup) {
        rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Failed(sql, rc);
    }

    // A damaged page elsewhere in the file would fail a later flush; find it now.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return Failed("quick_check", rc);
    rc = sqlite3_step(check);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    bool ok = verdict != nullptr && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok";
    if (!ok && verdict != nullptr) {
        DebugLog::Error("Preferences database " + _path + " is damaged: " +
                        reinterpret_cast<const char*>(verdict));
    }
    sqlite3_finalize(check);
    if (!ok) return rc == SQLITE_ROW ? SQLITE_CORRUPT : Failed("quick_check", rc);

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return Failed("read", rc);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const char* kind = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        if (key == nullptr || kind == nullptr) continue;
        if (std::string_view(kind) == KindInt) {
            _values.insert_or_assign(key, Value(static_cast<int64_t>(sqlite3_column_int64(select, 2))));
        } else if (std::string_view(kind) == KindString) {
            const unsigned char* text = sqlite3_column_text(select, 2);
            int size = sqlite3_column_bytes(select, 2);
            _values.insert_or_assign(
                key, Value(std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "",
                                       static_cast<size_t>(size))));
        } else {
            DebugLog::Warning("Preferences database " + _path + ": key " + key +
                              " of unknown kind " + kind + " skipped");
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return Failed("read", rc);

    rc = sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)",
                            -1, &_upsert, nullptr);
    if (rc != SQLITE_OK) return Failed("prepare", rc);
    rc = sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key = ?1", -1, &_delete, nullptr);
    if (rc != SQLITE_OK) return Failed("prepare", rc);
    return SQLITE_OK;
}

void SqlitePreferences::Close() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db != nullptr) sqlite3_close_v2(_db);
    _db = nullptr;
}

// Keeps the damaged file (and its journal) for a later look, under a name not yet taken.
void SqlitePreferences::MoveAside() {
    std::string target = _path + ".corrupt";
    for (int n = 1; FileExists(target); ++n) target = _path + ".corrupt" + std::to_string(n);
    if (std::rename(_path.c_str(), target.c_str()) != 0) {
        DebugLog::Error("Preferences database " + _path + " is damaged and cannot be moved aside");
        return;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = _path + suffix;
        if (FileExists(from)) std::rename(from.c_str(), (target + suffix).c_str());
    }
    DebugLog::Error("Preferences database " + _path + " was damaged; moved to " + target +
                    " and started afresh");
}

bool SqlitePreferences::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

std::optional<std::string> SqlitePreferences::GetString(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::nullopt;
}

std::optional<int64_t> SqlitePreferences::GetInt(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const auto* i = std::get_if<int64_t>(&it->second)) return *i;
    return std::nullopt;
}

void SqlitePreferences::SetString(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), Value(std::string(value)));
    _changed.emplace(key);
}

void SqlitePreferences::SetInt(std::string_view key, int64_t value) {
    _values.insert_or_assign(std::string(key), Value(value));
    _changed.emplace(key);
}

void SqlitePreferences::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    _changed.emplace(key);
}

bool SqlitePreferences::Flush() {
    if (_db == nullptr) return Fail("flush");
    if (_changed.empty()) return true;
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail("begin");

    bool ok = true;
    for (const std::string& key : _changed) {
        auto it = _values.find(key);
        sqlite3_stmt* statement = it != _values.end() ? _upsert : _delete;
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != _values.end()) {
            if (const auto* s = std::get_if<std::string>(&it->second)) {
                sqlite3_bind_text(statement, 2, KindString, -1, SQLITE_STATIC);
                sqlite3_bind_text(statement, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
            } else {
                sqlite3_bind_text(statement, 2, KindInt, -1, SQLITE_STATIC);
                sqlite3_bind_int64(statement, 3, std::get<int64_t>(it->second));
            }
        }
        int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc != SQLITE_DONE) {
            ok = Fail("write");
            break;
        }
    }
    if (ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ok = Fail("commit");
    if (!ok) {
        // Nothing of this flush is kept; the changes stay pending for the next one.
        if (sqlite3_get_autocommit(_db) == 0) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    _changed.clear();
    return true;
}

}  // namespace velmora
