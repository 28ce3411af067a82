#pragma once
// The preferences store of the game: one SQLite database file in the data folder, one table
// (key TEXT PRIMARY KEY, kind, value), WAL journal with synchronous=FULL. Every value is read
// from an in-memory copy; changes stay in memory until Flush writes them all in one committed
// transaction, so a crash never leaves a half-written profile. A damaged or unreadable file is
// logged, moved aside with a ".corrupt" suffix and replaced by a fresh one.
#include <map>
#include <set>
#include <string>
#include <variant>

#include "platform/Preferences.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

class SqlitePreferences final : public IPreferences {
public:
    static constexpr std::string_view FileName = "prefs.sqlite3";
    // The game's database: FileName in the persistent data folder.
    static std::string DefaultPath();

    // Opens (or creates) the database at `path`. Never throws for a bad file: the store then
    // starts empty, and when not even a fresh file can be made it runs in memory and every
    // Flush fails.
    explicit SqlitePreferences(std::string path);
    // Closes without flushing: what was not flushed is lost, as in a crash.
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    bool HasKey(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    std::optional<int64_t> GetInt(std::string_view key) const override;
    using IPreferences::GetInt;
    using IPreferences::GetString;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int64_t value) override;
    void DeleteKey(std::string_view key) override;
    bool Flush() override;

    const std::string& Path() const { return _path; }
    // False when no database file could be opened (the store lives in memory only).
    bool IsOpen() const { return _db != nullptr; }

private:
    using Value = std::variant<std::string, int64_t>;

    // 0 on success, else the SQLite result code of the failing step (logged).
    int Open();
    void Close();
    void MoveAside();
    // Log the failed step with SQLite's message; false, or the given result code.
    bool Fail(const char* step);
    int Failed(const char* step, int rc);

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::map<std::string, Value, std::less<>> _values;
    std::set<std::string, std::less<>> _changed;  // keys set or deleted since the last flush
};

}  // namespace velmora
