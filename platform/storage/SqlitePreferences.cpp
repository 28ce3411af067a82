#include "platform/storage/SqlitePreferences.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/storage/DataFolder.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

constexpr const char* KindString = "string";
constexpr const char* KindInt = "int";

bool FileExists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

long long FileSize(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Only these say the file itself is bad; every other failure (I/O, a full disk, permission,
// a lock, no memory) says nothing about what the file holds.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The WAL checksum: pairs of 32-bit words, in the byte order the WAL's magic number names.
void Checksum(const unsigned char* data, size_t size, bool bigEndian, uint32_t& s0, uint32_t& s1) {
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint32_t a, b;
        if (bigEndian) {
            a = BigEndian32(data + i);
            b = BigEndian32(data + i + 4);
        } else {
            a = uint32_t(data[i]) | (uint32_t(data[i + 1]) << 8) | (uint32_t(data[i + 2]) << 16) | (uint32_t(data[i + 3]) << 24);
            b = uint32_t(data[i + 4]) | (uint32_t(data[i + 5]) << 8) | (uint32_t(data[i + 6]) << 16) | (uint32_t(data[i + 7]) << 24);
        }
        s0 += a + s1;
        s1 += b + s0;
    }
}

}  // namespace

std::string SqlitePreferences::DefaultPath() { return DataFolder::Path() + std::string(FileName); }

bool SqlitePreferences::JournalLosesSaves(const std::string& walPath) {
    std::ifstream in(walPath, std::ios::binary);
    if (!in) return false;
    std::array<unsigned char, 32> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return false;
    const uint32_t magic = BigEndian32(&header[0]);
    const uint32_t pageSize = BigEndian32(&header[8]);
    const bool bigEndian = (magic & 1) != 0;
    bool valid = (magic & ~1u) == 0x377f0682 && pageSize >= 512 && pageSize <= 65536 &&
                 (pageSize & (pageSize - 1)) == 0;
    uint32_t s0 = 0, s1 = 0;
    if (valid) {
        Checksum(header.data(), 24, bigEndian, s0, s1);
        valid = s0 == BigEndian32(&header[24]) && s1 == BigEndian32(&header[28]);
    }
    if (!valid) {
        // SQLite ignores a WAL whose header is bad; it loses saves when it holds any frame.
        return FileSize(walPath) >= 32 + 24 + 512 && (magic & ~1u) == 0x377f0682;
    }
    const uint32_t salt1 = BigEndian32(&header[16]), salt2 = BigEndian32(&header[20]);
    std::vector<unsigned char> frame(24 + pageSize);
    bool broken = false;  // a frame of this WAL failed its checksum
    int commitsAfter = 0;  // commit frames of this WAL from the first broken frame on
    while (in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()))) {
        // Frames left from before the last restart of the WAL carry other salts: not ours.
        if (BigEndian32(&frame[8]) != salt1 || BigEndian32(&frame[12]) != salt2) {
            if (!broken) break;
            continue;
        }
        const bool commit = BigEndian32(&frame[4]) != 0;
        if (!broken) {
            uint32_t t0 = s0, t1 = s1;
            Checksum(frame.data(), 8, bigEndian, t0, t1);
            Checksum(frame.data() + 24, pageSize, bigEndian, t0, t1);
            if (t0 == BigEndian32(&frame[16]) && t1 == BigEndian32(&frame[20])) {
                s0 = t0;
                s1 = t1;
                continue;
            }
            broken = true;
        }
        if (commit) ++commitsAfter;
    }
    // One commit past the break may be the write a crash cut short; a second one was saved.
    return commitsAfter >= 2;
}

SqlitePreferences::SqlitePreferences(std::string path) : _path(std::move(path)) {
    if (JournalLosesSaves(_path + "-wal")) {
        std::string target;
        bool kept = MoveAside(true, target);
        DebugLog::Error("Preferences database " + _path + ": saves in its journal are damaged and lost" +
                        (kept ? "; the file and its journal are kept as " + target : "; no copy could be kept"));
        Notice(NoticeJournalDamaged);
    }
    int rc = OpenEitherWay(false);
    if (rc == SQLITE_OK) {
        NoteFile();
        return;
    }

    if (IsDamage(rc) && _db != nullptr) {
        Salvage();
        Close();
        std::string target;
        if (MoveAside(false, target) && Open(false, false, false) == SQLITE_OK) {
            DebugLog::Error("Preferences database " + _path + " was damaged; moved to " + target +
                            " and started afresh with the " + std::to_string(_values.size()) +
                            " values that could still be read");
            Notice(NoticeDamaged);
            NoteFile();
            for (const auto& entry : _values) _changed.insert(entry.first);
            Flush();
            return;
        }
        // The damaged file stays where it is and is never written over: the game plays on with
        // what could be read, in memory.
        Close();
        DebugLog::Error("Preferences database " + _path + " is damaged and cannot be replaced; running without it");
        Notice(NoticeDamaged);
        _failingNotice = NoticeUnreadable;  // nothing is saved in this run
        Notice(_failingNotice);
        _toldFailing = true;
        return;
    }

    // Not a damaged file: it must not be moved or written over before it has been read.
    const bool exists = FileExists(_path);
    Close();
    _values.clear();
    _fullSizes.clear();
    if (!exists) {
        // Nothing to lose: the store starts empty and the file is made at the first flush that can.
        DebugLog::Error("Preferences database " + _path + " cannot be created; running in memory until it can");
        _retry = true;
        Notice(NoticeCannotSave);
        _toldFailing = true;
        return;
    }
    rc = OpenEitherWay(true);
    if (rc == SQLITE_OK) {
        const bool folderReadOnly = access((std::filesystem::path(_path).parent_path() / ".").c_str(), W_OK) != 0 ||
                                    access(_path.c_str(), W_OK) != 0;
        DebugLog::Error("Preferences database " + _path + " cannot be written; read it read-only" +
                        (folderReadOnly ? " (the folder or file is read-only)" : "; saves are tried again"));
        _retry = true;
        _failingNotice = folderReadOnly ? NoticeReadOnly : NoticeCannotSave;
        Notice(_failingNotice);
        _toldFailing = true;
        return;
    }
    Close();
    _values.clear();
    _fullSizes.clear();
    // A file that could not be read is kept from any write in this run: the next start reads it.
    DebugLog::Error("Preferences database " + _path + " cannot be read; running without it and not saving");
    _failingNotice = NoticeUnreadable;
    Notice(_failingNotice);
    _toldFailing = true;
}

SqlitePreferences::~SqlitePreferences() { Close(); }

void SqlitePreferences::Notice(std::string_view key) {
    if (std::find(_notices.begin(), _notices.end(), key) == _notices.end()) _notices.emplace_back(key);
}

std::vector<std::string> SqlitePreferences::TakeNotices() { return std::exchange(_notices, {}); }

int SqlitePreferences::Failed(const char* step, int rc) {
    Fail(step);
    return rc;
}

bool SqlitePreferences::Fail(const char* step) {
    DebugLog::Error(std::string("Preferences database ") + _path + ": " + step + " failed: " +
                    (_db != nullptr ? sqlite3_errmsg(_db) : "no database"));
    return false;
}

int SqlitePreferences::OpenEitherWay(bool readOnly) {
    int rc = Open(readOnly, true, false);
    if (rc == SQLITE_OK || IsDamage(rc)) return rc;
    // Without a WAL index on disk ("-shm"), which a full disk or a read-only folder refuses.
    Close();
    _values.clear();
    _fullSizes.clear();
    rc = Open(readOnly, true, true);
    if (rc == SQLITE_OK || IsDamage(rc) || !readOnly || FileSize(_path + "-wal") > 0) return rc;
    // A read-only folder lets no journal be opened; with none to read, the file alone is the store.
    Close();
    _values.clear();
    _fullSizes.clear();
    _immutable = true;
    rc = Open(readOnly, true, false);
    _immutable = false;
    return rc;
}

int SqlitePreferences::Open(bool readOnly, bool readValues, bool exclusive) {
    _readOnly = readOnly;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = _path;
    if (_immutable) {
        name = "file:";
        for (char c : _path) {
            if (c == '%' || c == '?' || c == '#') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                name += escaped;
            } else {
                name += c;
            }
        }
        name += "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) return Failed("open", rc);
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 2000);
    // SQLite opens a file it may not write read-only without a word; that is no store to write.
    if (!readOnly && sqlite3_db_readonly(_db, "main") == 1) {
        DebugLog::Error("Preferences database " + _path + " opens only read-only");
        return SQLITE_READONLY;
    }
    // Exclusive locking keeps the WAL index in memory: no "-shm" file to make on a full disk.
    if (exclusive) {
        rc = sqlite3_exec(_db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Failed("locking_mode", rc);
    }
    const char* writeSetup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)",
    };
    for (const char* sql : writeSetup) {
        if (readOnly) break;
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

    if (readValues) {
        rc = ReadValues();
        if (rc != SQLITE_OK) return rc;
    }
    if (readOnly) return SQLITE_OK;
    rc = sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)",
                            -1, &_upsert, nullptr);
    if (rc != SQLITE_OK) return Failed("prepare", rc);
    rc = sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key = ?1", -1, &_delete, nullptr);
    if (rc != SQLITE_OK) return Failed("prepare", rc);
    return SQLITE_OK;
}

// Reads the rows `statement` yields (rowid, key, kind, typeof(value)) until the end or the first
// error; returns the last result code. A text longer than MaxValueSize is read only so far (its
// size comes from the row's header, its bytes through a blob handle), so a huge damaged value
// never fills memory. A row whose value is not of its kind is read as the text of what it
// holds: the caller sees a damaged value, never a missing one that its next save overwrites.
int SqlitePreferences::ReadRows(sqlite3_stmt* statement) {
    sqlite3_stmt* number = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE rowid = ?1", -1, &number, nullptr);
    if (rc != SQLITE_OK) return Failed("read", rc);
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const sqlite3_int64 rowid = sqlite3_column_int64(statement, 0);
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const char* kindText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        const char* typeText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
        if (keyText == nullptr) continue;
        const std::string key(keyText);
        const std::string_view kind = kindText != nullptr ? kindText : "";
        const std::string_view type = typeText != nullptr ? typeText : "";
        std::string text;
        size_t fullSize = 0;
        if (type == "text" || type == "blob") {
            sqlite3_blob* blob = nullptr;
            rc = sqlite3_blob_open(_db, "main", "prefs", "value", rowid, 0, &blob);
            if (rc == SQLITE_OK) {
                fullSize = static_cast<size_t>(sqlite3_blob_bytes(blob));
                text.resize(std::min(fullSize, MaxValueSize));
                rc = sqlite3_blob_read(blob, text.data(), static_cast<int>(text.size()), 0);
            }
            sqlite3_blob_close(blob);
            if (rc != SQLITE_OK) break;
        } else {
            sqlite3_bind_int64(number, 1, rowid);
            rc = sqlite3_step(number);
            if (rc == SQLITE_ROW && kind == KindInt && type == "integer") {
                _values.insert_or_assign(key, static_cast<int64_t>(sqlite3_column_int64(number, 0)));
                _fullSizes.erase(key);
            } else if (rc == SQLITE_ROW) {
                const unsigned char* value = sqlite3_column_text(number, 0);
                if (value != nullptr) text = reinterpret_cast<const char*>(value);
                fullSize = text.size();
            }
            sqlite3_reset(number);
            if (rc != SQLITE_ROW) {
                if (rc == SQLITE_DONE) rc = SQLITE_CORRUPT;  // the row went missing under its own rowid
                break;
            }
            if (kind == KindInt && type == "integer") continue;
        }
        if (kind != KindString || type != "text") {
            DebugLog::Warning("Preferences database " + _path + ": key " + key + " of kind \"" + std::string(kind) +
                              "\" holds a value of type " + std::string(type) + "; read as text");
        }
        if (fullSize > text.size()) {
            DebugLog::Warning("Preferences database " + _path + ": key " + key + " holds " + std::to_string(fullSize) +
                              " bytes; only the first " + std::to_string(text.size()) + " are read");
            _fullSizes.insert_or_assign(key, fullSize);
        } else {
            _fullSizes.erase(key);
        }
        _values.insert_or_assign(key, std::move(text));
    }
    sqlite3_finalize(number);
    return rc == SQLITE_ROW ? SQLITE_ERROR : rc;
}

int SqlitePreferences::ReadValues() {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT rowid, key, kind, typeof(value) FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        // A read-only file that never got its table is an empty store.
        sqlite3_stmt* table = nullptr;
        bool none = _readOnly &&
                    sqlite3_prepare_v2(_db, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'", -1, &table, nullptr) == SQLITE_OK &&
                    sqlite3_step(table) == SQLITE_DONE;
        sqlite3_finalize(table);
        return none ? SQLITE_OK : Failed("read", rc);
    }
    rc = ReadRows(select);
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return Failed("read", rc);
    return SQLITE_OK;
}

void SqlitePreferences::Salvage() {
    // The whole table forwards, then backwards (past a bad page in the middle), then every key
    // the index still lists, one by one.
    for (const char* sql : {"SELECT rowid, key, kind, typeof(value) FROM prefs", "SELECT rowid, key, kind, typeof(value) FROM prefs ORDER BY rowid DESC"}) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) == SQLITE_OK) ReadRows(statement);
        sqlite3_finalize(statement);
    }
    std::vector<std::string> keys;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key FROM prefs INDEXED BY sqlite_autoindex_prefs_1 ORDER BY key", -1, &list,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(list) == SQLITE_ROW)
            if (const unsigned char* key = sqlite3_column_text(list, 0)) keys.emplace_back(reinterpret_cast<const char*>(key));
    }
    sqlite3_finalize(list);
    sqlite3_stmt* one = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT rowid, key, kind, typeof(value) FROM prefs WHERE key = ?1", -1, &one, nullptr) == SQLITE_OK) {
        for (const std::string& key : keys) {
            if (_values.contains(key)) continue;
            sqlite3_bind_text(one, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ReadRows(one);
            sqlite3_reset(one);
        }
    }
    sqlite3_finalize(one);
}

void SqlitePreferences::Close() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db != nullptr) sqlite3_close_v2(_db);
    _db = nullptr;
    _readOnly = false;
}

// Keeps the damaged file (and its journal) for a later look, under a name not yet taken;
// `copyOnly` leaves the file itself in place.
bool SqlitePreferences::MoveAside(bool copyOnly, std::string& target) {
    target = _path + ".corrupt";
    for (int n = 1; FileExists(target); ++n) target = _path + ".corrupt" + std::to_string(n);
    std::error_code error;
    if (copyOnly) std::filesystem::copy_file(_path, target, error);
    else if (std::rename(_path.c_str(), target.c_str()) != 0) error = std::error_code(errno, std::generic_category());
    if (error) {
        DebugLog::Error("Preferences database " + _path + " cannot be kept aside as " + target + ": " + error.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = _path + suffix;
        if (!FileExists(from) || (copyOnly && std::string_view(suffix) == "-shm")) continue;
        if (copyOnly) std::filesystem::copy_file(from, target + suffix, error);
        else std::rename(from.c_str(), (target + suffix).c_str());
    }
    return true;
}

bool SqlitePreferences::ReopenForWriting() {
    Close();
    int rc = Open(false, false, false);
    if (rc != SQLITE_OK && !IsDamage(rc)) {
        Close();
        rc = Open(false, false, true);
    }
    if (rc == SQLITE_OK) {
        _retry = false;
        NoteFile();
        DebugLog::Log("Preferences database " + _path + " can be written again");
        return true;
    }
    Close();  // the values stay in memory; the next flush tries again
    return false;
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

std::optional<size_t> SqlitePreferences::FullSize(std::string_view key) const {
    auto it = _fullSizes.find(key);
    if (it == _fullSizes.end()) return std::nullopt;
    return it->second;
}

void SqlitePreferences::SetString(std::string_view key, std::string_view value) {
    if (auto it = _fullSizes.find(key); it != _fullSizes.end()) _fullSizes.erase(it);
    _values.insert_or_assign(std::string(key), Value(std::string(value)));
    _changed.emplace(key);
}

void SqlitePreferences::SetInt(std::string_view key, int64_t value) {
    if (auto it = _fullSizes.find(key); it != _fullSizes.end()) _fullSizes.erase(it);
    _values.insert_or_assign(std::string(key), Value(value));
    _changed.emplace(key);
}

void SqlitePreferences::DeleteKey(std::string_view key) {
    if (auto cut = _fullSizes.find(key); cut != _fullSizes.end()) _fullSizes.erase(cut);
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    _changed.emplace(key);
}

void SqlitePreferences::NoteFile() {
    struct stat st {};
    if (stat(_path.c_str(), &st) != 0) return;
    _device = st.st_dev;
    _inode = st.st_ino;
}

bool SqlitePreferences::FileStillOurs() const {
    struct stat st {};
    return stat(_path.c_str(), &st) == 0 && st.st_dev == _device && st.st_ino == _inode;
}

bool SqlitePreferences::Remake() {
    const std::filesystem::path folder = std::filesystem::path(_path).parent_path();
    const bool replaced = FileExists(_path);
    DebugLog::Error("Preferences database " + _path + (replaced ? " was replaced" : " was removed") +
                    " while the game ran; the whole store is written anew");
    Close();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // What stands in the place of ours is not written over unseen.
    std::string aside;
    if (replaced && !MoveAside(false, aside)) return false;
    if (!DataFolder::Relock()) return false;
    if (Open(false, false, false) != SQLITE_OK) {
        Close();
        if (Open(false, false, true) != SQLITE_OK) {
            Close();
            _retry = true;
            return false;
        }
    }
    NoteFile();
    for (const auto& entry : _values) _changed.insert(entry.first);
    _remade = true;  // told once the store is in the new file
    return true;
}

bool SqlitePreferences::Flush() {
    // A data folder removed (or a file replaced) under a running game would take every save
    // into a file nobody finds again.
    if (_db != nullptr && !_readOnly && !FileStillOurs() && !Remake()) {
        Notice(_failingNotice);
        _toldFailing = true;
        return Fail("flush");
    }
    if (_db == nullptr || _readOnly) {
        if (!_retry || !ReopenForWriting()) {
            Notice(_failingNotice);
            _toldFailing = true;
            return Fail("flush");
        }
    }
    if (_changed.empty()) return true;
    bool ok = true;
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) ok = Fail("begin");

    for (auto key = _changed.begin(); ok && key != _changed.end(); ++key) {
        auto it = _values.find(*key);
        sqlite3_stmt* statement = it != _values.end() ? _upsert : _delete;
        sqlite3_bind_text(statement, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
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
        if (rc != SQLITE_DONE) ok = Fail("write");
    }
    if (ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ok = Fail("commit");
    if (!ok) {
        // Nothing of this flush is kept; the changes stay pending for the next one.
        if (sqlite3_get_autocommit(_db) == 0) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        Notice(_failingNotice);
        _toldFailing = true;
        return false;
    }
    _changed.clear();
    if (_remade && !_toldRemade) Notice(NoticeFolderRemade);
    _toldRemade = _toldRemade || _remade;
    if (_toldFailing) {
        _toldFailing = false;
        _failingNotice = NoticeCannotSave;
        Notice(NoticeSavingAgain);
    }
    return true;
}

}  // namespace velmora
