#pragma once
// Token buckets by key (a token's hash, an address), kept in this instance's memory: a limit is
// there to keep one client from taking an instance's threads and connections, and counting in
// the database would add a write to every request. With several instances behind one address a
// client can reach that many times the rate, which the operator sets the limits for.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora::server {

class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : _rate(perSecond), _burst(burst) {}

    // Takes one unit for `key`; 0 when allowed, otherwise the whole seconds to wait (at least 1).
    int Take(const std::string& key, std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    double _rate;
    double _burst;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace velmora::server
