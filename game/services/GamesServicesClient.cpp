#include "game/services/GamesServicesClient.hpp"

#include <exception>

#include "platform/Clock.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Localization.hpp"

namespace velmora {

void GamesServicesClient::Reset() {
    _busy = false;
    _data.reset();
    _totalPlaytime = TimeSpan();
    _meta = SavedGameMetadata();
    // Clear goes on counting tokens, so a token handed out before the reset matches none of the
    // handlers added after it. EnableLog keeps its value.
    Error.Clear();
    GameSaved.Clear();
    GameLoaded.Clear();
    Cancelled.Clear();
}

void GamesServicesClient::WriteLog(const std::string& message, const FormatArgs& args) {
    if (!EnableLog) return;
    std::string text;
    // A message that cannot be formatted must not stop the operation under way, so the raw text is
    // logged with the reason in brackets.
    try {
        text = Format(message, args);
    } catch (const std::exception& e) {
        text = message + " (" + e.what() + ")";
    }
    DebugLog::Log("GamesServicesClient: " + text);
}

void GamesServicesClient::OperationCompleted(const std::string& message, const std::function<void()>& action) {
    WriteLog(message);
    // Cleared before the action so that an event handler can start the next save or load at once;
    // in the other order that call would be turned away as busy.
    _busy = false;
    action();
}

// Runs the action before returning when the player is already signed in, otherwise from the
// sign-in callback, which owns it until then. Callers must therefore capture what they need by
// value. A failed sign-in drops the action and raises Error.
void GamesServicesClient::AuthorizedAction(std::function<void()> action) {
    IGameServices& services = CurrentGameServices();
    if (services.IsAuthenticated()) {
        action();
        return;
    }
    WriteLog("authentication...");
    const PlayGamesClientConfiguration config = PlayGamesClientConfiguration::Builder().EnableSavedGames().Build();
    services.InitializeInstance(config);
    services.SetDebugLogEnabled(true);
    services.Activate();
    services.Authenticate([action = std::move(action)](bool success) {
        if (success) action();
        else OperationCompleted("authentication failed", [] { Error.Raise("authenticated = false"); });
    });
}

void GamesServicesClient::SaveGame(const std::string& saveName, std::vector<uint8_t> data, TimeSpan totalPlaytime) {
    // A call made while busy is dropped with a log line only: no event is raised and the running
    // operation's data stays untouched.
    if (_busy) {
        WriteLog("busy");
        return;
    }
    _busy = true;
    // Kept here because the slot is opened asynchronously and the answer brings only a status and
    // metadata, not the bytes to write.
    _data = std::move(data);
    _totalPlaytime = totalPlaytime;
    AuthorizedAction([saveName] { OpenSavedGame(saveName); });
}

void GamesServicesClient::LoadGame() {
    if (_busy) {
        WriteLog("busy");
        return;
    }
    _busy = true;
    // This is what marks the operation as a load. Bytes left from an earlier save would make
    // OnSavedGameOpened write them into the slot the player picked.
    _data.reset();
    AuthorizedAction([] {
        CurrentGameServices().ShowSelectSavedGameUI(CurrentLocalization().Get("%SelectSavedGame%"), 10, false, true,
                                                    OnSavedGameSelected);
    });
}

void GamesServicesClient::OnSavedGameSelected(SelectUIStatus status, const SavedGameMetadata& game) {
    if (status == SelectUIStatus::SavedGameSelected) {
        OpenSavedGame(game.Filename);
    } else if (status == SelectUIStatus::UserClosedUI) {
        // Closing the picker is the player's choice, so it raises Cancelled; any other status
        // without a selection raises Error.
        OperationCompleted("select failed, status = " + StatusName(status), [] { Cancelled.Raise(); });
    } else {
        const std::string name = StatusName(status);
        OperationCompleted("select failed, status = " + name, [name] { Error.Raise("status = " + name); });
    }
}

void GamesServicesClient::OpenSavedGame(const std::string& filename) {
    WriteLog("opening: {0}...", {DebugLog::Shown(filename)});  // a name from the cloud
    CurrentGameServices().OpenWithAutomaticConflictResolution(filename, DataSource::ReadCacheOrNetwork,
                                                              ConflictResolutionStrategy::UseLongestPlaytime,
                                                              OnSavedGameOpened);
}

void GamesServicesClient::OnSavedGameOpened(SavedGameRequestStatus status, const SavedGameMetadata& game) {
    if (status == SavedGameRequestStatus::Success) {
        // Tests presence, not size: a save of zero bytes is still a save.
        if (_data) {
            SaveGame(game, *_data, _totalPlaytime);
        } else {
            // The read answers with the bytes alone, so the metadata is held here for GameLoaded.
            _meta = game;
            LoadGameData(game);
        }
        return;
    }
    const std::string name = StatusName(status);
    OperationCompleted("open failed, status = " + name, [name] { Error.Raise("status = " + name); });
}

void GamesServicesClient::LoadGameData(const SavedGameMetadata& game) {
    WriteLog("loading: {0}...", {DebugLog::Shown(game.Filename)});
    CurrentGameServices().ReadBinaryData(game, OnSavedGameDataRead);
}

void GamesServicesClient::OnSavedGameDataRead(SavedGameRequestStatus status, const std::vector<uint8_t>& data) {
    const std::string name = StatusName(status);
    if (status == SavedGameRequestStatus::Success) {
        WriteLog("status == {0}, data size in bytes: {1}", {name, data.size()});
        // Capturing by reference holds because OperationCompleted runs the action before it
        // returns, while the service's buffer is still in scope.
        OperationCompleted("game loaded", [&data] { GameLoaded.Raise(_meta, data); });
        return;
    }
    OperationCompleted("load failed, status = " + name, [name] { Error.Raise("status = " + name); });
}

void GamesServicesClient::SaveGame(const SavedGameMetadata& game, const std::vector<uint8_t>& savedData,
                                   TimeSpan totalPlaytime) {
    WriteLog("saving...");
    // The language changes only the form of the date; the words before it stay English.
    const bool russian = CurrentLocalization().Language() == "Russian";
    const SavedGameMetadataUpdate update =
        SavedGameMetadataUpdate::Builder()
            .WithUpdatedPlayedTime(totalPlaytime)
            .WithUpdatedDescription("Saved game at " + CurrentClock().LocalNow().ToGeneralString(russian))
            .Build();
    CurrentGameServices().CommitUpdate(game, update, savedData, OnSavedGameWritten);
}

void GamesServicesClient::OnSavedGameWritten(SavedGameRequestStatus status, const SavedGameMetadata&) {
    if (status == SavedGameRequestStatus::Success) {
        OperationCompleted("save succeeded", [] { GameSaved.Raise(); });
        return;
    }
    const std::string name = StatusName(status);
    OperationCompleted("save failed, status = " + name, [name] { Error.Raise("status = " + name); });
}

}  // namespace velmora
