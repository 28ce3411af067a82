#pragma once
// The whole game state: one decimal per Data key, held encoded in memory (ProtectedValue) and
// saved as one encoded text under the preferences key "VL" (and as its UTF-8 bytes in the
// cloud slot). The saved text is B64R of "name=value|name=value|..." in ascending key order.
// Used from the main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/state/Data.hpp"
#include "game/state/ProtectedValue.hpp"
#include "runtime/Decimal.hpp"

namespace velmora {

class Profile {
public:
    using Entries = std::map<Data, std::string>;
    using Store = std::map<Data, ProtectedValue>;

    // Preferences key of the stored text, and of the copy kept of a text that did not load.
    static constexpr std::string_view StoredKey = "VL";
    static constexpr std::string_view DamagedKey = "VL.damaged";
    // The kept-aside copies made so far, one key a line, oldest first (to remove the oldest).
    static constexpr std::string_view DamagedIndexKey = "VL.damaged.index";
    static constexpr size_t MaxDamagedCopies = 5;
    // A real profile text is a few kilobytes; anything longer is damaged, and what is kept
    // aside of it is its first MaxStoredTextSize characters.
    static constexpr size_t MaxStoredTextSize = 1 << 20;
    // Backups of the profile: slots "VL.backup.0" … "VL.backup.4", each with its time (game
    // seconds) under the slot's key and ".time"; a new backup takes the empty or oldest slot.
    static constexpr std::string_view BackupKey = "VL.backup";
    static constexpr int BackupCount = 5;

    struct BackupCopy {
        int Slot = 0;
        int64_t Time = 0;
        std::string Text;
    };
    // How the last Load from the preferences went.
    enum class LoadResult { NoProfile, Full, Restored, Partial, Unreadable };

    // The value under `data`; 0 when there is none or when its text cannot be read.
    static Decimal Get(Data data);
    static void Set(Data data, const Decimal& value);
    // Get + value, capped at Decimal::MaxValue when the sum leaves the decimal range (either
    // way), then Set. A negative value is how money is spent.
    static void Inc(Data data, const Decimal& value);

    // Reads "VL" from the current preferences. A text that does not load in full (a piece or
    // value that cannot be read or no game can reach, another kind than text, unreadable
    // Base64, no entry at all, far too long) is first copied aside (KeepDamagedText, flushed);
    // then the newest backup that loads in full replaces it (LoadResult::Restored,
    // LastBackupTime says which). With none, what can be read loads (an unreadable text leaves
    // the store as it was) and the load error handler hears "%ErrorLoadingProfile%". Then Время
    // and StartTime default to now.
    static void Load();
    static LoadResult LastLoadResult();
    static int64_t LastBackupTime();
    // Copies `text` (the stored text of a profile) into a backup stamped now; it becomes
    // durable with the next flush (the next Save), in the same transaction.
    static void KeepBackup(std::string_view text);
    // The backups, newest first.
    static std::vector<BackupCopy> Backups();
    // The store a whole, good profile text decodes to; FormatError otherwise (nothing changes).
    static Store DecodeStrict(std::string_view text);
    // Whether a game can reach this value of the key: a negative count, a negative timestamp or
    // a Время at or before 0 or a day before StartTime cannot, and loads as a damaged entry.
    static bool IsPossible(Data data, const Decimal& value, const Decimal& startTime);
    // The cloud and import path: the bytes must be a whole, good profile text (DecodeStrict);
    // otherwise FormatError and the store is untouched. On success the store is replaced and
    // Время set to now.
    static void Load(std::span<const uint8_t> bytes);
    // EncodeProfile under "VL", then a flush; false (logged) when the flush failed.
    static bool Save();
    // UTF-8 bytes of EncodeProfile (stamps Время; writes nothing to the preferences).
    static std::vector<uint8_t> GetBytes();
    // Stamps Время with now and returns the stored text of the store.
    static std::string EncodeProfile();
    // Replaces the whole store with `data`, each value parsed as a decimal (current culture) and
    // kept in its own text form (" 5 " becomes 5). A value that does not parse is logged and
    // skipped; all others load.
    static void SetProfileData(const Entries& data);

    static std::string Encrypt(const Entries& profile);
    // Throws FormatError when the text is not B64R; unreadable pieces are skipped and logged.
    static Entries Decrypt(std::string_view encrypted);
    // "name=value" pairs joined with "|", in the order given.
    static std::string Serialize(std::span<const std::pair<Data, std::string>> data);
    static std::string Serialize(const Entries& data);
    // Empty pieces are dropped; the last of repeated keys wins; text after a second "=" is
    // ignored; a piece without "=" or with an unknown key is skipped and logged.
    static Entries Deserialize(std::string_view serialized);

    static const Store& ProfileData();
    // Goes up with every change of the store (and every write access to it): an Update that
    // only reacts to changes reads this instead of its values every frame.
    static uint64_t Changes() { return _changes; }
    // Who hears that the saved profile could not be read (the controller shows the comment).
    static void SetLoadErrorHandler(std::function<void(const std::string& commentKey)> handler);

    // Test hook: plants an entry as it is, damaged or not.
    static void SetEncryptedForTest(Data data, std::string encrypted);

private:
    static Entries DeserializeCounted(std::string_view serialized, size_t& skipped);
    static Store ParseEntries(const Entries& data, bool strict, size_t& skipped);
    // `fullSize`: the stored text's size, of which `text` may be only the first part.
    static void KeepDamagedText(std::string_view text, size_t fullSize);
    // Counts a change; Stored() is the same store for reading.
    static Store& MutableStore();
    static Store& Stored();
    static inline uint64_t _changes = 0;
};

}  // namespace velmora
