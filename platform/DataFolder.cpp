#include "platform/DataFolder.hpp"

#include <SDL.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

struct State {
    std::mutex mutex;
    std::string override;
    std::string path;  // found on first use
};

State& GetState() {
    static State state;
    return state;
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

bool CreateFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Judged by what exists afterwards, since create_directories also returns false for a folder
    // that was already there.
    if (std::filesystem::is_directory(path)) return true;
    DebugLog::Error("Data folder " + path + " cannot be created: " + error.message());
    return false;
}

std::string FindPath(const std::string& override) {
    if (!override.empty()) {
        // An override that fails goes straight to the fallback below; the per-user folder is not
        // tried.
        if (CreateFolder(override)) return WithSlash(override);
    } else if (char* pref = SDL_GetPrefPath("Velmora", "Velmora")) {
        std::string path = pref;
        SDL_free(pref);
        if (CreateFolder(path)) return WithSlash(path);
    } else {
        DebugLog::Error(std::string("No per-user data folder: ") + SDL_GetError());
    }
    std::error_code error;
    std::filesystem::path here = std::filesystem::current_path(error);
    const std::string fallback = (error ? std::filesystem::path(".") : here) / "VelmoraData";
    DebugLog::Warning("Using the data folder " + fallback);
    CreateFolder(fallback);
    return WithSlash(fallback);
}

}  // namespace

std::string DataFolder::Path() {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    if (state.path.empty()) state.path = FindPath(state.override);
    return state.path;
}

void DataFolder::SetOverride(std::string path) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.override = std::move(path);
    state.path.clear();
}

}  // namespace velmora
