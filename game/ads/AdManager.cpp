#include "game/ads/AdManager.hpp"

#include <algorithm>
#include <exception>

#include "game/ads/ThreadSaveExecutor.hpp"
#include "platform/DebugLog.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/ads/RemoteConfigService.hpp"

namespace velmora {

namespace {

// The rank of an adapter the waterfall does not name: it sorts behind the named ones but is still
// tried, not dropped.
constexpr int Unranked = 999;

// A remote waterfall: the value split at every comma; blanks stay, empty entries stay.
std::vector<std::string> SplitWaterfall(const std::string& value) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (true) {
        size_t comma = value.find(',', start);
        // Example: "A, B," gives "A", " B" and "". The blank counts, so " B" does not match a
        // provider called "B". An empty value gives one empty entry, never an empty list.
        entries.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return entries;
        start = comma + 1;
    }
}

}  // namespace

// Set on construction, so Instance is valid before Awake runs; a manager built later takes it
// over.
AdManager::AdManager() { Instance = this; }

// The subscribed handler captures this, so it must be removed before the manager goes. Instance is
// cleared only if it still points here, which keeps a newer manager in place.
AdManager::~AdManager() {
    if (_subscription != 0) RemoteConfigService::UnsubscribeFetchCompleted(_subscription);
    if (Instance == this) Instance = nullptr;
}

void AdManager::Awake() { ThreadSaveExecutor::NoteFrameThread(); }

void AdManager::Start() {
    if (AutoInitialize) Initialize();
    // Subscribed before the fetch is asked for, so a fetch that completes at once still reaches
    // the handler.
    HandleFetchCompleted();
    if (FetchRemoteConfig) FetchConfigs();
}

void AdManager::Initialize() {
    Event("Initialize");
    for (AdAdapter* adapter : Adapters)
        if (adapter != nullptr) adapter->Initialize();
}

bool AdManager::IsReadyInterstitial() const {
    return std::any_of(Adapters.begin(), Adapters.end(), [](AdAdapter* a) { return a != nullptr && a->IsReadyInterstitial(); });
}

bool AdManager::IsReadyRewarded() const {
    return std::any_of(Adapters.begin(), Adapters.end(), [](AdAdapter* a) { return a != nullptr && a->IsReadyRewarded(); });
}

bool AdManager::IsReadyBanner() const {
    return std::any_of(Adapters.begin(), Adapters.end(), [](AdAdapter* a) { return a != nullptr && a->IsReadyBanner(); });
}

// Example: adapters X, Y, Z with the waterfall "Z,X" get the ranks 1, 999, 0 and come out as Z, X,
// Y. A name listed twice counts at its first place. Null adapters are left out, so the show
// methods can use the result unchecked.
std::vector<AdAdapter*> AdManager::OrderAdapters(const std::vector<std::string>& waterfall) const {
    std::vector<std::pair<int, AdAdapter*>> ranked;
    for (AdAdapter* adapter : Adapters) {
        if (adapter == nullptr) continue;
        std::string name = adapter->ProviderName();
        int rank = Unranked;
        // Without this test a nameless adapter would match an empty entry, which SplitWaterfall
        // produces from a value such as "A,,B".
        if (!name.empty()) {
            auto it = std::find(waterfall.begin(), waterfall.end(), name);
            if (it != waterfall.end()) rank = static_cast<int>(it - waterfall.begin());
        }
        ranked.emplace_back(rank, adapter);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<AdAdapter*> ordered;
    for (const auto& [rank, adapter] : ranked) ordered.push_back(adapter);
    return ordered;
}

void AdManager::ShowInterstitial() {
    for (AdAdapter* adapter : OrderAdapters(WaterfallInterstitial)) {
        if (!adapter->IsReadyInterstitial()) continue;
        Event("ShowInterstitial", "Provider", adapter->ProviderName());
        adapter->ShowInterstitial();
        return;
    }
    DebugLog::Warning("Interstitial not ready.");
}

void AdManager::ShowRewarded(AdAdapter::RewardCallback callback) {
    for (AdAdapter* adapter : OrderAdapters(WaterfallRewarded)) {
        if (!adapter->IsReadyRewarded()) continue;
        Event("AdManager.ShowRewarded", "Provider", adapter->ProviderName());
        // The callback is moved only into the adapter chosen, and the loop ends there. If none is
        // ready it is dropped without being called.
        adapter->ShowRewarded(std::move(callback));
        return;
    }
    DebugLog::Warning("Rewarded not ready.");
}

void AdManager::ShowRewarded(std::function<void()> callback) {
    // The three-argument lambda selects the other overload. The wrapper is itself never empty, so
    // the adapter has a reward pending even when the inner callback is empty; hence the check
    // before the call.
    ShowRewarded([callback = std::move(callback)](const std::string&, const std::string&, float) {
        if (callback) callback();
    });
}

void AdManager::ShowBanner() {
    AdAdapter* taken = nullptr;
    for (AdAdapter* adapter : OrderAdapters(WaterfallBanner))
        if (adapter->IsReadyBanner()) {
            taken = adapter;
            break;
        }
    // The previous network's strip is hidden before another's is shown, so two are not up
    // together. This also happens when no adapter is ready: the old banner goes and BannerAdapter
    // becomes nullptr. If the same adapter is taken again, it is shown without being hidden first.
    if (_bannerAdapter != nullptr && _bannerAdapter != taken) _bannerAdapter->HideBanner();
    _bannerAdapter = taken;
    if (taken == nullptr) {
        DebugLog::Warning("Banner not ready.");
        return;
    }
    Event("ShowBanner", "Provider", taken->ProviderName());
    taken->ShowBanner();
}

void AdManager::HideBanner() {
    // The adapter stays remembered, so BannerAdapter still names it after hiding.
    if (_bannerAdapter != nullptr) _bannerAdapter->HideBanner();
}

void AdManager::HandleFetchCompleted() {
    // Dropping the earlier subscription first means a repeated call leaves one handler, not two
    // that each replace the waterfalls. An id of 0 stands for no subscription.
    if (_subscription != 0) RemoteConfigService::UnsubscribeFetchCompleted(_subscription);
    _subscription = RemoteConfigService::SubscribeFetchCompleted([this](const ConfigResponse& r) { OnFetchCompleted(r); });
}

void AdManager::FetchConfigs() {
    if (_fetched) return;
    // The callbacks below hold copies of fail and fetch and no manager, so they may run after this
    // call has returned or the manager has gone.
    auto fail = [](const std::string& message) { DebugLog::Warning(message); };
    // Each step runs when the one before has completed; the caller goes on at once.
    RemoteConfigService::InitializeServices([fail](const std::string& error) {
        if (!error.empty()) return fail(error);
        auto fetch = [fail] {
            try {
                RemoteConfigService::FetchConfigs();
                // Set only when the call did not throw. A failure at any step leaves it false, so
                // a later FetchConfigs starts again from the first step.
                _fetched = true;
            } catch (const std::exception& e) {
                fail(e.what());
            }
        };
        if (RemoteConfigService::IsSignedIn()) return fetch();
        RemoteConfigService::SignInAnonymously([fail, fetch](const std::string& error) {
            if (!error.empty()) return fail(error);
            fetch();
        });
    });
}

void AdManager::OnFetchCompleted(const ConfigResponse& response) {
    // An unsuccessful response leaves the current waterfalls in force.
    if (response.Status != ConfigRequestStatus::Success) return;
    DebugLog::Log(std::string("AdManager: remote configuration fetch completed, origin ") + OriginName(response.Origin));
    struct Format {
        const char* Key;
        std::vector<std::string>* Waterfall;
        const char* Parameter;
    };
    const Format formats[] = {{"AdManager.Waterfall.Interstitial", &WaterfallInterstitial, "WaterfallInterstitial"},
                              {"AdManager.Waterfall.Rewarded", &WaterfallRewarded, "WaterfallRewarded"},
                              {"AdManager.Waterfall.Banner", &WaterfallBanner, "WaterfallBanner"}};
    for (const Format& f : formats) {
        // A format whose key is absent keeps its waterfall. A key present with an empty value does
        // replace it: no adapter is named then, and they are tried in list order.
        if (!RemoteConfigService::HasKey(f.Key)) continue;
        std::string value = RemoteConfigService::GetString(f.Key);
        Event("RemoteConfig.FetchCompleted", f.Parameter, value);
        *f.Waterfall = SplitWaterfall(value);
    }
}

void AdManager::Describe(FieldTable<AdManager>& f) {
    f.Field("UseUnityAds", &AdManager::UseUnityAds);
    f.Field("UseAdMob", &AdManager::UseAdMob);
    f.Field("UseIronSource", &AdManager::UseIronSource);
    f.Field("UseVungle", &AdManager::UseVungle);
    f.Field("UseYandexAds", &AdManager::UseYandexAds);
    f.Field("Adapters", &AdManager::Adapters);
    f.Field("AutoInitialize", &AdManager::AutoInitialize);
    f.Field("UseRemoteWaterfall", &AdManager::UseRemoteWaterfall);
    f.Field("FetchRemoteConfig", &AdManager::FetchRemoteConfig);
    f.Field("WaterfallInterstitial", &AdManager::WaterfallInterstitial);
    f.Field("WaterfallRewarded", &AdManager::WaterfallRewarded);
    f.Field("WaterfallBanner", &AdManager::WaterfallBanner);
}

void AdManager::BindMethods(MethodTable<AdManager>& m) {
    m.Bind("Initialize", &AdManager::Initialize);
    m.Bind("ShowInterstitial", &AdManager::ShowInterstitial);
    m.Bind("ShowBanner", &AdManager::ShowBanner);
    m.Bind("HideBanner", &AdManager::HideBanner);
    // FetchConfigs is static and takes no manager, so a lambda that ignores its argument stands in
    // for a member function.
    m.Bind("FetchConfigs", [](AdManager&) { AdManager::FetchConfigs(); });
}

}  // namespace velmora
