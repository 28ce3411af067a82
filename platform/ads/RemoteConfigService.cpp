#include "platform/ads/RemoteConfigService.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/storage/DataFolder.hpp"
#include "platform/storage/FileWrites.hpp"
#include "platform/JsonReader.hpp"
#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ads/SdkThread.hpp"

namespace velmora {

namespace {

struct State {
    std::mutex mutex;
    RemoteConfigService::Settings settings;
    bool initialized = false;  // frame loop
    bool signedIn = false;     // frame loop
    std::vector<std::pair<int, RemoteConfigService::Handler>> handlers;  // frame loop
    int next = 0;
    nlohmann::json config = nlohmann::json::object();  // frame loop
    std::unique_ptr<SdkThread> thread;
};

State& Shared() {
    static State state;
    return state;
}

SdkThread& Worker() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!s.thread) s.thread = std::make_unique<SdkThread>("RemoteConfig");
    return *s.thread;
}

// Reads a JSON object from `path`; false with the reason when it is missing or not one.
bool ReadObject(const std::filesystem::path& path, nlohmann::json& out, std::string& reason) {
    std::optional<std::string> text;
    try {
        text = JsonReader::ReadFile(path, RemoteConfigService::GetSettings().MaxFileBytes);
    } catch (const JsonError& e) {
        reason = e.what();
        return false;
    }
    if (!text) {
        reason = "missing";
        return false;
    }
    auto config = RemoteConfigService::ReadConfig(*text, reason);
    if (!config) return false;
    out = std::move(*config);
    return true;
}

void Raise(const ConfigResponse& response, nlohmann::json config) {
    State& s = Shared();
    if (response.Status == ConfigRequestStatus::Success) s.config = std::move(config);
    auto handlers = s.handlers;
    for (const auto& [token, handler] : handlers) handler(response);
}

}  // namespace

std::optional<nlohmann::json> RemoteConfigService::ReadConfig(std::string_view text, std::string& reason) {
    nlohmann::json config;
    try {
        config = JsonReader::Parse(text);
    } catch (const JsonError& e) {
        reason = e.what();
        return std::nullopt;
    }
    if (!config.is_object()) {
        reason = "not a JSON object";
        return std::nullopt;
    }
    return config;
}

const char* OriginName(ConfigOrigin origin) {
    switch (origin) {
        case ConfigOrigin::Default: return "Default";
        case ConfigOrigin::Cached: return "Cached";
        case ConfigOrigin::Remote: return "Remote";
    }
    return "Default";
}

RemoteConfigService::Settings RemoteConfigService::GetSettings() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.settings;
}

void RemoteConfigService::SetSettings(const Settings& settings) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.settings = settings;
}

void RemoteConfigService::InitializeServices(Completion done) {
    std::string error = GetSettings().InitializeError;
    Worker().Post(0, [done = std::move(done), error] {
        Scene::PostToCurrent([done, error] {
            if (error.empty()) Shared().initialized = true;
            done(error);
        });
    });
}

bool RemoteConfigService::IsSignedIn() { return Shared().signedIn; }

void RemoteConfigService::SignInAnonymously(Completion done) {
    std::string error = GetSettings().SignInError;
    Worker().Post(0, [done = std::move(done), error] {
        Scene::PostToCurrent([done, error] {
            if (error.empty()) Shared().signedIn = true;
            done(error);
        });
    });
}

void RemoteConfigService::FetchConfigs() {
    if (!Shared().initialized) throw std::runtime_error("the online services are not initialised");
    std::filesystem::path folder = DataFolder::Path();
    Worker().Post(GetSettings().FetchDelay, [folder] {
        ConfigResponse response;
        nlohmann::json config;
        std::string reason;
        if (ReadObject(folder / FileName, config, reason)) {
            response = {ConfigRequestStatus::Success, ConfigOrigin::Remote};
            // ReplaceFile is plain file I/O with nothing shared, so safe on this thread.
            if (std::string error; !ReplaceFile(folder / CacheName, config.dump(), error))
                DebugLog::Warning(std::string("RemoteConfig: could not keep a copy in ") + CacheName + ": " + error);
        } else if (reason != "missing") {
            DebugLog::Warning(std::string("RemoteConfig: ") + FileName + " is " + reason);
            response = {ConfigRequestStatus::Failed, ConfigOrigin::Default};
        } else if (std::string cacheReason; ReadObject(folder / CacheName, config, cacheReason)) {
            response = {ConfigRequestStatus::Success, ConfigOrigin::Cached};
        } else {
            config = nlohmann::json::object();
            response = {ConfigRequestStatus::Success, ConfigOrigin::Default};
        }
        Scene::PostToCurrent([response, config] { Raise(response, config); });
    });
}

int RemoteConfigService::SubscribeFetchCompleted(Handler handler) {
    State& s = Shared();
    s.handlers.emplace_back(++s.next, std::move(handler));
    return s.next;
}

void RemoteConfigService::UnsubscribeFetchCompleted(int token) {
    std::erase_if(Shared().handlers, [token](const auto& h) { return h.first == token; });
}

bool RemoteConfigService::HasKey(const std::string& key) { return Shared().config.contains(key); }

std::string RemoteConfigService::GetString(const std::string& key) {
    const nlohmann::json& config = Shared().config;
    auto it = config.find(key);
    return it != config.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void RemoteConfigService::Reset() {
    State& s = Shared();
    std::unique_ptr<SdkThread> thread;
    {
        std::lock_guard lock(s.mutex);
        thread = std::move(s.thread);
        s.settings = {};
    }
    thread.reset();  // pending work dropped, the thread joined
    s.initialized = false;
    s.signedIn = false;
    s.handlers.clear();
    s.config = nlohmann::json::object();
}

}  // namespace velmora
