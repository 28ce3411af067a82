#pragma once
// The persistent data folder: where the preferences database, the game log and cached downloads
// live. The system's per-user folder for the app unless the `--data-dir DIR` option overrode it.
#include <string>

namespace velmora {

class DataFolder {
public:
    // The folder, with a trailing slash, created when missing. When no folder can be had, the
    // failure is logged and a folder "VelmoraData" under the current directory is used.
    static std::string Path();
    // The `--data-dir` option, given before the folder is first used; "" goes back to the default.
    static void SetOverride(std::string path);
    // For the program's start, before Path: false with `error` set when the `--data-dir`
    // folder cannot be made (no fallback then; the program refuses to start).
    static bool Prepare(std::string& error);
    // Takes the folder for this process (an flock on LockFileName, released when the process
    // ends): false with `error` set when another running copy of the game holds it, or when the
    // lock file cannot be opened or locked (a link, a folder or a pipe in its place, another
    // user's file that cannot be read). A read-only folder with no lock file in it is not
    // locked: nothing can be written there.
    static bool Lock(std::string& error);
    // After the folder was removed under the running game and made anew: takes the lock of the
    // new folder when the one held is gone with the old. False when it cannot (another copy
    // holds it now); true when this process holds no lock at all.
    static bool Relock();
    static constexpr const char* LockFileName = "velmora.lock";
};

}  // namespace velmora
