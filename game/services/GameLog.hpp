#pragma once
// The game's log file: "Log.txt" in the persistent data folder, one time-stamped line per
// message, started afresh once it passes 1 MiB. Every line also goes to the debug log.
#include <exception>
#include <string>
#include <string_view>

namespace velmora {

class GameLog {
public:
    static constexpr long long MaxFileSize = 1048576;

    // Appends "[<local date and time>] <message>\n" (UTF-8), the message whole unless it alone
    // is longer than the file may grow (then cut at a whole character, saying how much). Throws std::system_error when the
    // file cannot be written (a full disk, a folder that cannot be written); the debug log
    // line has been written by then.
    static void Write(std::string_view message);
    // The exception's type name and message.
    static void Write(const std::exception& exception);

    // The path of the log file: the data folder and "Log.txt", unless a test replaced it.
    static std::string LogFile();
    // The date-and-time form of the lines: Russian or English (the controller decides from
    // the current language).
    static void SetRussian(bool russian);
    // Another file for tests; an empty path restores the data folder's.
    static void SetLogFileForTest(std::string path);
};

}  // namespace velmora
