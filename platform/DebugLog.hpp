#pragma once
// The platform's debug log (what the engine's console showed). Lines go to standard error and
// are kept in memory (the last part only) for the log-sending facility; tests can capture them.
// Warnings and errors go to a debug file as well, once the program names it.
#include <functional>
#include <string>
#include <string_view>

namespace velmora::DebugLog {

enum class Level { Info, Warning, Error };

// A longer message is cut to at most this many bytes (whole characters), with a note of how much
// was left out (room for the whole mailed tail in one line).
constexpr size_t MaxLineBytes = 65536;
// The message as one log line of at most `maxBytes` takes it: itself, or its capped form.
std::string CapLine(std::string_view message, size_t maxBytes = MaxLineBytes);

// Outside text as a log line shows it: its first 200 bytes (cut between characters), on one line
// (control characters and broken UTF-8 as '?', so it cannot forge lines or spoil the log's
// text), with "..." when it was longer.
std::string Shown(std::string_view text);

void Log(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(Level level, std::string_view message);

// The last `maxChars` characters of everything logged in this process.
std::string Tail(size_t maxChars);

// Standard error output on or off (tests and the headless host turn it off); the sink, when
// set, receives every line as well.
void SetEcho(bool echo);
// Warnings and errors are also appended to this file (FileName in the data folder, beside the
// game's own Log.txt, which they stay out of), one time-stamped line each of at most
// MaxFileLine bytes, the file started afresh once it passes MaxFileSize; "" stops it.
void SetFile(std::string path);
constexpr const char* FileName = "Debug.txt";
constexpr size_t MaxFileLine = 4096;
constexpr long long MaxFileSize = 1048576;
using Sink = std::function<void(Level, std::string_view)>;
void SetSink(Sink sink);

}  // namespace velmora::DebugLog
