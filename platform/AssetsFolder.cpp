/*
 * Finds the folder holding the game's data and remembers it. Candidates lists the places to look,
 * Find picks the first with a scene.json, and Path keeps the result until SetOverride clears it.
 * All of them share one State behind a mutex that a thread can't lock twice, so Path must let go
 * of it before calling Find or Candidates.
 */
#include "platform/AssetsFolder.hpp"

#include <mutex>
#include <system_error>

#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

struct State {
    std::mutex mutex;
    std::string override;
    std::optional<std::filesystem::path> path;  // found on first use
};

State& GetState() {
    static State state;
    return state;
}

// With the error code, a missing or unreadable folder counts as having no assets instead of
// throwing.
bool HoldsAssets(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / "scene.json", error);
}

std::vector<std::filesystem::path> CandidatesFor(const std::string& override) {
    // An override stands alone: if it holds no scene.json, the other places are not tried.
    if (!override.empty()) return {std::filesystem::path(override)};
    std::vector<std::filesystem::path> list;
    const std::filesystem::path exe = AssetsFolder::ExecutableDir();
    if (!exe.empty()) {
        // For /usr/games/velmora the executable's folder is /usr/games, and normalising turns
        // /usr/games/../share/velmora into /usr/share/velmora.
        list.push_back((exe / ".." / "share" / "velmora").lexically_normal());
        list.push_back(exe / "assets");
    }
#ifdef VELMORA_ASSETS_DIR
    list.emplace_back(VELMORA_ASSETS_DIR);
#endif
    return list;
}

}  // namespace

std::filesystem::path AssetsFolder::ExecutableDir() {
    std::error_code error;
    // On Linux this link leads to the running program's file, whatever the working directory is.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path();
}

std::vector<std::filesystem::path> AssetsFolder::Candidates() {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return CandidatesFor(state.override);
}

std::optional<std::filesystem::path> AssetsFolder::Find() {
    for (const auto& folder : Candidates())
        if (HoldsAssets(folder)) return folder;
    return std::nullopt;
}

std::filesystem::path AssetsFolder::Path() {
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        if (state.path) return *state.path;
    }
    std::optional<std::filesystem::path> found = Find();
    std::filesystem::path path;
    if (found) {
        path = *found;
    } else {
        std::string looked;
        for (const auto& folder : Candidates()) looked += (looked.empty() ? "" : ", ") + folder.string();
        DebugLog::Error("No game assets (scene.json) found in: " + looked);
        std::vector<std::filesystem::path> list = Candidates();
        // The last candidate is the compiled-in folder when there is one, or the override when
        // that is set.
        if (!list.empty()) path = list.back();
    }
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // A fallback is remembered too, so assets that appear later are noticed only after
    // SetOverride.
    state.path = path;
    return path;
}

void AssetsFolder::SetOverride(std::string path) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.override = std::move(path);
    state.path.reset();
}

}  // namespace velmora
