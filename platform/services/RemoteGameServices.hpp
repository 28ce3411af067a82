#pragma once
// The game services of a game-services server (velmora-services, see server/API.md): the
// player is an account there, signed up at the first sign-in; saved games are its slots,
// achievements and best scores its tables, and the leaderboards screen shows other players.
// Requests go through the web client (libcurl on its threads); every answer comes back on the
// frame loop. What the server answers is outside input: sizes and JSON depth capped, and
// anything malformed is logged and taken as a failure. Every failure becomes a status the game
// already handles; an unreachable server is a time-out, so the game plays on.
//
// Settings, kept in the preferences:
//   GameServices.Url            the server (from --services-url); none: the local services
//   GameServices.Token:<url>    this computer's token at that server; never logged, never in
//                               the profile or a save
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/GameServices.hpp"
#include "platform/services/ServicesScreens.hpp"

namespace velmora {

class Scene;
class WebClient;

class RemoteGameServices final : public IGameServices, public ServicesScreens {
public:
    static constexpr std::string_view UrlKey = "GameServices.Url";
    static constexpr std::string_view TokenKeyPrefix = "GameServices.Token:";
    // An answer of the server is at most this long; a slot's (its bytes in base64) at most
    // SlotAnswerBytes, and its bytes at most SlotLimit.
    static constexpr size_t AnswerBytes = 64 * 1024;
    static constexpr size_t SlotLimit = 1024 * 1024;
    static constexpr size_t SlotAnswerBytes = SlotLimit / 3 * 4 + 16 * 1024;
    static constexpr size_t MaxJsonDepth = 16;
    static constexpr double TimeoutSeconds = 15;
    // A board shows its top and the players this many places above and below the player.
    static constexpr int BoardTop = 10;
    static constexpr int BoardAround = 1;
    // A write that meets a newer version tries again this often before it gives up.
    static constexpr int ConflictRetries = 3;

    // What went wrong with a request, from the game's side.
    enum class Failure { None, Unreachable, Unauthorized, Conflict, TooLarge, RateLimited, ServerError, Malformed, Refused };
    static SavedGameRequestStatus RequestStatus(Failure failure);
    static SelectUIStatus SelectStatus(Failure failure);

    // The `--services-url` option, written to the setting when the services start; "" clears
    // the setting (the local services again).
    static void SetUrlOption(std::string url);
    // The server the settings name now (the option first written to them); "" for none.
    static std::string ConfiguredUrl();
    // The services the settings choose: these with a server named, else the local ones.
    static std::unique_ptr<IGameServices> Make();

    explicit RemoteGameServices(std::string url);
    ~RemoteGameServices() override;

    const std::string& Url() const { return _url; }
    // Requests whose answer has not been handled yet.
    size_t Pending() const;

    // IGameServices.
    ServicesScreens* Screens() override { return this; }
    bool IsAuthenticated() const override { return _signedIn; }
    void InitializeInstance(const PlayGamesClientConfiguration& configuration) override;
    void SetDebugLogEnabled(bool) override {}
    void Activate() override;
    void Authenticate(BoolCallback callback) override;
    void ShowSelectSavedGameUI(std::string title, int maxDisplayed, bool showCreate, bool showDelete,
                               SelectCallback callback) override;
    void OpenWithAutomaticConflictResolution(std::string filename, DataSource source, ConflictResolutionStrategy strategy,
                                             OpenCallback callback) override;
    void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) override;
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update, std::vector<uint8_t> data,
                      OpenCallback callback) override;
    void ReportProgress(std::string achievementId, double progress, BoolCallback callback) override;
    void ReportScore(int64_t score, std::string leaderboardId, BoolCallback callback) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;

    // The player's account ("Play on another computer"). Each answers once, on the frame loop,
    // with "" on success or a localization key saying what failed.
    using Done = std::function<void(const std::string& failure)>;
    // A one-time code for signing in on another computer (signs in first when needed).
    void RequestLinkCode(Done done);
    // Signs this computer in as the player who made `code`.
    void Join(std::string code, Done done);
    // Sets the name shown on the boards (signs in first when needed).
    void SetName(std::string name, Done done);
    const std::string& LinkCode() const { return _linkCode; }
    const std::string& DisplayName() const { return _displayName; }
    // The last outcome of an account action: "" or a localization key.
    const std::string& LinkMessage() const { return _linkMessage; }
    // Opens the "Play on another computer" screen.
    void ShowLinkScreen();

    // ServicesScreens.
    bool PickerAllowsDelete() const override { return false; }
    std::vector<AchievementRow> AchievementRows() const override;
    std::vector<LeaderboardRow> LeaderboardRows() const override { return _boards; }
    bool DeleteSlot(size_t) override { return false; }

private:
    struct Answer {
        Failure Fault = Failure::None;
        long Status = 0;
        nlohmann::json Body;  // an object when Fault is None or the server told why
    };
    using Handler = std::function<void(const Answer&)>;
    // One request to the server; `handler` runs on the frame loop with the sorted-out answer.
    void Call(std::string method, const std::string& path, const nlohmann::json* body, bool signedIn, size_t maxBytes,
              Handler handler);
    WebClient& Web();
    std::string TokenKey() const;
    std::string Token() const;
    void KeepToken(const std::string& token);
    void Register(BoolCallback callback);
    // Signs in with this computer's token, or signs up when it has none (or the server does
    // not know it).
    void SignIn(BoolCallback callback);
    // Runs `then` signed in, or `done` with the failure's key.
    void WithSignIn(std::function<void()> then, Done done);
    void WriteSlot(std::string name, int64_t base, nlohmann::json body, int64_t played, int retries, OpenCallback callback);
    void LoadBoard(size_t index);

    std::string _url;
    std::unique_ptr<WebClient> _web;
    bool _signedIn = false;  // the game signed in
    bool _account = false;   // the token is known good (the game's sign-in or an account action)
    bool _activated = false;
    bool _savedGames = false;
    std::map<std::string, DateTime> _unlocked;
    std::vector<LeaderboardRow> _boards;
    std::string _linkCode, _displayName, _linkMessage;
    int _boardRound = 0;  // which opening of the leaderboards screen the answers belong to
};

}  // namespace velmora
