#include "platform/services/LocalGameServices.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <random>

#include "platform/Clock.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/DebugLog.hpp"
#include "platform/JsonReader.hpp"
#include "platform/storage/FileWrites.hpp"
#include "platform/Preferences.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/services/ServicesDatabase.hpp"

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view MachineFile = "cloud-machine";

std::string& CloudDirOption() {
    static std::string option;
    return option;
}

std::string& SignInOption() {
    static std::string option;
    return option;
}

void Log(const std::string& message) { DebugLog::Log("Game services: " + message); }

bool IsMachineName(std::string_view name) {
    return name.size() == 16 && name.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

std::optional<LocalGameServices::Call> LocalGameServices::ParseCall(std::string_view name) {
    static const std::pair<std::string_view, Call> names[] = {
        {"signin", Call::SignIn}, {"select", Call::Select},           {"open", Call::Open}, {"read", Call::Read},
        {"commit", Call::Commit}, {"achievement", Call::Achievement}, {"score", Call::Score},
    };
    for (const auto& [n, call] : names)
        if (n == name) return call;
    return std::nullopt;
}

// The sign-in option goes into the setting when the services start; a later change of the
// setting (the host's `services signin`) then rules.
LocalGameServices::LocalGameServices() {
    // What a write killed in an earlier run left behind goes first. A machine without a name
    // has never written.
    if (const std::string machine = ReadMachineName(); !machine.empty())
        CloudSlots(CloudFolder(), machine, SlotLimit(), TemporariesFolder()).ClearTemporaries();
    if (SignInOption().empty()) return;
    IPreferences& prefs = CurrentPreferences();
    if (prefs.GetString(SignInKey, "") == SignInOption()) return;
    prefs.SetString(SignInKey, SignInOption());
    prefs.Flush();
}
LocalGameServices::~LocalGameServices() = default;

// Kept absolute: the setting outlives the folder the game was started from.
void LocalGameServices::SetCloudDirOption(std::string folder) {
    std::error_code ec;
    if (!folder.empty())
        if (fs::path absolute = fs::absolute(folder, ec); !ec) folder = absolute.string();
    CloudDirOption() = std::move(folder);
}
void LocalGameServices::SetSignInOption(std::string mode) { SignInOption() = std::move(mode); }

fs::path LocalGameServices::CloudFolder() const {
    IPreferences& prefs = CurrentPreferences();
    const std::string& option = CloudDirOption();
    if (!option.empty() && prefs.GetString(CloudDirKey, "") != option) {
        prefs.SetString(CloudDirKey, option);
        prefs.Flush();
    }
    std::string folder = option.empty() ? prefs.GetString(CloudDirKey, "") : option;
    if (folder.empty()) return fs::path(DataFolder::Path()) / "cloud";
    return fs::path(folder);
}

std::string LocalGameServices::ReadMachineName() {
    // A name is sixteen letters and a line end; anything longer is not one the game wrote.
    std::string name;
    try {
        name = JsonReader::ReadFile(fs::path(DataFolder::Path()) / std::string(MachineFile), 64).value_or("");
    } catch (const JsonError& e) {
        DebugLog::Warning(std::string("Game services: the machine's name is not read: ") + e.what());
    }
    name = name.substr(0, name.find('\n'));
    return IsMachineName(name) ? name : std::string();
}

fs::path LocalGameServices::TemporariesFolder() { return fs::path(DataFolder::Path()) / "cloud-tmp"; }

std::string LocalGameServices::MachineName() const {
    const fs::path path = fs::path(DataFolder::Path()) / std::string(MachineFile);
    std::string name = ReadMachineName();
    if (!name.empty()) return name;
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    name.clear();
    for (int i = 0; i < 16; ++i) name += "0123456789abcdef"[digit(random)];
    std::string error;
    if (!ReplaceFile(path, name + "\n", error)) DebugLog::Error("Game services: " + error);
    return name;
}

size_t LocalGameServices::SlotLimit() {
    const int64_t limit = CurrentPreferences().GetInt(SlotLimitKey, static_cast<int64_t>(CloudSlots::DefaultSizeLimit));
    return limit > 0 ? static_cast<size_t>(limit) : CloudSlots::DefaultSizeLimit;
}

CloudSlots LocalGameServices::Slots() const {
    return CloudSlots(CloudFolder(), MachineName(), SlotLimit(), TemporariesFolder());
}

ServicesDatabase& LocalGameServices::Database() const {
    const std::string path = DataFolder::Path() + ServicesDatabase::FileName;
    if (!_database || _databasePath != path) {
        _database = std::make_unique<ServicesDatabase>(path);
        _databasePath = path;
    }
    return *_database;
}

std::optional<LocalGameServices::Fault> LocalGameServices::TakeFault(Call call) {
    auto it = _faults.find(call);
    if (it == _faults.end()) return std::nullopt;
    if (it->second.After > 0) {
        --it->second.After;
        return std::nullopt;
    }
    Fault fault = it->second;
    _faults.erase(it);
    return fault;
}

void LocalGameServices::FailCall(Call call, int status, int after) { _faults[call] = Fault{status, after, false}; }
void LocalGameServices::HangCall(Call call, int after) { _faults[call] = Fault{0, after, true}; }
void LocalGameServices::ClearFaults() { _faults.clear(); }

void LocalGameServices::InitializeInstance(const PlayGamesClientConfiguration& configuration) {
    _savedGames = configuration.SavedGames;
}

void LocalGameServices::SetDebugLogEnabled(bool) {}

void LocalGameServices::Activate() {
    _activated = true;
    ++_activations;
}

void LocalGameServices::Authenticate(BoolCallback callback) {
    auto fault = TakeFault(Call::SignIn);
    if (fault && fault->Hang) return Log("sign-in left unanswered");
    bool ok = !fault;
    if (!_activated) {
        Log("sign-in before activation");
        ok = false;
    }
    IPreferences& prefs = CurrentPreferences();
    const std::string mode = prefs.GetString(SignInKey, "accept");
    if (ok && mode == "decline") {
        Log("the player declined the sign-in");
        ok = false;
    } else if (ok && mode != "accept") {
        Log("sign-in failed (setting " + std::string(SignInKey) + " = " + mode + ")");
        ok = false;
    }
    Deliver([this, ok, callback] {
        _signedIn = ok;
        if (ok) Log("the local player is signed in");
        callback(ok);
    });
}

void LocalGameServices::ListPickerSlots() {
    _pickerSlots.clear();
    for (const SlotCopy& copy : Slots().List()) {
        if (static_cast<int>(_pickerSlots.size()) >= _pickerMax) break;
        _pickerSlots.push_back(SavedGameMetadata{copy.Name, copy.Description, TimeSpan::FromSeconds(copy.PlayedSeconds),
                                                 copy.Modified, false, copy.Path.string()});
    }
    Changed();
}

void LocalGameServices::ShowSelectSavedGameUI(std::string title, int maxDisplayed, bool showCreate, bool showDelete,
                                              SelectCallback callback) {
    auto fault = TakeFault(Call::Select);
    if (fault && fault->Hang) return Log("the slot picker left unanswered");
    std::optional<SelectUIStatus> refusal;
    if (fault) refusal = static_cast<SelectUIStatus>(fault->Status);
    else if (!_signedIn) refusal = SelectUIStatus::AuthenticationError;
    else if (!_savedGames) refusal = SelectUIStatus::BadInputError;
    else if (_screen == Screen::Picker) refusal = SelectUIStatus::UiBusy;
    if (refusal) {
        Deliver([callback, status = *refusal] { callback(status, {}); });
        return;
    }
    // This picker never offers a new slot: a load always picks an existing one.
    if (showCreate) Log("the picker offers no new slot");
    _pickerTitle = std::move(title);
    _pickerMax = std::max(maxDisplayed, 0);
    _pickerDelete = showDelete;
    _pickerCallback = std::move(callback);
    _screen = Screen::Picker;
    ListPickerSlots();
}

bool LocalGameServices::DeleteSlot(size_t index) {
    if (_screen != Screen::Picker || !_pickerDelete || index >= _pickerSlots.size()) return false;
    const std::string name = _pickerSlots[index].Filename;
    const bool deleted = Slots().Delete(name);
    if (deleted) Log("slot \"" + DebugLog::Shown(name) + "\" deleted on this machine");
    ListPickerSlots();
    return deleted;
}

void LocalGameServices::OpenWithAutomaticConflictResolution(std::string filename, DataSource, ConflictResolutionStrategy,
                                                            OpenCallback callback) {
    auto fault = TakeFault(Call::Open);
    if (fault && fault->Hang) return Log("opening left unanswered");
    auto answer = [callback](SavedGameRequestStatus status, SavedGameMetadata meta) {
        Deliver([callback, status, meta] { callback(status, meta); });
    };
    if (fault) return answer(static_cast<SavedGameRequestStatus>(fault->Status), {});
    if (!_signedIn) return answer(SavedGameRequestStatus::AuthenticationError, {});
    if (!_savedGames) return answer(SavedGameRequestStatus::BadInputError, {});
    if (!CloudSlots::IsPlainName(filename)) {
        Log("slot name refused: \"" + DebugLog::Shown(filename) + "\"");
        return answer(SavedGameRequestStatus::BadInputError, {});
    }
    SavedGameMetadata meta;
    meta.Filename = filename;
    meta.IsOpen = true;
    // The copy no other replaces, of diverged ones the longest played; a commit names it as the
    // copy it was opened from.
    _opened.erase(filename);
    if (auto copy = Slots().Resolve(filename)) {
        meta.Description = copy->Description;
        meta.TotalTimePlayed = TimeSpan::FromSeconds(copy->PlayedSeconds);
        meta.LastModifiedTimestamp = copy->Modified;
        meta.Copy = copy->Path.string();
        copy->Bytes.clear();
        _opened[filename] = std::move(*copy);
    }
    answer(SavedGameRequestStatus::Success, meta);
}

void LocalGameServices::ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) {
    auto fault = TakeFault(Call::Read);
    if (fault && fault->Hang) return Log("reading left unanswered");
    auto answer = [callback](SavedGameRequestStatus status, std::vector<uint8_t> bytes) {
        Deliver([callback, status, bytes = std::move(bytes)] { callback(status, bytes); });
    };
    if (fault) return answer(static_cast<SavedGameRequestStatus>(fault->Status), {});
    if (!_signedIn) return answer(SavedGameRequestStatus::AuthenticationError, {});
    if (!game.IsOpen) return answer(SavedGameRequestStatus::BadInputError, {});
    if (game.Copy.empty()) return answer(SavedGameRequestStatus::Success, {});  // a new, empty slot
    auto copy = Slots().Read(game.Copy);
    if (!copy) return answer(SavedGameRequestStatus::InternalError, {});
    answer(SavedGameRequestStatus::Success, std::move(copy->Bytes));
}

void LocalGameServices::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                     std::vector<uint8_t> data, OpenCallback callback) {
    auto fault = TakeFault(Call::Commit);
    if (fault && fault->Hang) return Log("writing left unanswered");
    auto answer = [callback](SavedGameRequestStatus status, SavedGameMetadata meta) {
        Deliver([callback, status, meta] { callback(status, meta); });
    };
    if (fault) return answer(static_cast<SavedGameRequestStatus>(fault->Status), {});
    if (!_signedIn) return answer(SavedGameRequestStatus::AuthenticationError, {});
    if (!game.IsOpen) return answer(SavedGameRequestStatus::BadInputError, {});
    SavedGameMetadata written = game;
    if (update.PlayedTime) written.TotalTimePlayed = *update.PlayedTime;
    if (update.Description) written.Description = *update.Description;
    written.LastModifiedTimestamp = CurrentClock().UtcNow();
    const int64_t played = std::max<int64_t>(static_cast<int64_t>(written.TotalTimePlayed.TotalSeconds()), 0);
    const CloudSlots slots = Slots();
    const SlotCopy* openedFrom = nullptr;
    if (auto it = _opened.find(game.Filename); it != _opened.end() && it->second.Path.string() == game.Copy)
        openedFrom = &it->second;
    if (!slots.Write(game.Filename, data, written.Description, played, written.LastModifiedTimestamp, openedFrom))
        return answer(data.size() > SlotLimit() ? SavedGameRequestStatus::BadInputError
                                                                  : SavedGameRequestStatus::InternalError,
                      {});
    written.Copy = (slots.Folder() / game.Filename / (MachineName() + ".slot")).string();
    Log("slot \"" + DebugLog::Shown(game.Filename) + "\" written to " + written.Copy);
    answer(SavedGameRequestStatus::Success, written);
}

void LocalGameServices::ReportProgress(std::string achievementId, double progress, BoolCallback callback) {
    auto fault = TakeFault(Call::Achievement);
    if (fault && fault->Hang) return Log("achievement report left unanswered");
    bool ok = !fault && _signedIn;
    if (ok && !_achievements.empty() &&
        std::none_of(_achievements.begin(), _achievements.end(), [&](const AchievementInfo& a) { return a.Id == achievementId; })) {
        Log("no achievement \"" + achievementId + "\"");
        ok = false;
    }
    // Progress below 100 unlocks nothing yet.
    if (ok && progress >= 100.0) ok = Database().Unlock(achievementId, CurrentClock().UtcNow());
    if (ok && progress >= 100.0) Changed();
    Deliver([callback, ok] { callback(ok); });
}

void LocalGameServices::ReportScore(int64_t score, std::string leaderboardId, BoolCallback callback) {
    auto fault = TakeFault(Call::Score);
    if (fault && fault->Hang) return Log("score report left unanswered");
    bool ok = !fault && _signedIn;
    if (ok && !_leaderboards.empty() &&
        std::none_of(_leaderboards.begin(), _leaderboards.end(), [&](const LeaderboardInfo& b) { return b.Id == leaderboardId; })) {
        Log("no leaderboard \"" + leaderboardId + "\"");
        ok = false;
    }
    if (ok) ok = Database().ReportScore(leaderboardId, score, CurrentClock().UtcNow());
    if (ok) Changed();
    Deliver([callback, ok] { callback(ok); });
}

void LocalGameServices::ShowAchievementsUI() {
    if (!_signedIn || _screen == Screen::Picker) return Log("the achievements screen cannot open now");
    _screen = Screen::Achievements;
    Changed();
}

void LocalGameServices::ShowLeaderboardUI() {
    if (!_signedIn || _screen == Screen::Picker) return Log("the leaderboards screen cannot open now");
    _screen = Screen::Leaderboards;
    Changed();
}

std::vector<LocalGameServices::AchievementRow> LocalGameServices::AchievementRows() const {
    return RowsOf(_signedIn ? Database().Unlocked() : std::map<std::string, DateTime>{});
}

std::vector<LocalGameServices::LeaderboardRow> LocalGameServices::LeaderboardRows() const {
    std::map<std::string, ServicesDatabase::Score> scores;
    if (_signedIn) scores = Database().Scores();
    std::vector<LeaderboardRow> rows;
    for (const LeaderboardInfo& info : _leaderboards) {
        LeaderboardRow row{info, std::nullopt, DateTime(), false, {}, {}, {}};
        if (auto it = scores.find(info.Id); it != scores.end()) {
            row.Best = it->second.Value;
            row.Reached = it->second.Reached;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace velmora
