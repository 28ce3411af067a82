#include "platform/JsonReader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora::JsonReader {

size_t NestingDepth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

nlohmann::json Parse(std::string_view text, size_t maxDepth) {
    if (const size_t depth = NestingDepth(text); depth > maxDepth)
        throw JsonError("nested " + std::to_string(depth) + " levels deep, more than " + std::to_string(maxDepth));
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(std::string("not JSON: ") + e.what());
    }
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, size_t maxBytes) {
    // Non-blocking, so that a pipe put in the file's place cannot hold the reader.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw JsonError(std::string("unreadable: ") + std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0) throw JsonError(std::string("unreadable: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw JsonError("not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        throw JsonError("larger than " + std::to_string(maxBytes) + " bytes");
    std::string text;
    char piece[65536];
    for (;;) {
        const ssize_t n = read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw JsonError(std::string("unreadable: ") + std::strerror(errno));
        if (n == 0) break;
        text.append(piece, static_cast<size_t>(n));
        if (text.size() > maxBytes) throw JsonError("larger than " + std::to_string(maxBytes) + " bytes");
    }
    return text;
}

std::optional<nlohmann::json> ParseFile(const std::filesystem::path& path, size_t maxBytes, size_t maxDepth) {
    auto text = ReadFile(path, maxBytes);
    if (!text) return std::nullopt;
    return Parse(*text, maxDepth);
}

}  // namespace velmora::JsonReader
