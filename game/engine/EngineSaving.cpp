// Saving: the autosave, the backups of the profile and what a load has to tell the player.
#include "game/engine/Engine.hpp"

#include "game/state/Profile.hpp"
#include "platform/Clock.hpp"
#include "platform/Localization.hpp"

namespace velmora {

void Engine::AutosaveUpdate(float deltaTime) {
    if (!Enabled) return;
    _sinceSave += deltaTime;
    _sinceBackup += deltaTime;
    const bool backupDue = _sinceBackup >= BackupSeconds;
    const bool saveDue = AutosaveSeconds > 0 && _sinceSave >= AutosaveSeconds;
    if (!backupDue && !saveDue) return;
    // The backup rides in the save's one transaction.
    if (backupDue) Backup();
    Save();
}

void Engine::Backup() {
    if (!Enabled) return;
    Profile::KeepBackup(Profile::EncodeProfile());
    _sinceBackup = 0;
}

std::string Engine::BackupTimeText(int64_t seconds) {
    const IClock& clock = CurrentClock();
    const DateTime utc(seconds * TimeSpan::TicksPerSecond);
    return (utc + (clock.LocalNow() - clock.UtcNow())).ToGeneralString(CurrentLocalization().Language() == "Russian");
}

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

}  // namespace velmora
