#pragma once
// The preferences store of the game: one SQLite database file in the data folder, one table
// (key TEXT PRIMARY KEY, kind, value), WAL journal with synchronous=FULL (when the WAL index
// file cannot be made, as on a full disk, with exclusive locking and the index in memory). Every
// value is read from an in-memory copy; changes stay in memory until Flush writes them all in
// one committed transaction, so a crash never leaves a half-written profile.
//
// A file is moved aside (".corrupt" suffix) only when it opened and proved damaged, and what
// could still be read of it is written into the fresh file. A file that cannot be opened for
// writing (a full disk, a read-only folder, no permission, a lock) is read read-only, never
// moved: the game plays on in memory and each Flush tries to write it again. Saves held in a
// damaged WAL are found before SQLite drops them, and a copy of the file and its WAL is kept.
#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/Preferences.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

class SqlitePreferences final : public IPreferences {
public:
    static constexpr std::string_view FileName = "prefs.sqlite3";
    // The comment-line texts of TakeNotices.
    static constexpr std::string_view NoticeCannotSave = NoticeSavesFailing;
    static constexpr std::string_view NoticeUnreadable = "%SavesUnreadable%";
    static constexpr std::string_view NoticeFolderRemade = "%SavesFolderRemade%";
    static constexpr std::string_view NoticeReadOnly = "%SavesReadOnly%";
    static constexpr std::string_view NoticeSavingAgain = "%SavesResumed%";
    static constexpr std::string_view NoticeDamaged = "%SavesDamaged%";
    static constexpr std::string_view NoticeJournalDamaged = "%SavesJournalDamaged%";

    // The game's database: FileName in the persistent data folder.
    static std::string DefaultPath();

    // Opens (or creates) the database at `path`. Never throws for a bad file.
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
    std::vector<std::string> TakeNotices() override;
    std::optional<size_t> FullSize(std::string_view key) const override;

    const std::string& Path() const { return _path; }
    // True while changes can be written to the file (false: read-only or in memory only).
    bool IsOpen() const { return _db != nullptr && !_readOnly; }

    // The WAL at `walPath` holds committed saves past a damaged frame, which SQLite would drop
    // at open without a word. A missing or clean WAL, or one whose only bad frames belong to
    // an unfinished write, is not damaged.
    static bool JournalLosesSaves(const std::string& walPath);

private:
    using Value = std::variant<std::string, int64_t>;

    // 0 on success, else the SQLite result code of the failing step (logged); SQLITE_CORRUPT
    // when the integrity check fails. The connection stays open after a failure.
    int Open(bool readOnly, bool readValues, bool exclusive);
    // Open with shared locking, and when that fails for a reason other than damage, with
    // exclusive locking (no WAL index file).
    int OpenEitherWay(bool readOnly);
    int ReadValues();
    int ReadRows(sqlite3_stmt* statement);
    void Close();
    // Reads whatever rows of the damaged open file still read, by every road there is.
    void Salvage();
    bool MoveAside(bool copyOnly, std::string& target);
    bool ReopenForWriting();
    void Notice(std::string_view key);
    // Log the failed step with SQLite's message; false, or the given result code.
    bool Fail(const char* step);
    int Failed(const char* step, int rc);

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _readOnly = false;     // _db is a read-only connection
    bool _immutable = false;    // the next Open reads the file alone, as a file nobody writes
    bool _retry = false;        // not writable now; open it again at the next flush
    bool _toldFailing = false;  // saves fail: each failed flush tells it again (the game spaces the tellings)
    std::string_view _failingNotice = NoticeCannotSave;  // what a failed flush tells
    bool _remade = false;      // the file was made anew in this run
    bool _toldRemade = false;  // and the player was told
    // The file the connection has open, to notice it removed or replaced under the game.
    dev_t _device = 0;
    ino_t _inode = 0;
    void NoteFile();
    bool FileStillOurs() const;
    // The file (and its folder) went away: make them anew and write every value into them.
    bool Remake();
    std::map<std::string, Value, std::less<>> _values;
    std::map<std::string, size_t, std::less<>> _fullSizes;  // values read only in part: their size
    std::set<std::string, std::less<>> _changed;  // keys set or deleted since the last flush
    std::vector<std::string> _notices;
};

}  // namespace velmora
