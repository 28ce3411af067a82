#pragma once
// The process-wide state a test changes, put back when the guard goes: the current clock,
// preferences, localization, audio, game services and notifications, the address opener, the
// debug log's sink and echo, the game log's file and language, the data folder's override and
// the local services' options, the profile (with its load-error handler and the controller's
// caches), the cloud client, the culture, and the system-language variables (LANG, LANGUAGE)
// and the network time servers as they were. What has no getter goes back to what a fresh
// process has. For the test programs that link the game: a fixture's last member, so it goes
// before the fixture's clock, stores and log lines that the state points at.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/Engine.hpp"
#include "game/services/GameLog.hpp"
#include "game/services/GamesServicesClient.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/Audio.hpp"
#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/GameServices.hpp"
#include "platform/Localization.hpp"
#include "platform/Notifications.hpp"
#include "platform/Preferences.hpp"
#include "platform/SystemServices.hpp"
#include "platform/services/LocalGameServices.hpp"
#include "platform/storage/DataFolder.hpp"
#include "runtime/Culture.hpp"

namespace velmora::testing {

class ProcessState {
public:
    ProcessState() : _timeServers(TimeHelper::TimeServers()) {
        for (const char* name : {"LANG", "LANGUAGE"}) {
            const char* value = std::getenv(name);
            _environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    ~ProcessState() {
        GamesServicesClient::Reset();
        Engine::ClearStaticCaches();
        Profile::SetLoadErrorHandler(nullptr);
        Profile::SetProfileData({});
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
        GameLog::SetLogFileForTest("");
        GameLog::SetRussian(false);
        SystemServices::SetUrlOpener(nullptr);
        LocalGameServices::SetCloudDirOption("");
        DataFolder::SetOverride("");
        TimeHelper::SetTimeServers(_timeServers);
        SetCurrentNotifications(nullptr);
        SetCurrentGameServices(nullptr);
        SetCurrentLocalization(nullptr);
        SetCurrentAudio(nullptr);
        SetCurrentPreferences(nullptr);
        SetCurrentClock(nullptr);
        Culture::SetCurrent(Culture::Invariant());
        for (const auto& [name, value] : _environment) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _environment;
    std::vector<std::string> _timeServers;
};

}  // namespace velmora::testing
