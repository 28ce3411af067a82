// Saving: the autosave, the backups of the profile and what a load has to tell the player.
#include "game/engine/Engine.hpp"

#include <span>

#include "game/engine/ReplaceQuestion.hpp"
#include "game/shop/GameShop.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "platform/Clipboard.hpp"
#include "platform/Clock.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/storage/FileWrites.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Localization.hpp"
#include "platform/Preferences.hpp"

namespace velmora {

// Counts up the time since the last save and the last backup. Neither count advances while the
// engine is not enabled.
void Engine::AutosaveUpdate(float deltaTime) {
    if (!Enabled) return;
    _sinceSave += deltaTime;
    _sinceBackup += deltaTime;
    const bool backupDue = _sinceBackup >= BackupSeconds;
    // An AutosaveSeconds of zero or less turns the timed save off, but a due backup still brings a
    // save with it.
    const bool saveDue = AutosaveSeconds > 0 && _sinceSave >= AutosaveSeconds;
    if (!backupDue && !saveDue) return;
    // The backup rides in the save's one transaction.
    if (backupDue) Backup();
    Save();
}

// Hands over the current state of the profile, encoded, and restarts the backup interval. The
// caller saves afterwards.
void Engine::Backup() {
    if (!Enabled) return;
    Profile::KeepBackup(Profile::EncodeProfile());
    _sinceBackup = 0;
}

std::string Engine::BackupTimeText(int64_t seconds) {
    const IClock& clock = CurrentClock();
    // The seconds become DateTime ticks directly, with no epoch added, so they must be counted
    // from the same starting point as DateTime.
    const DateTime utc(seconds * TimeSpan::TicksPerSecond);
    // The difference between the two clocks at this moment serves as the time zone offset.
    return (utc + (clock.LocalNow() - clock.UtcNow())).ToGeneralString(CurrentLocalization().Language() == "Russian");
}

// Keeps the notice in _loadNotice as well as showing it. Only a restored profile gets as far as
// the ShowComment at the end, with the time of the backup as its argument; a normal load leaves
// the notice fields alone.
void Engine::NoteLoadResult() {
    switch (Profile::LastLoadResult()) {
        case Profile::LoadResult::Restored:
            _loadNotice = "%ProfileRestoredFromBackup%";
            _loadNoticeArg = BackupTimeText(Profile::LastBackupTime());
            break;
        case Profile::LoadResult::Partial:
        case Profile::LoadResult::Unreadable:
            _loadNotice = "%ErrorLoadingProfile%";  // the load error handler has shown it already
            _loadNoticeArg.clear();
            return;
        default:
            return;
    }
    ShowComment(_loadNotice, {_loadNoticeArg});
}

std::string Engine::ExportFileName() {
    const DateTime today = CurrentClock().LocalNow();
    // Pads month and day to two digits, 3 to "03", so that file names sort by date. A second
    // export on the same day gets the same name and replaces the first.
    auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return "velmora-save-" + std::to_string(today.Year()) + "-" + two(today.Month()) + "-" + two(today.Day()) + ".txt";
}

// The result is a view into the caller's text, which must outlive it. Text of nothing but blanks
// gives an empty view, and past that check the last search is sure to find a character.
std::string_view Engine::TrimSaveText(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void Engine::ExportSave() {
    Save();  // what is exported is what a start would load
    const auto text = CurrentPreferences().GetString(Profile::StoredKey);
    if (!text) {
        ShowComment("%ExportFailed%", {std::string("no saved game yet")});
        return;
    }
    const bool copied = CurrentClipboard().SetText(*text);
    const std::string path = DataFolder::Path() + ExportFileName();
    // A failed write keeps an earlier export of the same day whole.
    std::string error;
    if (!ReplaceFile(path, *text, error)) {
        DebugLog::Error("Save not exported: " + error);
        if (copied) ShowComment("%SaveCopied%");
        else ShowComment("%ExportFailed%", {error});
        return;
    }
    ShowComment(copied ? "%SaveExported%" : "%SaveExportedToFile%", {path});
}

void Engine::ImportSave() {
    const auto text = CurrentClipboard().GetText();
    if (!text) {
        ShowComment("%ImportFailed%", {std::string("the clipboard holds no text")});
        return;
    }
    ImportText(*text);
}

bool Engine::ImportText(std::string_view text) {
    if (!Enabled) {
        DebugLog::Warning("Save not imported: the game is stopped and saves nothing");
        return false;
    }
    const std::string_view trimmed = TrimSaveText(text);
    Profile::Store incoming;
    try {
        incoming = Profile::DecodeStrict(trimmed);  // all of it checked before anything changes
    } catch (const std::exception& e) {
        DebugLog::Warning(std::string("Save not imported: ") + e.what());
        ShowComment("%ImportFailed%", {std::string(e.what())});
        return false;
    }
    // Nothing is replaced before the player has seen both and said yes.
    auto replace = [this, copy = std::string(trimmed)] { ApplyImport(copy); };
    if (ReplaceQuestion != nullptr) ReplaceQuestion->Ask(incoming, std::move(replace));
    else replace();
    return true;
}

void Engine::ApplyImport(const std::string& trimmed) {
    if (!Enabled) {
        DebugLog::Warning("Save not imported: the game is stopped and saves nothing");
        return;
    }
    Profile::KeepBackup(Profile::EncodeProfile());
    Profile::Load(std::span(reinterpret_cast<const uint8_t*>(trimmed.data()), trimmed.size()));
    RefreshAfterLoad();
    ShowComment("%SaveImported%");
    Save();  // the import and the backup of what it replaced, in one transaction
}

// The cached entries come first, since UpdateState draws the project buttons from them and would
// otherwise show the levels and prices of the replaced profile.
void Engine::RefreshAfterLoad() {
    UpdateCachedIncomes();
    UpdateState();
    if (GameShop != nullptr) GameShop->UpdateView();
    if (AudioPlayer != nullptr) AudioPlayer->PlaySpecial();
}

}  // namespace velmora
