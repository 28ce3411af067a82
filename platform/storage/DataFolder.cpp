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
#include "platform/storage/FileWrites.hpp"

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

namespace {
int g_heldLock = -1;  // open for the life of the process
}  // namespace

bool DataFolder::Relock() {
    if (g_heldLock < 0) return true;  // this process never locked the folder
    struct stat held {}, now {};
    const std::string file = Path() + LockFileName;
    if (fstat(g_heldLock, &held) == 0 && lstat(file.c_str(), &now) == 0 && held.st_dev == now.st_dev && held.st_ino == now.st_ino)
        return true;
    close(g_heldLock);
    g_heldLock = -1;
    std::string error;
    if (Lock(error)) return true;
    DebugLog::Error("The data folder made anew cannot be locked again: " + error);
    return false;
}

bool DataFolder::Lock(std::string& error) {
    int& held = g_heldLock;
    if (held >= 0) return true;
    const std::string file = Path() + LockFileName;
    // Never through a link (it would truncate or create a file elsewhere) and never waiting on
    // a pipe put in the file's place.
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool writable = true;
    int fd = open(file.c_str(), O_RDWR | O_CREAT | Flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // Another user's file, or a read-only folder: a read handle takes the lock just as well.
        const int refused = errno;
        fd = open(file.c_str(), O_RDONLY | Flags);
        writable = false;
        if (fd < 0 && errno == ENOENT && access(Path().c_str(), W_OK) != 0) {
            // No lock file and none can be made: nothing of the player's can be written here.
            DebugLog::Warning("No lock file in the read-only data folder " + Path() + ": " + std::strerror(refused));
            return true;
        }
        if (fd < 0) errno = refused;
    }
    if (fd < 0) {
        error = "the lock file " + file + " cannot be opened (" +
                (errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno))) +
                "); the game does not start without it, so that no second copy can write the same progress";
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        error = "the lock file " + file + " is not a plain file; remove what is in its place";
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int reason = errno;
        char pid[32] = {};
        ssize_t n = pread(fd, pid, sizeof pid - 1, 0);
        close(fd);
        std::string holder = n > 0 ? DebugLog::Shown(std::string_view(pid, static_cast<size_t>(n))) : "";
        while (!holder.empty() && (holder.back() == '?' || holder.back() == ' ')) holder.pop_back();
        if (reason == EWOULDBLOCK) {
            error = "another copy of the game" + (holder.empty() ? "" : " (process " + holder + ")") +
                    " is using the data folder " + Path() + "; close it first";
            return false;
        }
        error = "the lock file " + file + " cannot be locked (" + std::strerror(reason) + ")";
        return false;
    }
    // Who holds it, for the message a second copy shows. Written over the last holder's number
    // and cut after it: emptying the file first costs the file system a few milliseconds.
    std::string pid = std::to_string(getpid()) + "\n";
    if (writable && (pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()) || fstat(fd, &status) != 0 ||
                     (status.st_size != static_cast<off_t>(pid.size()) && ftruncate(fd, static_cast<off_t>(pid.size())) != 0)))
        DebugLog::Warning("The lock file " + file + " cannot be written");
    held = fd;
    // The folder is this process's now: a write a kill cut short left its temporary behind.
    if (writable) ClearReplaceTemporaries(Path());
    return true;
}

void DataFolder::SetOverride(std::string path) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.override = std::move(path);
    state.path.clear();
}

}  // namespace velmora
