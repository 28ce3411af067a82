#pragma once
// The two analytics services the game reports to (the engine's own and the metrica service),
// kept on the desktop as files: each event becomes one JSON line in a file of its own in the
// data folder, {"name": ..., "parameters": {...}, "time": "<UTC, ISO 8601>"}. A file that has
// passed MaxFileSize is deleted before the next line, as the game log is.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// An event's parameters by name, in the order they were added.
using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

class AnalyticsSink {
public:
    static constexpr long long MaxFileSize = 1048576;

    explicit AnalyticsSink(std::string fileName) : _fileName(std::move(fileName)) {}

    // Appends the event's line. Nothing is reported to the caller: a line that cannot be
    // written is logged to the debug log and lost.
    void Send(std::string_view name, const AnalyticsParameters& parameters) const;
    // The file in the current data folder.
    std::string FilePath() const;
    const std::string& FileName() const { return _fileName; }

    // The engine's analytics service: "EngineAnalytics.jsonl".
    static const AnalyticsSink& EngineAnalytics();
    // The metrica service: "Metrica.jsonl".
    static const AnalyticsSink& Metrica();

private:
    std::string _fileName;
};

}  // namespace velmora
