#pragma once
// A small HTTP/1.1 server for the tests, on 127.0.0.1 at a port the system picks: one thread
// accepts, one thread a connection answers a request (any method; its body, by Content-Length,
// is read and kept) from a table of paths (anything else is a 404) and closes the connection. A reply may hang instead, until the client gives up or
// the server stops, or be held until the test releases it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::testing {

class LocalHttpServer {
public:
    struct Reply {
        int Status = 200;
        std::string Body;
        std::vector<std::pair<std::string, std::string>> Headers;
        bool WithLength = true;  // false: the body runs to the end of the connection
        bool Hang = false;       // never answer
        bool Held = false;       // answer once the path is released
    };

    LocalHttpServer() {
        // A proxy set for the machine must not stand between the tests and their server.
        setenv("no_proxy", "127.0.0.1", 1);
        _listen = socket(AF_INET, SOCK_STREAM, 0);
        if (_listen < 0) throw std::runtime_error("no socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t size = sizeof address;
        if (bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(_listen, 64) != 0 ||
            getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            close(_listen);
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        _port = ntohs(address.sin_port);
        _acceptor = std::thread([this] { Accept(); });
    }

    ~LocalHttpServer() {
        _stop = true;
        _acceptor.join();
        for (std::thread& t : _connections) t.join();
        close(_listen);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Set(const std::string& path, Reply reply) {
        std::lock_guard lock(_mutex);
        _replies[path] = std::move(reply);
    }
    void Set(const std::string& path, std::string body) { Set(path, Reply{200, std::move(body), {}, true, false}); }
    // A redirect to `location`.
    void Redirect(const std::string& path, const std::string& location) {
        Set(path, Reply{302, "", {{"Location", location}}, true, false});
    }

    // The next request for the path gets `reply`, before any set one (queued in order).
    void Queue(const std::string& path, Reply reply) {
        std::lock_guard lock(_mutex);
        _queued[path].push_back(std::move(reply));
    }

    // Lets the held replies of the path go out.
    void Release(const std::string& path) {
        std::lock_guard lock(_mutex);
        _released.insert(path);
    }

    std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(_port) + std::string(path); }

    // The last request for the path, head and body as they came.
    std::string LastRequest(const std::string& path) const {
        std::lock_guard lock(_mutex);
        auto it = _last.find(path);
        return it == _last.end() ? "" : it->second;
    }

    // How many requests asked for the path.
    int Hits(const std::string& path) const {
        std::lock_guard lock(_mutex);
        auto it = _hits.find(path);
        return it == _hits.end() ? 0 : it->second;
    }

private:
    void Accept() {
        while (!_stop) {
            pollfd p{_listen, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int client = accept(_listen, nullptr, nullptr);
            if (client < 0) continue;
            _connections.emplace_back([this, client] { Serve(client); });
        }
    }

    // Waits for the client to send or hang up; false when the server stops first.
    bool WaitReadable(int client) const {
        while (!_stop) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void Serve(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(client)) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        // The body, as long as the head says.
        const size_t headEnd = request.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            size_t length = 0;
            for (const char* name : {"Content-Length: ", "content-length: "})
                if (size_t at = request.find(name); at != std::string::npos && at < headEnd)
                    length = std::strtoul(request.c_str() + at + std::string_view(name).size(), nullptr, 10);
            while (request.size() < headEnd + 4 + length && WaitReadable(client)) {
                const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
        }
        const size_t first = request.find(' ');
        const size_t second = first == std::string::npos ? std::string::npos : request.find(' ', first + 1);
        if (second != std::string::npos) {
            const std::string path = request.substr(first + 1, second - first - 1);
            Reply reply{404, "not here", {}, true, false};
            {
                std::lock_guard lock(_mutex);
                ++_hits[path];
                _last[path] = request;
                if (auto it = _replies.find(path); it != _replies.end()) reply = it->second;
                if (auto q = _queued.find(path); q != _queued.end() && !q->second.empty()) {
                    reply = q->second.front();
                    q->second.erase(q->second.begin());
                }
            }
            while (reply.Held && !_stop && !IsReleased(path)) poll(nullptr, 0, 5);
            if (reply.Hang) {
                // Until the client gives up (it hangs up: readable with no data) or the server stops.
                while (WaitReadable(client) && recv(client, buffer, sizeof buffer, 0) > 0) {
                }
            } else {
                std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " Reply\r\nConnection: close\r\n";
                if (reply.WithLength) head += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n";
                for (const auto& [name, value] : reply.Headers) head += name + ": " + value + "\r\n";
                SendAll(client, head + "\r\n" + reply.Body);
            }
        }
        shutdown(client, SHUT_RDWR);
        close(client);
    }

    bool IsReleased(const std::string& path) const {
        std::lock_guard lock(_mutex);
        return _released.contains(path);
    }

    static void SendAll(int client, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _acceptor;
    std::vector<std::thread> _connections;  // touched only by the acceptor, then by the destructor
    mutable std::mutex _mutex;
    std::map<std::string, Reply> _replies;
    std::map<std::string, int> _hits;
    std::map<std::string, std::string> _last;
    std::map<std::string, std::vector<Reply>> _queued;
    std::set<std::string> _released;
};

}  // namespace velmora::testing
