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
#include "platform/storage/FileWrites.hpp"

namespace velmora {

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
    std::string what;
    if (const int error = AppendToFile(path, line, MaxFileSize, what); error != 0)
        DebugLog::Warning("Analytics event \"" + std::string(name) + "\" not kept in " + path + ": " + what + ": " + std::strerror(error));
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
