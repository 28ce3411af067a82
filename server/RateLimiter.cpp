#include "server/RateLimiter.hpp"

#include <cmath>

namespace velmora::server {

int RateLimiter::Take(const std::string& key, std::chrono::steady_clock::time_point now) {
    if (_rate <= 0) return 0;
    std::lock_guard lock(_mutex);
    // Keys of clients long gone are dropped once the table grows, so it cannot grow without end.
    if (_buckets.size() > 200000) {
        for (auto it = _buckets.begin(); it != _buckets.end();) {
            double idle = std::chrono::duration<double>(now - it->second.last).count();
            it = it->second.tokens + idle * _rate >= _burst ? _buckets.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = _buckets.try_emplace(key, Bucket{_burst, now});
    Bucket& b = it->second;
    if (!fresh) {
        double elapsed = std::chrono::duration<double>(now - b.last).count();
        b.tokens = std::min(_burst, b.tokens + elapsed * _rate);
        b.last = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    return std::max(1, int(std::ceil((1 - b.tokens) / _rate)));
}

}  // namespace velmora::server
