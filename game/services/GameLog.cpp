#include "game/services/GameLog.hpp"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <typeinfo>

#include "platform/Clock.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/DebugLog.hpp"
#include "platform/storage/FileWrites.hpp"

namespace velmora {

namespace {

struct Settings {
    std::string TestFile;
    bool Russian = false;
};

// Built at the first call, so it can be used whatever the order in which static objects are
// initialised.
Settings& CurrentSettings() {
    static Settings settings;
    return settings;
}

const std::string& DataFolderLogFile() {
    static const std::string path = DataFolder::Path() + "Log.txt";  // fixed at first use
    return path;
}

std::string TypeName(const std::exception& exception) {
    // typeid on a reference to a polymorphic class gives the dynamic type, so a std::system_error
    // passed as std::exception keeps its own name.
    const char* mangled = typeid(exception).name();
    int status = 0;
    // The demangled text is allocated with malloc, hence std::free as the deleter. On failure the
    // raw name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

}  // namespace

std::string GameLog::LogFile() {
    const Settings& settings = CurrentSettings();
    return settings.TestFile.empty() ? DataFolderLogFile() : settings.TestFile;
}

void GameLog::SetRussian(bool russian) { CurrentSettings().Russian = russian; }

void GameLog::SetLogFileForTest(std::string path) { CurrentSettings().TestFile = std::move(path); }

void GameLog::Write(std::string_view fullMessage) {
    // Whole, up to what the file holds before it starts afresh (callers quote outside text shortened).
    const std::string message = DebugLog::CapLine(fullMessage, MaxFileSize);
    DebugLog::Log(message);
    const std::string path = LogFile();

    std::string line = "[" + CurrentClock().LocalNow().ToGeneralString(CurrentSettings().Russian) + "] ";
    line += message;
    line += '\n';
    std::string what;
    if (const int error = AppendToFile(path, line, MaxFileSize, what); error != 0)
        throw std::system_error(error, std::generic_category(), what + " " + path);
}

void GameLog::Write(const std::exception& exception) {
    Write(TypeName(exception) + ": " + exception.what());
}

}  // namespace velmora
