#pragma once
// The cloud-save client: signs the player in when needed and runs one saved-game operation at a
// time (a save or a load) against the game services, reporting the outcome through four events.
// Static only; all on the main thread (the services answer on the frame loop). Busy is a plain
// flag that keeps operations from overlapping: it stays set when the service never answers.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Event.hpp"
#include "platform/GameServices.hpp"
#include "runtime/DateTime.hpp"
#include "runtime/Format.hpp"

namespace velmora {

class GamesServicesClient {
public:
    // Each log line of the client goes to the debug log while true.
    static inline bool EnableLog = true;
    // From the moment a save or load is accepted until its completion step.
    static bool Busy() { return _busy; }

    // Each event starts with one handler that does nothing.
    static inline Event<const std::string&> Error{WithDoNothing};  // a short English reason
    static inline Event<> GameSaved{WithDoNothing};
    static inline Event<const SavedGameMetadata&, const std::vector<uint8_t>&> GameLoaded{WithDoNothing};
    static inline Event<> Cancelled{WithDoNothing};

    // Starts a save of `data` into the slot `saveName`.
    static void SaveGame(const std::string& saveName, std::vector<uint8_t> data, TimeSpan totalPlaytime);
    // Starts a load; the player picks the slot.
    static void LoadGame();

    // A new process as far as the client knows: idle, no data, each event with its one
    // do-nothing handler (a scene torn down and started anew in the same process).
    static void Reset();

private:
    static void AuthorizedAction(std::function<void()> action);
    static void OnSavedGameSelected(SelectUIStatus status, const SavedGameMetadata& game);
    static void OpenSavedGame(const std::string& filename);
    static void OnSavedGameOpened(SavedGameRequestStatus status, const SavedGameMetadata& game);
    static void LoadGameData(const SavedGameMetadata& game);
    static void OnSavedGameDataRead(SavedGameRequestStatus status, const std::vector<uint8_t>& data);
    // The write form of SaveGame.
    static void SaveGame(const SavedGameMetadata& game, const std::vector<uint8_t>& savedData, TimeSpan totalPlaytime);
    static void OnSavedGameWritten(SavedGameRequestStatus status, const SavedGameMetadata& game);
    static void OperationCompleted(const std::string& message, const std::function<void()>& action);
    static void WriteLog(const std::string& message, const FormatArgs& args = {});

    static inline bool _busy = false;
    static inline std::optional<std::vector<uint8_t>> _data;  // absent during a load
    static inline TimeSpan _totalPlaytime;
    static inline SavedGameMetadata _meta;
};

}  // namespace velmora
