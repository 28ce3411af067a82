#pragma once
// The HTTP/1.1 front end: a fixed pool of threads runs the sockets and the handlers. A request
// is read whole within the time limit and the size limit, handed to the Service, answered.
// Stop() is the graceful end: nothing new is accepted, idle connections close, requests in
// flight are answered (with Connection: close), then Run() returns.
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/Service.hpp"
#include "server/Settings.hpp"

namespace velmora::server {

class HttpServer {
public:
    HttpServer(const Settings& settings, Service& service);
    ~HttpServer();

    // Binds `settings.Listen` ("ADDR:PORT"; port 0 picks one); throws std::runtime_error.
    void Bind();
    unsigned short Port() const;
    // Serves on `settings.Threads` threads until Stop(); SIGTERM and SIGINT call Stop() when
    // `handleSignals` is true.
    void Run(bool handleSignals);
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace velmora::server
