#include "server/Metrics.hpp"

#include <cstdio>

namespace velmora::server {
namespace {

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

void Histogram::Observe(double seconds) {
    size_t i = 0;
    while (i < Bounds.size() && seconds > Bounds[i]) ++i;
    _counts[i].fetch_add(1, std::memory_order_relaxed);
    _microseconds.fetch_add(uint64_t(seconds * 1e6), std::memory_order_relaxed);
}

void Histogram::Write(std::string& out, const std::string& name, const std::string& labels) const {
    uint64_t total = 0;
    std::string sep = labels.empty() ? "" : ",";
    for (size_t i = 0; i <= Bounds.size(); ++i) {
        total += _counts[i].load(std::memory_order_relaxed);
        std::string le = i < Bounds.size() ? Number(Bounds[i]) : "+Inf";
        out += name + "_bucket{" + labels + sep + "le=\"" + le + "\"} " + std::to_string(total) + "\n";
    }
    std::string braces = labels.empty() ? "" : "{" + labels + "}";
    out += name + "_sum" + braces + " " + Number(double(_microseconds.load(std::memory_order_relaxed)) / 1e6) + "\n";
    out += name + "_count" + braces + " " + std::to_string(total) + "\n";
}

void Metrics::Request(const std::string& route, int status, double seconds) {
    std::lock_guard lock(_mutex);
    Route& r = _routes[route];
    r.latency.Observe(seconds);
    ++r.statuses[status];
    if (status >= 500) ++r.errors;
}

void Metrics::Database(double seconds, bool failed) {
    _database.Observe(seconds);
    if (failed) _databaseErrors.fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::Text() const {
    std::string out;
    std::lock_guard lock(_mutex);
    out += "# HELP velmora_requests_total Requests answered, by route and status.\n";
    out += "# TYPE velmora_requests_total counter\n";
    for (const auto& [route, r] : _routes)
        for (const auto& [status, count] : r.statuses)
            out += "velmora_requests_total{route=\"" + route + "\",status=\"" + std::to_string(status) + "\"} " +
                   std::to_string(count) + "\n";
    out += "# HELP velmora_request_errors_total Requests answered with a server error (5xx), by route.\n";
    out += "# TYPE velmora_request_errors_total counter\n";
    for (const auto& [route, r] : _routes)
        out += "velmora_request_errors_total{route=\"" + route + "\"} " + std::to_string(r.errors) + "\n";
    out += "# HELP velmora_request_duration_seconds Time from a whole request to its answer, by route.\n";
    out += "# TYPE velmora_request_duration_seconds histogram\n";
    for (const auto& [route, r] : _routes)
        r.latency.Write(out, "velmora_request_duration_seconds", "route=\"" + route + "\"");
    out += "# HELP velmora_db_duration_seconds Time of each database statement.\n";
    out += "# TYPE velmora_db_duration_seconds histogram\n";
    _database.Write(out, "velmora_db_duration_seconds", "");
    out += "# HELP velmora_db_errors_total Database statements that failed.\n";
    out += "# TYPE velmora_db_errors_total counter\n";
    out += "velmora_db_errors_total " + std::to_string(_databaseErrors.load()) + "\n";
    return out;
}

}  // namespace velmora::server
