#pragma once
// The API's routes over the database: one request in, one answer out, no sockets involved, so
// the HTTP front end and the tests share it. See server/API.md for every route.
#include <cstdint>
#include <functional>
#include <string>

#include "server/Database.hpp"
#include "server/Metrics.hpp"
#include "server/RateLimiter.hpp"
#include "server/Settings.hpp"

namespace velmora::server {

struct Request {
    std::string method;
    std::string target;         // path and query
    std::string authorization;  // the Authorization header as sent
    std::string body;
    std::string address;        // the client's address, for the per-address limits
};

struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    int retryAfter = 0;  // seconds, sent as Retry-After when set
};

class Service {
public:
    Service(const Settings& settings, ConnectionPool& pool, Metrics& metrics);

    Response Handle(const Request& request);
    // An answer for an error the front end finds itself (413, 408), counted like any other.
    Response Error(int status, const std::string& code, const std::string& message, const std::string& route);

    // Seconds since 1970 UTC; the tests move it to try expiry.
    std::function<int64_t()> Now;

private:
    Response Route(const Request& request, std::string& route);

    const Settings& _settings;
    ConnectionPool& _pool;
    Metrics& _metrics;
    RateLimiter _byToken;
    RateLimiter _byAddress;
    RateLimiter _registrations;
};

// A board's scores fall in 4096 buckets that keep their order: scores below 64 each their own,
// others by their bit length and the six bits below the top one. ScoreBucketTop is the highest
// score of a bucket.
int64_t ScoreBucket(int64_t score);
int64_t ScoreBucketTop(int64_t bucket);

// 256 random bits as 43 characters of unpadded base64url; its hash is what the database keeps.
std::string NewToken();
std::string HashSecret(const std::string& secret);

}  // namespace velmora::server
