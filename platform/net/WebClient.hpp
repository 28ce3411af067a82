#pragma once
// Web requests. Each GET runs through libcurl on a worker thread of its own; its result comes
// back on the frame loop through the scene's Post queue, so results arrive in the order the
// requests finish. What is downloaded is outside input: only http and https (redirects too, and
// only to https after an https start), certificates verified (against the system's authorities,
// or those CURL_CA_BUNDLE, SSL_CERT_FILE and SSL_CERT_DIR name, as the curl tool reads them), a
// size limit (on the decoded body: compressed answers are accepted) and a time-out for each
// request. A failed request (no answer, an HTTP error status, too large, refused) comes back with
// no bytes and the reason.
// libcurl is opened on the first request, not at start: most games never download anything, and
// it brings in a TLS stack of some megabytes. When it cannot be opened, every request fails.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

class Scene;

struct WebResponse {
    std::string Url;             // the address asked for (not where a redirect led)
    std::vector<uint8_t> Bytes;  // the body; empty when the request failed
    std::string Error;           // why it failed; empty on success
    long Status = 0;             // the HTTP status; 0 when no answer came

    std::string Text() const { return std::string(Bytes.begin(), Bytes.end()); }
};

struct WebOptions {
    size_t MaxBytes = 1048576;    // a longer body fails the request
    double TimeoutSeconds = 30;   // the whole request, redirects included
};

// A request to a web service: any method, headers of its own, a body, and the answer's body kept
// whatever its status (a service tells why in it), with no redirect followed, so that a header
// that proves who is asking reaches no other address. Error is then set only when no answer came.
struct WebRequest {
    std::string Method = "GET";
    std::string Url;
    std::vector<std::string> Headers;  // "Name: value"
    std::string Body;
};

class WebClient {
public:
    using Callback = std::function<void(const WebResponse&)>;
    // Transfers of one client at a time; more wait their turn (a list may name many icons).
    static constexpr int MaxWorkers = 4;

    // The web library's file name as the dynamic loader looks it up.
    static constexpr const char* DefaultLibrary = "libcurl.so.4";

    // Results are handed to `scene`'s frame loop; the client must not outlive the scene.
    // `library` is the web library this client's requests load (once per process and name).
    explicit WebClient(Scene& scene, std::string library = DefaultLibrary);
    // Stops the transfers still running and waits for their threads; results not yet handed
    // over are dropped.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Starts a GET of `url`; `done` runs on the frame loop once it has finished, successfully
    // or not. An address that is not http or https is refused without a transfer (and still
    // calls back, in a later frame).
    void Get(const std::string& url, const WebOptions& options, Callback done);
    // Starts `request` (see WebRequest); `done` as for Get.
    void Send(WebRequest request, const WebOptions& options, Callback done);
    // Requests of this client whose result has not been handed over yet.
    size_t Pending() const { return _callbacks.size(); }

    // Requests of every client waiting or transferring (their result not yet posted).
    static size_t InFlight();
    // Waits up to `timeout` of real time until no request is waiting or transferring; false
    // when some still are.
    static bool WaitIdle(std::chrono::milliseconds timeout);
    // http:// or https:// followed by something.
    static bool IsWebAddress(const std::string& url);

private:
    struct Token {
        WebClient* Client;
    };
    // The authorities certificates are checked against; empty: the web library's own.
    struct Trust {
        std::string CaFile;
        std::string CaPath;
    };
    struct Job {
        uint64_t Id = 0;
        WebRequest Request;
        bool Service = false;  // a WebRequest's rules rather than a download's
        WebOptions Options;
        Trust Authorities;
    };
    void Start(Job job);
    // What the workers share with the client.
    struct Jobs {
        std::string Library;  // set before any worker starts, read-only after
        std::mutex Mutex;
        std::deque<Job> Queue;
        int Running = 0;
        std::atomic<bool> Cancel{false};
    };
    // Read on the frame loop, as each request starts: workers never read the environment.
    static Trust TrustFromEnvironment();
    static void Work(Jobs& jobs, const std::weak_ptr<Token>& token, Scene& scene);
    void Deliver(uint64_t id, const WebResponse& response);

    Scene& _scene;
    std::shared_ptr<Token> _token;
    std::shared_ptr<Jobs> _jobs;
    std::vector<std::thread> _threads;
    std::map<uint64_t, Callback> _callbacks;
    uint64_t _next = 1;
};

}  // namespace velmora
