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
};

}  // namespace velmora
