// Cloud save and load: the profile's bytes into a saved-game slot and back.
#include "game/engine/Engine.hpp"

#include <exception>
#include <limits>
#include <string>

#include "game/services/GamesServicesClient.hpp"
#include "game/engine/ReplaceQuestion.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Localization.hpp"
#include "platform/scene/SceneObject.hpp"
#include "runtime/Errors.hpp"

namespace velmora {

namespace {

constexpr const char* SlotName = "VL";
constexpr int LoadSpacingSeconds = 86400;

// The played time written with a save: now less the profile's creation. A creation time so far
// off that no time span holds the difference fails the save, as the conversion to a span does.
TimeSpan PlayedTime() {
    // The creation time is made whole before the subtraction: 3600.5 s ago has played 3601 s.
    const int64_t started = (Decimal(TimeHelper::TimeSecondsUtc()) - Decimal(Profile::Get(Data::StartTime).ToInt64())).ToInt64();
    constexpr int64_t longest = std::numeric_limits<int64_t>::max() / TimeSpan::TicksPerSecond;
    if (started > longest || started < -longest)
        throw OverflowError("the played time of " + std::to_string(started) + " s is out of a time span's range");
    return TimeSpan::FromSeconds(started);
}

}  // namespace

void Engine::CloudStart() {
    if (SaveGame != nullptr) SaveGame->SetActive(true);
    if (LoadGame != nullptr) LoadGame->SetActive(true);
    _cloudHandlers = {
        GamesServicesClient::GameSaved.Add([this] { ShowComment("%GameSaved%"); }),
        GamesServicesClient::GameLoaded.Add([this](const SavedGameMetadata& meta, const std::vector<uint8_t>& bytes) {
            Profile::Store incoming;
            try {
                incoming = Profile::DecodeStrict(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            } catch (const std::exception& e) {
                // The local profile stays as it was; the player is told nothing.
                DebugLog::Error(std::string("Cloud load: the slot does not hold a profile: ") + e.what());
                return;
            }
            // Nothing is replaced before the player has seen both and said yes.
            auto replace = [this, bytes] { ApplyCloudLoad(bytes); };
            if (ReplaceQuestion != nullptr)
                ReplaceQuestion->Ask(incoming, std::move(replace), meta.TotalTimePlayed.Ticks() / TimeSpan::TicksPerSecond);
            else replace();
        }),
        GamesServicesClient::Error.Add([this](const std::string& error) {
            std::string message = error;
            if (message == "authenticated = false") message = CurrentLocalization().Get("%GameServicesUnavailable%");
            ShowComment("%GameServicesError%", {message});
        }),
        GamesServicesClient::Cancelled.Add([this] { ShowComment("%Cancelled%"); }),
    };
}

// The handlers hold this controller: they go with it, so no later answer reaches a gone one.
void Engine::CloudStop() {
    GamesServicesClient::GameSaved.Remove(_cloudHandlers[0]);
    GamesServicesClient::GameLoaded.Remove(_cloudHandlers[1]);
    GamesServicesClient::Error.Remove(_cloudHandlers[2]);
    GamesServicesClient::Cancelled.Remove(_cloudHandlers[3]);
    _cloudHandlers = {};
}

void Engine::ApplyCloudLoad(const std::vector<uint8_t>& bytes) {
    // The profile a load replaces is kept as a backup, as an import keeps it.
    const std::string replaced = Profile::EncodeProfile();
    try {
        Profile::Load(bytes);
    } catch (const std::exception& e) {
        DebugLog::Error(std::string("Cloud load: the slot does not hold a profile: ") + e.what());
        return;
    }
    Profile::KeepBackup(replaced);
    RefreshAfterLoad();
    ShowComment("%GameLoaded%");
    Profile::Set(Data::GameLoadTime, TimeHelper::TimeSecondsUtc());
}

void Engine::CloudSave() {
    if (GamesServicesClient::Busy()) return;
    ShowComment("%Saving%");
    std::vector<uint8_t> bytes = Profile::GetBytes();
    GamesServicesClient::SaveGame(SlotName, std::move(bytes), PlayedTime());
}

void Engine::CloudLoad() {
    if (GamesServicesClient::Busy()) return;
    if (Decimal(TimeHelper::TimeSecondsUtc()) - Profile::Get(Data::GameLoadTime) < LoadSpacingSeconds) {
        ShowComment("%GameLoadTimeout%");
        return;
    }
    ShowComment("%Loading%");
    GamesServicesClient::LoadGame();
}

}  // namespace velmora
