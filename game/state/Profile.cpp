#include "game/state/Profile.hpp"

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

}  // namespace

Profile::Store& Profile::MutableStore() {
    static Store store;
    return store;
}

const Profile::Store& Profile::ProfileData() { return MutableStore(); }

void Profile::SetLoadErrorHandler(std::function<void(const std::string&)> handler) {
    LoadErrorHandler() = std::move(handler);
}

void Profile::SetEncryptedForTest(Data data, std::string encrypted) {
    MutableStore().insert_or_assign(data, ProtectedValue::FromEncrypted(std::move(encrypted)));
}

Decimal Profile::Get(Data data) {
    const Store& store = MutableStore();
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
            LogSkipped("Profile entry without \"=\" skipped: " + std::string(piece));
            continue;
        }
        std::string_view name = piece.substr(0, eq);
        std::string_view value = piece.substr(eq + 1);
        value = value.substr(0, value.find('='));  // what follows a second "=" is not read
        auto key = ParseData(name);
        if (!key) {
            ++skipped;
            LogSkipped("Profile entry with an unknown key skipped: " + std::string(piece));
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

Profile::Store Profile::ParseEntries(const Entries& data, bool strict, size_t& skipped) {
    Store store;
    for (const auto& [key, text] : data) {
        Decimal value;
        try {
            value = Decimal::Parse(text, Culture::Current());
        } catch (const std::exception& e) {
            std::string message = "Profile value of " + DataName(key) + " is not a number (" +
                                  e.what() + "): " + text;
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
// copied aside first and made durable at once. An older copy that differs is kept too.
void Profile::KeepDamagedText(const std::string& text) {
    IPreferences& preferences = CurrentPreferences();
    std::string key(DamagedKey);
    if (auto older = preferences.GetString(key)) {
        if (*older == text) return;
        std::string stamped = key + "." + std::to_string(TimeHelper::TimeSecondsUtc());
        key = stamped;
        for (int n = 1; preferences.HasKey(key); ++n) {
            if (preferences.GetString(key) == text) return;
            key = stamped + "." + std::to_string(n);
        }
    }
    preferences.SetString(key, text);
    if (preferences.Flush()) {
        DebugLog::Warning("The saved profile did not load in full; its text is kept under " + key);
    } else {
        DebugLog::Error("The saved profile did not load in full and its copy under " + key +
                        " could not be flushed");
    }
}

void Profile::Load() {
    IPreferences& preferences = CurrentPreferences();
    if (auto text = preferences.GetString(StoredKey)) {
        try {
            size_t skipped = 0;
            Entries entries = DeserializeCounted(B64R::Decode(*text), skipped);
            // The game never saves an empty profile (Время is always there), so a text without
            // any entry is damaged, and loading it would wipe the store.
            if (entries.empty()) throw FormatError("the saved profile holds no entry");
            Store store = ParseEntries(entries, false, skipped);
            if (skipped != 0) KeepDamagedText(*text);
            MutableStore() = std::move(store);
        } catch (const std::exception& e) {
            DebugLog::Error(std::string("The saved profile could not be read: ") + e.what());
            KeepDamagedText(*text);
            if (auto& handler = LoadErrorHandler()) handler(std::string(LoadErrorComment));
        }
    }
    const Store& store = MutableStore();
    if (!store.contains(Data::Время)) Set(Data::Время, Now());
    if (!store.contains(Data::StartTime)) Set(Data::StartTime, Now());
}

void Profile::Load(std::span<const uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t skipped = 0;
    Entries entries = DeserializeCounted(B64R::Decode(text), skipped);
    if (skipped != 0) throw FormatError("the cloud profile has " + std::to_string(skipped) + " unreadable entries");
    if (entries.empty()) throw FormatError("the cloud profile holds no entry");
    Store store = ParseEntries(entries, true, skipped);
    MutableStore() = std::move(store);
    Set(Data::Время, Now());
}

}  // namespace velmora
