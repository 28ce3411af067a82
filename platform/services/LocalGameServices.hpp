#pragma once
// The game services of a desktop player, the default of a fresh install: the local player signs
// in (unless the setting says otherwise), saved games are CloudSlots in the cloud folder, and
// achievements and best scores live in the ServicesDatabase of the data folder. The three
// screens (the slot picker, achievements, leaderboards) are state here, drawn by the
// GameServicesScreens component and driven by it or by the scripted host.
//
// Settings, kept in the preferences:
//   GameServices.CloudDir    the cloud folder ("" or missing: cloud/ in the data folder)
//   GameServices.SignIn      "accept" (default), "decline" or "fail"
//   GameServices.SlotLimit   the largest slot in bytes (1 MiB by default)
// Faults for trying the failure paths (the scripted host sets them): a call may be failed with
// a status once, after a number of calls that go through, or never answered.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/CloudSlots.hpp"
#include "platform/GameServices.hpp"
#include "platform/services/ServicesScreens.hpp"

namespace velmora {

class ServicesDatabase;

class LocalGameServices final : public IGameServices, public ServicesScreens {
public:
    static constexpr std::string_view CloudDirKey = "GameServices.CloudDir";
    static constexpr std::string_view SignInKey = "GameServices.SignIn";
    static constexpr std::string_view SlotLimitKey = "GameServices.SlotLimit";

    LocalGameServices* AsLocal() override { return this; }
    ServicesScreens* Screens() override { return this; }

    enum class Call { SignIn, Select, Open, Read, Commit, Achievement, Score };
    static std::optional<Call> ParseCall(std::string_view name);
    LocalGameServices();
    ~LocalGameServices() override;

    // The `--cloud-dir` and `--sign-in` options: also written to the preferences (the sign-in
    // one when the services start, the folder at first use).
    static void SetCloudDirOption(std::string folder);
    static void SetSignInOption(std::string mode);
    // The folder now in use (settings read afresh).
    std::filesystem::path CloudFolder() const;
    // The name of this machine's copies, made once per data folder.
    std::string MachineName() const;

    // IGameServices.
    bool IsAuthenticated() const override { return _signedIn; }
    void InitializeInstance(const PlayGamesClientConfiguration& configuration) override;
    void SetDebugLogEnabled(bool enabled) override;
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

    // Faults. `status` is a status number (for calls answered with true or false, any fault
    // answers false); it fires once, after `after` calls of that kind went through.
    void FailCall(Call call, int status, int after = 0);
    // The next call of that kind (after `after` that go through) is never answered.
    void HangCall(Call call, int after = 0);
    void ClearFaults();
    void SignOut() { _signedIn = false; }
    // How often the client was configured and activated (the sign-in steps repeat).
    int Activations() const { return _activations; }

    // ServicesScreens.
    bool PickerAllowsDelete() const override { return _pickerDelete; }
    std::vector<AchievementRow> AchievementRows() const override;
    std::vector<LeaderboardRow> LeaderboardRows() const override;
    bool DeleteSlot(size_t index) override;

private:
    struct Fault {
        int Status = 0;
        int After = 0;
        bool Hang = false;
    };
    // The fault to apply to this call, if one is due.
    std::optional<Fault> TakeFault(Call call);
    CloudSlots Slots() const;
    // The name kept in the data folder, or "" when none was made yet.
    static std::string ReadMachineName();
    // Where the temporary files of cloud writes live: the data folder's, out of every sync.
    static std::filesystem::path TemporariesFolder();
    ServicesDatabase& Database() const;
    static size_t SlotLimit();
    void ListPickerSlots();

    bool _signedIn = false;
    bool _activated = false;
    bool _savedGames = false;
    int _activations = 0;
    std::map<Call, Fault> _faults;
    mutable std::unique_ptr<ServicesDatabase> _database;
    mutable std::string _databasePath;
    int _pickerMax = 0;
    bool _pickerDelete = false;
    // Per slot, the copy the last open took (metadata only): the lineage of the next commit.
    std::map<std::string, SlotCopy> _opened;
};

}  // namespace velmora
