#pragma once
// Counters and latency histograms per route, in the Prometheus text format.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::server {

class Histogram {
public:
    static constexpr std::array<double, 13> Bounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                      0.1,    0.25,  0.5,    1,     2.5,  5};
    void Observe(double seconds);
    void Write(std::string& out, const std::string& name, const std::string& labels) const;

private:
    std::array<std::atomic<uint64_t>, Bounds.size() + 1> _counts{};
    std::atomic<uint64_t> _microseconds{0};
};

class Metrics {
public:
    void Request(const std::string& route, int status, double seconds);
    void Database(double seconds, bool failed);
    std::string Text() const;

private:
    struct Route {
        Histogram latency;
        std::map<int, uint64_t> statuses;
        uint64_t errors = 0;
    };
    mutable std::mutex _mutex;
    std::map<std::string, Route> _routes;
    Histogram _database;
    std::atomic<uint64_t> _databaseErrors{0};
};

}  // namespace velmora::server
