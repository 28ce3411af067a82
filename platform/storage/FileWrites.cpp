#include "platform/storage/FileWrites.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace velmora {

namespace {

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
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", random());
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

}  // namespace velmora
