#pragma once
// The stand-in for the engine vendor's online services and their remote configuration: the
// services' initialisation, an anonymous sign-in, and a fetch that reads the configuration from
// the file RemoteConfig.json in the data folder (a JSON object of keys and values) after a delay
// of game time, on a thread of its own. The completion reports success or failure and where the
// configuration came from: the file (Remote, also kept as RemoteConfig.cache.json), the copy
// kept by an earlier fetch when the file is gone (Cached), or nothing (Default, no keys). Every
// completion and the fetch-completed handlers run on the frame loop, through the scene's Post.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmora {

enum class ConfigOrigin { Default, Cached, Remote };
enum class ConfigRequestStatus { Failed, Success };
const char* OriginName(ConfigOrigin origin);  // "Default", "Cached", "Remote"

struct ConfigResponse {
    ConfigRequestStatus Status = ConfigRequestStatus::Failed;
    ConfigOrigin Origin = ConfigOrigin::Default;
};

class RemoteConfigService {
public:
    static constexpr const char* FileName = "RemoteConfig.json";
    static constexpr const char* CacheName = "RemoteConfig.cache.json";

    struct Settings {
        double FetchDelay = 1.0;      // seconds of game time from the request to its completion
        std::string InitializeError;  // not empty: the initialisation fails with this message
        std::string SignInError;      // not empty: the sign-in fails with this message
        size_t MaxFileBytes = size_t{1} << 20;  // a larger file is refused whole
    };
    static Settings GetSettings();
    static void SetSettings(const Settings& settings);

    // `error` is empty on success; called on the frame loop.
    using Completion = std::function<void(const std::string& error)>;
    static void InitializeServices(Completion done);
    static bool IsSignedIn();
    static void SignInAnonymously(Completion done);
    // Issues a fetch; throws std::runtime_error when the services are not initialised.
    static void FetchConfigs();

    using Handler = std::function<void(const ConfigResponse&)>;
    static int SubscribeFetchCompleted(Handler handler);
    static void UnsubscribeFetchCompleted(int token);

    // The configuration of the last successful fetch; frame loop.
    static bool HasKey(const std::string& key);
    // The value as a string; "" when it is not a string.
    static std::string GetString(const std::string& key);

    // The configuration a file's text holds (a JSON object, depth-capped); nullopt with the
    // reason when it holds none.
    static std::optional<nlohmann::json> ReadConfig(std::string_view text, std::string& reason);

    // As at the start of a process: nothing initialised, signed in, subscribed or pending.
    static void Reset();
};

}  // namespace velmora
