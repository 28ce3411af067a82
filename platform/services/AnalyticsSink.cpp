#include "platform/services/AnalyticsSink.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/Clock.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

// Empty when written whole, else the reason.
std::string AppendLine(const std::string& path, const std::string& line) {
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > AnalyticsSink::MaxFileSize &&
        unlink(path.c_str()) != 0 && errno != ENOENT)
        return std::string("cannot delete: ") + std::strerror(errno);
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return std::string("cannot open: ") + std::strerror(errno);
    size_t written = 0;
    std::string error;
    while (written < line.size()) {
        ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot write: ") + std::strerror(errno);
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (close(fd) != 0 && error.empty()) error = std::string("cannot write: ") + std::strerror(errno);
    return error;
}

}  // namespace

std::string AnalyticsSink::FilePath() const { return DataFolder::Path() + _fileName; }

void AnalyticsSink::Send(std::string_view name, const AnalyticsParameters& parameters) const {
    nlohmann::ordered_json event;
    event["name"] = std::string(name);
    event["parameters"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) event["parameters"][key] = value;
    event["time"] = CurrentClock().UtcNow().ToIso8601();
    // Text that is not UTF-8 is written with replacement characters rather than lost.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string path = FilePath();
    if (std::string error = AppendLine(path, line); !error.empty())
        DebugLog::Warning("Analytics event \"" + std::string(name) + "\" not kept in " + path + ": " + error);
}

const AnalyticsSink& AnalyticsSink::EngineAnalytics() {
    static const AnalyticsSink sink("EngineAnalytics.jsonl");
    return sink;
}

const AnalyticsSink& AnalyticsSink::Metrica() {
    static const AnalyticsSink sink("Metrica.jsonl");
    return sink;
}

}  // namespace velmora
