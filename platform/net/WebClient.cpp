#include "platform/net/WebClient.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

namespace {

struct Flight {
    std::mutex Mutex;
    std::condition_variable Idle;
    size_t Count = 0;
};

Flight& Flights() {
    static Flight flight;
    return flight;
}

void Took(long delta) {
    Flight& flight = Flights();
    std::lock_guard lock(flight.Mutex);
    flight.Count = static_cast<size_t>(static_cast<long>(flight.Count) + delta);
    if (flight.Count == 0) flight.Idle.notify_all();
}

// The functions of libcurl the client calls, looked up when the library is opened; their types
// come from its header, so a wrong one does not compile. (Only the header is used at build time:
// the game is not linked against the library.)
struct Curl {
    decltype(&curl_global_init) GlobalInit;
    decltype(&curl_easy_init) EasyInit;
    decltype(&curl_easy_setopt) EasySetopt;
    decltype(&curl_easy_perform) EasyPerform;
    decltype(&curl_easy_getinfo) EasyGetinfo;
    decltype(&curl_easy_cleanup) EasyCleanup;
    decltype(&curl_easy_strerror) EasyStrerror;
    decltype(&curl_slist_append) SlistAppend;
    decltype(&curl_slist_free_all) SlistFreeAll;
};

struct Opened {
    std::optional<Curl> Api;
    std::string Error;  // why it could not be used, when Api is empty
};

template <typename Function>
bool Find(void* library, const char* symbol, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, symbol));
    return function != nullptr;
}

Opened Load(const std::string& name) {
    Opened opened;
    const std::string failed = name + " cannot be loaded: ";
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        opened.Error = failed + (why != nullptr ? why : "unknown reason");
        return opened;
    }
    Curl api{};
    if (!Find(library, "curl_global_init", api.GlobalInit) || !Find(library, "curl_easy_init", api.EasyInit) ||
        !Find(library, "curl_easy_setopt", api.EasySetopt) || !Find(library, "curl_easy_perform", api.EasyPerform) ||
        !Find(library, "curl_easy_getinfo", api.EasyGetinfo) || !Find(library, "curl_easy_cleanup", api.EasyCleanup) ||
        !Find(library, "curl_easy_strerror", api.EasyStrerror) || !Find(library, "curl_slist_append", api.SlistAppend) ||
        !Find(library, "curl_slist_free_all", api.SlistFreeAll)) {
        const char* why = dlerror();
        opened.Error = failed + (why != nullptr ? why : "a function is missing");
        dlclose(library);
        return opened;
    }
    // Once per library, before its first transfer; the library stays open for the process's
    // life (its TLS stack keeps state of its own until exit).
    if (api.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        opened.Error = name + " did not start";
        return opened;
    }
    opened.Api = api;
    return opened;
}

// The library named `name`, opened by the first request that asks for it; every later request
// gets the same outcome, a failure included. Null with `error` set when it cannot be used.
const Curl* Open(const std::string& name, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, Opened> libraries;  // a node never moves: its Api may be kept
    std::lock_guard lock(mutex);
    auto [it, fresh] = libraries.try_emplace(name);
    if (fresh) it->second = Load(name);
    error = it->second.Error;
    return it->second.Api ? &*it->second.Api : nullptr;
}

struct Body {
    std::vector<uint8_t>* Bytes;
    size_t Max;
    bool TooLarge = false;
    const std::atomic<bool>* Cancel;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const size_t n = size * count;
    if (body->Bytes->size() + n > body->Max) {
        body->TooLarge = true;
        return 0;  // stops the transfer
    }
    body->Bytes->insert(body->Bytes->end(), data, data + n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Body*>(user)->Cancel->load() ? 1 : 0;
}

bool IsHttps(const std::string& url) {
    std::string head = url.substr(0, 8);
    for (char& c : head)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return head == "https://";
}

// One request, start to end, on the calling thread. `service`: a WebRequest's rules (no
// redirect, the body of any status kept).
WebResponse Transfer(const std::string& library, const WebRequest& request, bool service, const WebOptions& options,
                     const std::string& caFile, const std::string& caPath, const std::atomic<bool>& cancel) {
    const std::string& url = request.Url;
    WebResponse response;
    response.Url = url;
    const Curl* api = Open(library, response.Error);
    if (api == nullptr) return response;
    CURL* curl = api->EasyInit();
    if (curl == nullptr) {
        response.Error = "the web library did not start";
        return response;
    }
    Body body{&response.Bytes, options.MaxBytes, false, &cancel};
    char error[CURL_ERROR_SIZE] = {};
    const auto timeoutMs = static_cast<long>(options.TimeoutSeconds * 1000);
    api->EasySetopt(curl, CURLOPT_URL, url.c_str());
    api->EasySetopt(curl, CURLOPT_ERRORBUFFER, error);
    api->EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    api->EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request started over https must not be handed over in the clear by a redirect.
    const bool secure = IsHttps(url);
    api->EasySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    api->EasySetopt(curl, CURLOPT_FOLLOWLOCATION, service ? 0L : 1L);
    api->EasySetopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_slist* headers = nullptr;
    bool headersOk = true;
    for (const std::string& header : request.Headers) {
        curl_slist* more = api->SlistAppend(headers, header.c_str());
        if (more == nullptr) headersOk = false;
        else headers = more;
    }
    if (headers != nullptr) api->EasySetopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.Method != "GET") {
        api->EasySetopt(curl, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
        if (request.Method != "DELETE" || !request.Body.empty()) {
            api->EasySetopt(curl, CURLOPT_POSTFIELDS, request.Body.data());
            api->EasySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
        }
    }
    api->EasySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->EasySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) api->EasySetopt(curl, CURLOPT_CAINFO, caFile.c_str());
    if (!caPath.empty()) api->EasySetopt(curl, CURLOPT_CAPATH, caPath.c_str());
    api->EasySetopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // every encoding the library decodes
    api->EasySetopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 1L);
    api->EasySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.MaxBytes));
    api->EasySetopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    api->EasySetopt(curl, CURLOPT_WRITEDATA, &body);
    api->EasySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->EasySetopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api->EasySetopt(curl, CURLOPT_XFERINFODATA, &body);
    api->EasySetopt(curl, CURLOPT_USERAGENT, "Velmora");
    const CURLcode code = headersOk ? api->EasyPerform(curl) : CURLE_OUT_OF_MEMORY;
    api->EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &response.Status);
    api->EasyCleanup(curl);
    api->SlistFreeAll(headers);
    if (!headersOk) {
        response.Error = "out of memory for the request's headers";
    } else if (body.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.Error = "larger than " + std::to_string(options.MaxBytes) + " bytes";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && secure) {
        // The start was checked to be https: only a redirect can have led elsewhere.
        response.Error = std::string("a redirect away from https was refused (") + (error[0] != '\0' ? error : api->EasyStrerror(code)) + ")";
    } else if (code != CURLE_OK) {
        response.Error = error[0] != '\0' ? error : api->EasyStrerror(code);
    } else if (!service && (response.Status < 200 || response.Status > 299)) {
        // An error page is not what was asked for.
        response.Error = "HTTP status " + std::to_string(response.Status);
    }
    if (!response.Error.empty()) response.Bytes.clear();
    return response;
}

using DebugLog::Shown;  // addresses and outside text, short and on one line

}  // namespace

WebClient::WebClient(Scene& scene, std::string library)
    : _scene(scene), _token(std::make_shared<Token>(Token{this})), _jobs(std::make_shared<Jobs>()) {
    _jobs->Library = std::move(library);
}

WebClient::~WebClient() {
    {
        std::lock_guard lock(_jobs->Mutex);
        _jobs->Cancel = true;
        Took(-static_cast<long>(_jobs->Queue.size()));
        _jobs->Queue.clear();
    }
    _token.reset();
    for (std::thread& worker : _threads) worker.join();
}

bool WebClient::IsWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    for (char& c : head)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const std::string_view prefix : {"http://", "https://"})
        if (url.size() > prefix.size() && head.starts_with(prefix)) return true;
    return false;
}

void WebClient::Get(const std::string& url, const WebOptions& options, Callback done) {
    Job job;
    job.Request.Url = url;
    job.Options = options;
    job.Id = _next++;
    _callbacks[job.Id] = std::move(done);
    Start(std::move(job));
}

void WebClient::Send(WebRequest request, const WebOptions& options, Callback done) {
    Job job;
    job.Request = std::move(request);
    job.Service = true;
    job.Options = options;
    job.Id = _next++;
    _callbacks[job.Id] = std::move(done);
    Start(std::move(job));
}

void WebClient::Start(Job job) {
    const uint64_t id = job.Id;
    const std::string& url = job.Request.Url;
    if (!IsWebAddress(url)) {
        WebResponse refused;
        refused.Url = url;
        refused.Error = url.empty() ? "no address" : "not an http or https address";
        std::weak_ptr<Token> token = _token;
        _scene.Post([token, id, refused = std::move(refused)] {
            if (auto alive = token.lock()) alive->Client->Deliver(id, refused);
        });
        return;
    }
    Took(+1);
    std::lock_guard lock(_jobs->Mutex);
    job.Authorities = TrustFromEnvironment();
    _jobs->Queue.push_back(std::move(job));
    if (_jobs->Running >= MaxWorkers) return;  // a running worker takes it next
    if (_jobs->Running == 0) {
        // Every earlier worker has ended (or is returning): collect their threads.
        for (std::thread& worker : _threads) worker.join();
        _threads.clear();
    }
    ++_jobs->Running;
    _threads.emplace_back([jobs = _jobs, token = std::weak_ptr<Token>(_token), scene = &_scene] { Work(*jobs, token, *scene); });
}

// As the curl tool reads them: CURL_CA_BUNDLE alone when it is set; otherwise SSL_CERT_FILE and
// SSL_CERT_DIR, each when set. An empty value counts as not set.
WebClient::Trust WebClient::TrustFromEnvironment() {
    auto read = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    Trust trust;
    trust.CaFile = read("CURL_CA_BUNDLE");
    if (trust.CaFile.empty()) {
        trust.CaFile = read("SSL_CERT_FILE");
        trust.CaPath = read("SSL_CERT_DIR");
    }
    return trust;
}

// A worker: takes the queued requests one after another until none is left.
void WebClient::Work(Jobs& jobs, const std::weak_ptr<Token>& token, Scene& scene) {
    for (;;) {
        Job job;
        {
            std::lock_guard lock(jobs.Mutex);
            if (jobs.Queue.empty() || jobs.Cancel) {
                --jobs.Running;
                return;
            }
            job = std::move(jobs.Queue.front());
            jobs.Queue.pop_front();
        }
        WebResponse response;
        try {
            response = Transfer(jobs.Library, job.Request, job.Service, job.Options, job.Authorities.CaFile,
                                job.Authorities.CaPath, jobs.Cancel);
        } catch (const std::exception& e) {  // out of memory: a failed request, not a dead game
            response = WebResponse{job.Request.Url, {}, e.what(), 0};
        }
        scene.Post([token, id = job.Id, response = std::move(response)] {
            if (auto alive = token.lock()) alive->Client->Deliver(id, response);
        });
        Took(-1);
    }
}

void WebClient::Deliver(uint64_t id, const WebResponse& response) {
    auto it = _callbacks.find(id);
    if (it == _callbacks.end()) return;
    Callback done = std::move(it->second);
    _callbacks.erase(it);
    // No address is a setting (nothing to download), not a fault worth a warning.
    if (!response.Error.empty() && !response.Url.empty())
        DebugLog::Warning("Web request " + Shown(response.Url) + " failed: " + response.Error);
    done(response);
}

size_t WebClient::InFlight() {
    Flight& flight = Flights();
    std::lock_guard lock(flight.Mutex);
    return flight.Count;
}

bool WebClient::WaitIdle(std::chrono::milliseconds timeout) {
    Flight& flight = Flights();
    std::unique_lock lock(flight.Mutex);
    return flight.Idle.wait_for(lock, timeout, [&flight] { return flight.Count == 0; });
}

}  // namespace velmora
