#include "platform/GameServices.hpp"

#include <charconv>

#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

namespace {

template <class E, size_t N>
std::string NameOf(E status, const std::pair<E, const char*> (&names)[N]) {
    for (const auto& [value, name] : names)
        if (value == status) return name;
    // A value without a table entry comes out as its number, which Parse accepts again, so status
    // 7 goes out as "7" and comes back as 7.
    return std::to_string(static_cast<int>(status));
}

// Names are tried first and must match exactly, case included; only then is the text read as a
// number. The same number means different things per enum: "-2" is TimeoutError for SelectUIStatus
// but InternalError for SavedGameRequestStatus.
template <class E, size_t N>
std::optional<E> Parse(std::string_view text, const std::pair<E, const char*> (&names)[N]) {
    for (const auto& [value, name] : names)
        if (text == name) return value;
    int number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must fill the whole text. For "7x" from_chars stops at the x and end falls short,
    // " 7" and "+7" fail at the first character, and a number too large for int sets ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The result may be a value with no enumerator, so a switch over a parsed status needs a path
    // for unlisted numbers.
    return static_cast<E>(number);
}

const std::pair<SelectUIStatus, const char*> SelectNames[] = {
    {SelectUIStatus::SavedGameSelected, "SavedGameSelected"}, {SelectUIStatus::UserClosedUI, "UserClosedUI"},
    {SelectUIStatus::InternalError, "InternalError"},         {SelectUIStatus::TimeoutError, "TimeoutError"},
    {SelectUIStatus::AuthenticationError, "AuthenticationError"}, {SelectUIStatus::BadInputError, "BadInputError"},
    {SelectUIStatus::UiBusy, "UiBusy"},
};

const std::pair<SavedGameRequestStatus, const char*> RequestNames[] = {
    {SavedGameRequestStatus::Success, "Success"},
    {SavedGameRequestStatus::TimeoutError, "TimeoutError"},
    {SavedGameRequestStatus::InternalError, "InternalError"},
    {SavedGameRequestStatus::AuthenticationError, "AuthenticationError"},
    {SavedGameRequestStatus::BadInputError, "BadInputError"},
};

// No service at all: nobody is signed in and every sign-in is declined.
class NoGameServices final : public IGameServices {
public:
    bool IsAuthenticated() const override { return false; }
    void InitializeInstance(const PlayGamesClientConfiguration&) override {}
    void SetDebugLogEnabled(bool) override {}
    void Activate() override {}
    void Authenticate(BoolCallback callback) override {
        DebugLog::Warning("Game services: none on this machine");
        Scene::Current().Post([callback] { callback(false); });
    }
    void ShowSelectSavedGameUI(std::string, int, bool, bool, SelectCallback callback) override {
        // The lambda holds its own copy of the callback, since the parameter is gone by the time
        // the answer runs. The {} is an empty SavedGameMetadata that lives only during that call,
        // so a callback must copy what it wants to keep.
        Scene::Current().Post([callback] { callback(SelectUIStatus::AuthenticationError, {}); });
    }
    void OpenWithAutomaticConflictResolution(std::string, DataSource, ConflictResolutionStrategy,
                                             OpenCallback callback) override {
        Scene::Current().Post([callback] { callback(SavedGameRequestStatus::AuthenticationError, {}); });
    }
    void ReadBinaryData(const SavedGameMetadata&, ReadCallback callback) override {
        Scene::Current().Post([callback] { callback(SavedGameRequestStatus::AuthenticationError, {}); });
    }
    void CommitUpdate(const SavedGameMetadata&, const SavedGameMetadataUpdate&, std::vector<uint8_t>,
                      OpenCallback callback) override {
        Scene::Current().Post([callback] { callback(SavedGameRequestStatus::AuthenticationError, {}); });
    }
    void ReportProgress(std::string, double, BoolCallback callback) override {
        Scene::Current().Post([callback] { callback(false); });
    }
    void ReportScore(int64_t, std::string, BoolCallback callback) override {
        Scene::Current().Post([callback] { callback(false); });
    }
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI() override {}
};

// Whoever sets this keeps ownership and must set nullptr or another service before destroying the
// object.
IGameServices* g_services = nullptr;

}  // namespace

std::string StatusName(SelectUIStatus status) { return NameOf(status, SelectNames); }
std::string StatusName(SavedGameRequestStatus status) { return NameOf(status, RequestNames); }
std::optional<SelectUIStatus> ParseSelectUIStatus(std::string_view text) { return Parse(text, SelectNames); }
std::optional<SavedGameRequestStatus> ParseSavedGameRequestStatus(std::string_view text) {
    return Parse(text, RequestNames);
}

IGameServices& CurrentGameServices() {
    static NoGameServices none;
    return g_services != nullptr ? *g_services : none;
}

void SetCurrentGameServices(IGameServices* services) { g_services = services; }

}  // namespace velmora
