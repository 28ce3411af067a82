#include "platform/storage/FileWrites.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

constexpr const char* TemporarySuffix = ".tmp";

// ".NAME.XXXXXXXX.tmp", as ReplaceFile names its temporaries (eight hexadecimal digits).
bool IsReplaceTemporary(const std::string& name) {
    const size_t n = name.size();
    if (n < 1 + 1 + 1 + 8 + 4 || name[0] != '.' || name.compare(n - 4, 4, TemporarySuffix) != 0 || name[n - 13] != '.') return false;
    for (size_t i = n - 12; i < n - 4; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::random_device random;
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x%s", random(), TemporarySuffix);
        temporary = folder / ("." + path.filename().string() + suffix);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot create a file in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    int failure = 0;
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) failure = errno;
    if (close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(failure);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

int AppendToFile(const std::filesystem::path& path, std::string_view bytes, int64_t startAfreshAt, std::string& what) {
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > startAfreshAt && unlink(path.c_str()) != 0 &&
        errno != ENOENT) {
        what = "cannot delete";
        return errno;
    }
    // Non-blocking, so a pipe at the name fails at once instead of holding the game.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        what = "cannot open";
        return errno;
    }
    int failure = 0;
    if (fstat(fd, &st) != 0) failure = errno;
    else if (!S_ISREG(st.st_mode)) failure = EINVAL;
    if (failure != 0) what = "cannot open";
    else if (!WriteAll(fd, bytes)) failure = errno, what = "cannot write";
    if (close(fd) != 0 && failure == 0) failure = errno, what = "cannot write";
    return failure;
}

void ClearReplaceTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!IsReplaceTemporary(name) || !entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        if (std::filesystem::remove(entry.path(), error)) DebugLog::Log("A temporary left by an interrupted write removed: " + DebugLog::Shown(name));
        else DebugLog::Warning("A temporary left by an interrupted write is not removed: " + DebugLog::Shown(name) + ": " + error.message());
    }
}

}  // namespace velmora
