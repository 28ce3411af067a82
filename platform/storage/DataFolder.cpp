#include "platform/storage/DataFolder.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    if (std::filesystem::is_directory(path)) return true;
    DebugLog::Error("Data folder " + path + " cannot be created: " + error.message());
    return false;
}

std::string FindPath(const std::string& override) {
    if (!override.empty()) {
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

bool DataFolder::Prepare(std::string& error) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    if (state.override.empty()) {
        if (state.path.empty()) state.path = FindPath(state.override);
        return true;
    }
    std::error_code failure;
    std::filesystem::create_directories(state.override, failure);
    if (!std::filesystem::is_directory(state.override)) {
        error = "the data folder " + state.override + " cannot be created" +
                (failure ? ": " + failure.message() : ": something else is in its place");
        return false;
    }
    state.path = WithSlash(state.override);
    return true;
}

bool DataFolder::Lock(std::string& error) {
    static int held = -1;  // open for the life of the process
    if (held >= 0) return true;
    const std::string file = Path() + LockFileName;
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        DebugLog::Warning("No lock file " + file + ": " + std::strerror(errno));
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int reason = errno;
        char pid[32] = {};
        ssize_t n = pread(fd, pid, sizeof pid - 1, 0);
        close(fd);
        std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : "";
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        if (reason == EWOULDBLOCK) {
            error = "another copy of the game" + (holder.empty() ? "" : " (process " + holder + ")") +
                    " is using the data folder " + Path() + "; close it first";
            return false;
        }
        DebugLog::Warning("The lock file " + file + " cannot be locked: " + std::strerror(reason));
        return true;
    }
    // Who holds it, for the message a second copy shows. Written over the last holder's number
    // and cut after it: emptying the file first costs the file system a few milliseconds.
    std::string pid = std::to_string(getpid()) + "\n";
    struct stat status {};
    if (pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()) || fstat(fd, &status) != 0 ||
        (status.st_size != static_cast<off_t>(pid.size()) && ftruncate(fd, static_cast<off_t>(pid.size())) != 0))
        DebugLog::Warning("The lock file " + file + " cannot be written");
    held = fd;
    return true;
}

void DataFolder::SetOverride(std::string path) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.override = std::move(path);
    state.path.clear();
}

}  // namespace velmora
