#pragma once
// The game-services platform: sign-in, saved-game slots, achievements, leaderboards and their
// screens, in the shape of the calls the game makes. Every call that takes a callback answers
// exactly once, later, on the frame loop (never inside the call), unless a fault injected for
// trying the failure paths swallows the answer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/DateTime.hpp"

namespace velmora {

enum class SelectUIStatus {
    SavedGameSelected = 1,
    UserClosedUI = 2,
    InternalError = -1,
    TimeoutError = -2,
    AuthenticationError = -3,
    BadInputError = -4,
    UiBusy = -5,
};

enum class SavedGameRequestStatus {
    Success = 1,
    TimeoutError = -1,
    InternalError = -2,
    AuthenticationError = -3,
    BadInputError = -4,
};

enum class DataSource { ReadCacheOrNetwork = 1, ReadNetworkOnly = 2 };
enum class ConflictResolutionStrategy { UseLongestPlaytime = 1, UseOriginal = 2, UseUnmerged = 3 };

// The member name of a status, or its number when it is none of the listed ones.
std::string StatusName(SelectUIStatus status);
std::string StatusName(SavedGameRequestStatus status);
// A status by member name or by number ("TimeoutError", "-2", "7"); nothing for other text.
std::optional<SelectUIStatus> ParseSelectUIStatus(std::string_view text);
std::optional<SavedGameRequestStatus> ParseSavedGameRequestStatus(std::string_view text);

// What the service tells of a slot.
struct SavedGameMetadata {
    std::string Filename;        // the slot's name
    std::string Description;
    TimeSpan TotalTimePlayed;
    DateTime LastModifiedTimestamp;
    bool IsOpen = false;         // opened (and so readable and writable)
    std::string Copy;            // the backend's own handle of the version that was opened
};

// A metadata change for a commit.
struct SavedGameMetadataUpdate {
    std::optional<TimeSpan> PlayedTime;
    std::optional<std::string> Description;
    class Builder;
};

class SavedGameMetadataUpdate::Builder {
public:
    Builder& WithUpdatedPlayedTime(TimeSpan playedTime) {
        _update.PlayedTime = playedTime;
        return *this;
    }
    Builder& WithUpdatedDescription(std::string description) {
        _update.Description = std::move(description);
        return *this;
    }
    SavedGameMetadataUpdate Build() const { return _update; }

private:
    SavedGameMetadataUpdate _update;
};

// The client configuration handed to the platform before activation.
struct PlayGamesClientConfiguration {
    bool SavedGames = false;
    class Builder;
};

class PlayGamesClientConfiguration::Builder {
public:
    Builder& EnableSavedGames() {
        _config.SavedGames = true;
        return *this;
    }
    PlayGamesClientConfiguration Build() const { return _config; }

private:
    PlayGamesClientConfiguration _config;
};

class LocalGameServices;
class ServicesScreens;

class IGameServices {
public:
    using BoolCallback = std::function<void(bool)>;
    using SelectCallback = std::function<void(SelectUIStatus, const SavedGameMetadata&)>;
    using OpenCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
    using ReadCallback = std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)>;

    virtual ~IGameServices() = default;
    // The in-game services, or nullptr for any other: asked every frame, cheaper than a cast.
    virtual LocalGameServices* AsLocal() { return nullptr; }
    // What the service's screens show, or nullptr for a service that draws none of its own.
    virtual ServicesScreens* Screens() { return nullptr; }

    // Sign-in and activation.
    virtual bool IsAuthenticated() const = 0;
    virtual void InitializeInstance(const PlayGamesClientConfiguration& configuration) = 0;
    virtual void SetDebugLogEnabled(bool enabled) = 0;
    virtual void Activate() = 0;
    virtual void Authenticate(BoolCallback callback) = 0;

    // Saved games.
    virtual void ShowSelectSavedGameUI(std::string title, int maxDisplayed, bool showCreate, bool showDelete,
                                       SelectCallback callback) = 0;
    virtual void OpenWithAutomaticConflictResolution(std::string filename, DataSource source,
                                                     ConflictResolutionStrategy strategy, OpenCallback callback) = 0;
    virtual void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) = 0;
    virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                              std::vector<uint8_t> data, OpenCallback callback) = 0;

    // Achievements and leaderboards.
    virtual void ReportProgress(std::string achievementId, double progress, BoolCallback callback) = 0;
    virtual void ReportScore(int64_t score, std::string leaderboardId, BoolCallback callback) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
};

// The process-wide game services; until one is set, a service that is never signed in and
// declines every sign-in (on the frame loop, as any answer). Not owned.
IGameServices& CurrentGameServices();
void SetCurrentGameServices(IGameServices* services);  // nullptr restores the default

}  // namespace velmora
