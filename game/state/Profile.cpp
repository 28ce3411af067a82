#include "game/state/Profile.hpp"

#include <algorithm>
#include <optional>

#include "game/services/GameLog.hpp"
#include "game/state/B64R.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Preferences.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {

constexpr std::string_view LoadErrorComment = "%ErrorLoadingProfile%";

std::function<void(const std::string&)>& LoadErrorHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

// The profile reader logs what it skips to the log file; a log file that cannot be written
// (a full disk) must not stop a load, so that failure goes to the debug log instead.
void LogSkipped(const std::string& message) {
    try {
        GameLog::Write(message);
    } catch (const std::exception& e) {
        DebugLog::Error("Log file not written (" + std::string(e.what()) + "): " + message);
    }
}

// The capped sum of Inc: exact, or the largest decimal whichever way the sum overflows.
Decimal CappedSum(const Decimal& a, const Decimal& b) {
    try {
        return a + b;
    } catch (const OverflowError&) {
        return Decimal::MaxValue;
    }
}

Decimal Now() { return Decimal(TimeHelper::TimeSecondsUtc()); }

struct LastLoad {
    Profile::LoadResult Result = Profile::LoadResult::NoProfile;
    int64_t BackupTime = 0;
};

LastLoad& LastLoadState() {
    static LastLoad last;
    return last;
}

std::string BackupSlotKey(int slot) { return std::string(Profile::BackupKey) + "." + std::to_string(slot); }

// Keys whose value counts something: a game never makes one negative.
bool IsCount(Data data) {
    return data < Data::Split100 || data == Data::Кликер || data == Data::Напечатано ||
           data == Data::RacketPerformed || data == Data::Фондовый_рынок_уровень;
}

bool IsTimestamp(Data data) {
    switch (data) {
        case Data::Время: case Data::Рэкет: case Data::Проверка: case Data::Фондовый_рынок_время:
        case Data::Время_взятки: case Data::Boost: case Data::Mask: case Data::ChristmasTree:
        case Data::VideoAdsTime: case Data::StartTime: case Data::GameLoadTime:
            return true;
        default:
            return false;
    }
}

// The clock may stand this far behind an earlier stamp before the game stops (the clock check).
constexpr int64_t ClockToleranceSeconds = 86400;

std::string Shortened(std::string_view text) {
    constexpr size_t Shown = 200;
    if (text.size() <= Shown) return std::string(text);
    return std::string(text.substr(0, Shown)) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace

Profile::Store& Profile::Stored() {
    static Store store;
    return store;
}

Profile::Store& Profile::MutableStore() {
    ++_changes;
    return Stored();
}

const Profile::Store& Profile::ProfileData() { return Stored(); }

void Profile::SetLoadErrorHandler(std::function<void(const std::string&)> handler) {
    LoadErrorHandler() = std::move(handler);
}

void Profile::SetEncryptedForTest(Data data, std::string encrypted) {
    MutableStore().insert_or_assign(data, ProtectedValue::FromEncrypted(std::move(encrypted)));
}

Decimal Profile::Get(Data data) {
    const Store& store = Stored();
    auto it = store.find(data);
    if (it == store.end()) return Decimal();
    try {
        return it->second.Decimal();
    } catch (const std::exception&) {
        return Decimal();  // a damaged entry reads as 0
    }
}

void Profile::Set(Data data, const Decimal& value) {
    MutableStore().insert_or_assign(data, ProtectedValue(value));
}

void Profile::Inc(Data data, const Decimal& value) { Set(data, CappedSum(Get(data), value)); }

namespace {
template <typename Pairs>
std::string SerializePairs(const Pairs& data) {
    std::string out;
    bool first = true;
    for (const auto& [key, value] : data) {
        if (!first) out += '|';
        first = false;
        out += DataName(key);
        out += '=';
        out += value;
    }
    return out;
}
}  // namespace

std::string Profile::Serialize(std::span<const std::pair<Data, std::string>> data) {
    return SerializePairs(data);
}

std::string Profile::Serialize(const Entries& data) { return SerializePairs(data); }

Profile::Entries Profile::DeserializeCounted(std::string_view serialized, size_t& skipped) {
    Entries entries;
    size_t start = 0;
    while (start <= serialized.size()) {
        size_t end = serialized.find('|', start);
        if (end == std::string_view::npos) end = serialized.size();
        std::string_view piece = serialized.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;

        size_t eq = piece.find('=');
        if (eq == std::string_view::npos) {
            ++skipped;
            LogSkipped("Profile entry without \"=\" skipped: " + DebugLog::Shown(piece));
            continue;
        }
        std::string_view name = piece.substr(0, eq);
        std::string_view value = piece.substr(eq + 1);
        value = value.substr(0, value.find('='));  // what follows a second "=" is not read
        auto key = ParseData(name);
        if (!key) {
            ++skipped;
            LogSkipped("Profile entry with an unknown key skipped: " + DebugLog::Shown(piece));
            continue;
        }
        entries.insert_or_assign(*key, std::string(value));
    }
    return entries;
}

Profile::Entries Profile::Deserialize(std::string_view serialized) {
    size_t skipped = 0;
    return DeserializeCounted(serialized, skipped);
}

std::string Profile::Encrypt(const Entries& profile) { return B64R::Encode(Serialize(profile)); }

Profile::Entries Profile::Decrypt(std::string_view encrypted) {
    return Deserialize(B64R::Decode(encrypted));
}

bool Profile::IsPossible(Data data, const Decimal& value, const Decimal& startTime) {
    if ((IsCount(data) || IsTimestamp(data)) && value < Decimal::Zero) return false;
    if (data == Data::Время) {
        if (value <= Decimal::Zero) return false;
        if (startTime > Decimal::Zero && value < startTime - Decimal(ClockToleranceSeconds)) return false;
    }
    return true;
}

Profile::Store Profile::ParseEntries(const Entries& data, bool strict, size_t& skipped) {
    Store store;
    Decimal startTime;
    if (auto it = data.find(Data::StartTime); it != data.end()) Decimal::TryParse(it->second, startTime, Culture::Current());
    for (const auto& [key, text] : data) {
        Decimal value;
        std::string problem;
        try {
            value = Decimal::Parse(text, Culture::Current());
            if (!IsPossible(key, value, startTime)) problem = "is not a value a game can reach";
            // What an import or a cloud load takes is saved at once, stamped with the clock: a
            // start more than a day ahead of it would make that very save read as damaged.
            else if (strict && key == Data::StartTime && value > Now() + Decimal(ClockToleranceSeconds))
                problem = "lies more than a day ahead of the clock";
        } catch (const std::exception& e) {
            problem = std::string("is not a number (") + e.what() + ")";
        }
        if (!problem.empty()) {
            std::string message = "Profile value of " + DataName(key) + " " + problem + ": " + Shortened(text);
            if (strict) throw FormatError(message);
            ++skipped;
            LogSkipped(message + "; skipped");
            continue;
        }
        store.emplace_hint(store.end(), key, ProtectedValue(value));
    }
    return store;
}

void Profile::SetProfileData(const Entries& data) {
    size_t skipped = 0;
    MutableStore() = ParseEntries(data, false, skipped);
}

std::string Profile::EncodeProfile() {
    Set(Data::Время, Now());
    std::vector<std::pair<Data, std::string>> entries;
    entries.reserve(MutableStore().size());
    for (const auto& [key, value] : MutableStore()) {
        try {
            entries.emplace_back(key, value.String());
        } catch (const std::exception& e) {
            LogSkipped("Profile value of " + DataName(key) + " is damaged and not saved: " + e.what());
        }
    }
    return B64R::Encode(Serialize(entries));
}

std::vector<uint8_t> Profile::GetBytes() {
    std::string text = EncodeProfile();
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool Profile::Save() {
    IPreferences& preferences = CurrentPreferences();
    preferences.SetString(StoredKey, EncodeProfile());
    if (preferences.Flush()) return true;
    DebugLog::Error("Profile not saved: the preferences could not be flushed");
    return false;
}

// A saved text that did not load in full would be overwritten by the next Save, so it is
// copied aside first and made durable at once. An older copy that differs is kept too, up to
// MaxDamagedCopies (the oldest goes), each at most MaxStoredTextSize characters.
void Profile::KeepDamagedText(std::string_view fullText, size_t fullSize) {
    static_assert(MaxStoredTextSize <= IPreferences::MaxValueSize, "a store holds at least what is kept aside");
    IPreferences& preferences = CurrentPreferences();
    const std::string_view text = fullText.substr(0, MaxStoredTextSize);
    // The index of the copies: a copy made before there was one counts as the oldest.
    std::vector<std::string> copies;
    const auto index = preferences.GetString(DamagedIndexKey);
    if (index) {
        size_t start = 0;
        while (start < index->size()) {
            size_t end = index->find('\n', start);
            if (end == std::string::npos) end = index->size();
            if (end > start) copies.push_back(index->substr(start, end - start));
            start = end + 1;
        }
    } else if (preferences.HasKey(DamagedKey)) {
        copies.emplace_back(DamagedKey);
    }
    for (const auto& copy : copies)
        if (preferences.GetString(copy) == text) return;  // kept already
    // The first copy ever under DamagedKey, later ones stamped with the time.
    std::string key(DamagedKey);
    if (index || preferences.HasKey(key)) {
        const std::string stamped = key + "." + std::to_string(TimeHelper::TimeSecondsUtc());
        key = stamped;
        for (int n = 1; preferences.HasKey(key); ++n) {
            if (preferences.GetString(key) == text) return;
            key = stamped + "." + std::to_string(n);
        }
    }
    preferences.SetString(key, text);
    copies.push_back(key);
    while (copies.size() > MaxDamagedCopies) {
        // Only our own copies are ever removed.
        if (copies.front().starts_with(DamagedKey)) preferences.DeleteKey(copies.front());
        copies.erase(copies.begin());
    }
    std::string list;
    for (const auto& copy : copies) list += copy + "\n";
    preferences.SetString(DamagedIndexKey, list);
    const std::string cut = text.size() < fullSize
                                ? " (its first " + std::to_string(text.size()) + " of " + std::to_string(fullSize) + " characters)"
                                : "";
    if (preferences.Flush()) {
        DebugLog::Warning("The saved profile did not load in full; its text is kept under " + key + cut);
    } else {
        DebugLog::Error("The saved profile did not load in full and its copy under " + key +
                        " could not be flushed");
    }
}

Profile::LoadResult Profile::LastLoadResult() { return LastLoadState().Result; }

int64_t Profile::LastBackupTime() { return LastLoadState().BackupTime; }

std::vector<Profile::BackupCopy> Profile::Backups() {
    const IPreferences& preferences = CurrentPreferences();
    // Backups of the same second: the one written last first (the ring's next slot follows it).
    const int64_t next = preferences.GetInt(std::string(BackupKey) + ".next", 0);
    auto recency = [next](int slot) { return (slot - next + 2 * BackupCount) % BackupCount; };
    std::vector<BackupCopy> backups;
    for (int slot = 0; slot < BackupCount; ++slot) {
        const std::string key = BackupSlotKey(slot);
        auto text = preferences.GetString(key);
        if (!text) continue;
        backups.push_back({slot, preferences.GetInt(key + ".time", 0), std::move(*text)});
    }
    std::sort(backups.begin(), backups.end(), [&](const BackupCopy& a, const BackupCopy& b) {
        if (a.Time != b.Time) return a.Time > b.Time;
        return recency(a.Slot) > recency(b.Slot);
    });
    return backups;
}

void Profile::KeepBackup(std::string_view text) {
    IPreferences& preferences = CurrentPreferences();
    // The first empty slot, else the oldest one (the first of equally old ones after the last
    // written).
    const std::string nextKey = std::string(BackupKey) + ".next";
    const int64_t next = preferences.GetInt(nextKey, 0);
    int slot = -1;
    int64_t oldest = 0;
    for (int i = 0; i < BackupCount; ++i) {
        const int s = static_cast<int>((next + i) % BackupCount + BackupCount) % BackupCount;
        const std::string key = BackupSlotKey(s);
        if (!preferences.HasKey(key)) {
            slot = s;
            break;
        }
        const int64_t time = preferences.GetInt(key + ".time", 0);
        if (slot < 0 || time < oldest) {
            slot = s;
            oldest = time;
        }
    }
    const std::string key = BackupSlotKey(slot);
    preferences.SetString(key, text.substr(0, MaxStoredTextSize));
    preferences.SetInt(key + ".time", TimeHelper::TimeSecondsUtc());
    preferences.SetInt(nextKey, (slot + 1) % BackupCount);
}

Profile::Store Profile::DecodeStrict(std::string_view text) {
    if (text.size() > MaxStoredTextSize)
        throw FormatError("the profile text is " + std::to_string(text.size()) + " characters long");
    size_t skipped = 0;
    Entries entries = DeserializeCounted(B64R::Decode(text), skipped);
    if (skipped != 0) throw FormatError("the profile has " + std::to_string(skipped) + " unreadable entries");
    if (entries.empty()) throw FormatError("the profile holds no entry");
    return ParseEntries(entries, true, skipped);
}

void Profile::Load() {
    IPreferences& preferences = CurrentPreferences();
    LastLoad& last = LastLoadState();
    last = {};
    if (preferences.HasKey(StoredKey)) {
        std::string text;
        std::optional<Store> store;  // what loads of "VL"
        bool full = false;
        size_t fullSize = 0;
        if (auto stored = preferences.GetString(StoredKey)) {
            text = std::move(*stored);
            // A store holds only the first part of a text this long (it is never read whole).
            fullSize = preferences.FullSize(StoredKey).value_or(text.size());
            try {
                // The game never saves such a text; decoding it would only cost memory.
                if (fullSize > MaxStoredTextSize)
                    throw FormatError("the saved profile is " + std::to_string(fullSize) + " characters long");
                size_t skipped = 0;
                Entries entries = DeserializeCounted(B64R::Decode(text), skipped);
                // The game never saves an empty profile (Время is always there), so a text
                // without any entry is damaged, and loading it would wipe the store.
                if (entries.empty()) throw FormatError("the saved profile holds no entry");
                store = ParseEntries(entries, false, skipped);
                full = skipped == 0;
            } catch (const std::exception& e) {
                DebugLog::Error(std::string("The saved profile could not be read: ") + e.what());
            }
        } else {
            // Written as another kind than text: keep what it holds as text.
            auto number = preferences.GetInt(StoredKey);
            text = number ? std::to_string(*number) : std::string();
            fullSize = text.size();
            DebugLog::Error("The saved profile is not stored as text: " + text);
        }
        if (full) {
            MutableStore() = std::move(*store);
            last.Result = LoadResult::Full;
        } else {
            KeepDamagedText(text, fullSize);
            for (BackupCopy& backup : Backups()) {
                try {
                    MutableStore() = DecodeStrict(backup.Text);
                    last.Result = LoadResult::Restored;
                    last.BackupTime = backup.Time;
                    DebugLog::Warning("The profile was restored from its backup of " +
                                      DateTime(backup.Time * TimeSpan::TicksPerSecond).ToIso8601());
                    break;
                } catch (const std::exception& e) {
                    DebugLog::Error("Profile backup " + std::to_string(backup.Slot) + " does not load: " + e.what());
                }
            }
            if (last.Result != LoadResult::Restored) {
                if (store) MutableStore() = std::move(*store);
                last.Result = store ? LoadResult::Partial : LoadResult::Unreadable;
                if (auto& handler = LoadErrorHandler()) handler(std::string(LoadErrorComment));
            }
        }
    }
    const Store& store = MutableStore();
    if (!store.contains(Data::Время)) Set(Data::Время, Now());
    if (!store.contains(Data::StartTime)) Set(Data::StartTime, Now());
}

void Profile::Load(std::span<const uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    MutableStore() = DecodeStrict(text);
    Set(Data::Время, Now());
}

}  // namespace velmora
