#include "platform/DebugLog.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/storage/FileWrites.hpp"
#include "runtime/Utf8.hpp"

namespace velmora::DebugLog {

namespace {

// The tail keeps at least this many bytes, which is at least 50000 characters of any UTF-8 text
// (4 bytes at most each). It grows to twice that before the front is cut, so a cut is rare.
constexpr size_t KeepBytes = 4 * 50000;

struct State {
    std::mutex mutex;
    bool echo = true;
    std::shared_ptr<const Sink> sink;
    std::string tail;
    std::string file;
};

State& GetState() {
    // Built at the first call, so code that logs during static initialisation finds it ready.
    static State state;
    return state;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

const char* Prefix(Level level) {
    switch (level) {
        case Level::Warning:
            return "Warning: ";
        case Level::Error:
            return "Error: ";
        default:
            return "";
    }
}

// Under the lock. A line that cannot be written is dropped: the log must never stop the game.
void WriteToFile(const std::string& path, Level level, std::string_view message) {
    char stamp[32] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S] ", &local);
    std::string line = stamp;
    line += Prefix(level);
    if (message.size() > MaxFileLine) {
        size_t cut = MaxFileLine;
        while (cut > 0 && IsContinuation(message[cut])) --cut;  // whole characters
        line += message.substr(0, cut);
        line += " [" + std::to_string(message.size() - cut) + " more bytes]";
    } else {
        line += message;
    }
    line += '\n';
    // Nowhere to tell of a failure: the line stays in the tail and the echo.
    std::string what;
    (void)velmora::AppendToFile(path, line, MaxFileSize, what);
}

}  // namespace

std::string CapLine(std::string_view message, size_t maxBytes) {
    if (message.size() <= maxBytes) return std::string(message);
    // 70000 ASCII bytes at the default limit: 65504 are kept, and the note of 21 bytes brings the
    // line to 65525.
    size_t cut = maxBytes - 32;  // room for the note, so a capped line is not capped again
    while (cut > 0 && IsContinuation(message[cut])) --cut;
    return std::string(message.substr(0, cut)) + "... (" + std::to_string(message.size() - cut) + " more bytes)";
}

void Log(std::string_view message) { Write(Level::Info, message); }
void Warning(std::string_view message) { Write(Level::Warning, message); }
void Error(std::string_view message) { Write(Level::Error, message); }

void Write(Level level, std::string_view fullMessage) {
    const std::string capped = fullMessage.size() > MaxLineBytes ? CapLine(fullMessage) : std::string();
    const std::string_view message = capped.empty() ? fullMessage : std::string_view(capped);
    State& state = GetState();
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard lock(state.mutex);
        const char* prefix = Prefix(level);
        state.tail += prefix;
        state.tail += message;
        state.tail += '\n';
        if (state.tail.size() > 2 * KeepBytes) {
            size_t cut = state.tail.size() - KeepBytes;
            while (cut < state.tail.size() && IsContinuation(state.tail[cut])) ++cut;  // whole characters
            state.tail.erase(0, cut);
        }
        if (state.echo) {
            std::fputs(prefix, stderr);
            std::fwrite(message.data(), 1, message.size(), stderr);
            std::fputc('\n', stderr);
        }
        if (level != Level::Info && !state.file.empty()) WriteToFile(state.file, level, message);
        sink = state.sink;
    }
    // Outside the lock, so a sink may log itself.
    if (sink) (*sink)(level, message);
}

std::string Shown(std::string_view text) {
    const std::string_view head = Utf8Prefix(text, 200);
    std::string shown = MendUtf8(head, "?");
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return head.size() < text.size() ? shown + "..." : shown;
}

std::string Tail(size_t maxChars) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    const std::string& tail = state.tail;
    size_t start = tail.size();
    size_t count = 0;
    // Counts characters by their first bytes, going backwards: with a tail of "aé\n" and maxChars
    // 2 it counts the newline, passes the second byte of "é" uncounted, counts its first byte and
    // returns "é\n".
    while (start > 0 && count < maxChars) {
        --start;
        if (!IsContinuation(tail[start])) ++count;
    }
    while (start < tail.size() && IsContinuation(tail[start])) ++start;
    return tail.substr(start);
}

void SetEcho(bool echo) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

void SetFile(std::string path) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.file = std::move(path);
}

void SetSink(Sink sink) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.sink = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
}

}  // namespace velmora::DebugLog
