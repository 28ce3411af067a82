// RemoteConfig.json as the data folder might hold it, in any shape: reading it never fails, and
// what it yields survives what the service does with a configuration (a copy for the frame loop,
// the cached text, the waterfall strings the ad manager asks for).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.hpp"
#include "platform/ads/RemoteConfigService.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::string reason;
    auto config = RemoteConfigService::ReadConfig(std::string_view(reinterpret_cast<const char*>(data), size), reason);
    if (!config) {
        if (reason.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const nlohmann::json copy = *config;
    const std::string cached = copy.dump();
    std::string again;
    if (!RemoteConfigService::ReadConfig(cached, again)) std::abort();  // the cached copy reads back
    for (const char* key : {"AdManager.Waterfall.Interstitial", "AdManager.Waterfall.Rewarded", "AdManager.Waterfall.Banner"})
        if (auto it = copy.find(key); it != copy.end() && it->is_string()) (void)it->get<std::string>().size();
    return 0;
}
