// The game's component types by scene-file name, the enumerations the scene and the buttons
// name, and what a restart in the same process must clear. Each topic adds its types here.
#include "game/GameComponents.hpp"

#include <string>

#include "game/ads/AdBannerSpace.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/AdStatics.hpp"
#include "game/ads/AdapterAdMob.hpp"
#include "game/ads/AdapterIronSource.hpp"
#include "game/ads/AdapterUnityAds.hpp"
#include "game/ads/AdapterVungle.hpp"
#include "game/ads/AdapterYandexAds.hpp"
#include "game/ads/Ads.hpp"
#include "game/ads/ThreadSaveExecutor.hpp"
#include "platform/ads/AdNetworkSimulator.hpp"
#include "platform/ads/AdScreen.hpp"
#include "game/engine/ActionButton.hpp"
#include "game/engine/AwayReport.hpp"
#include "game/engine/ReplaceQuestion.hpp"
#include "game/engine/BuyButton.hpp"
#include "game/engine/BuyLuxoryButton.hpp"
#include "game/engine/ChristmasTree.hpp"
#include "game/engine/Engine.hpp"
#include "game/engine/Finder.hpp"
#include "game/engine/TaskScheduler.hpp"
#include "game/engine/TouchSlider.hpp"
#include "game/services/AnalyticsManager.hpp"
#include "game/services/GamesServicesClient.hpp"
#include "game/services/AdShare.hpp"
#include "game/shop/GameShop.hpp"
#include "game/state/Data.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/AudioSource.hpp"
#include "game/ui/BulkSelector.hpp"
#include "game/ui/ErrorPanel.hpp"
#include "game/ui/GameButton.hpp"
#include "game/ui/KeyboardControls.hpp"
#include "game/ui/ReadySignals.hpp"
#include "game/ui/SettingsControls.hpp"
#include "game/ui/SettingsPanel.hpp"
#include "game/ui/TallSpread.hpp"
#include "game/ui/TapFeedback.hpp"
#include "game/ui/OperatingSystemDependencies.hpp"
#include "game/ui/ScreenManager.hpp"
#include "game/ui/TweenPanel.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/EnumNames.hpp"
#include "platform/services/GameServicesScreens.hpp"
#include "platform/scene/SceneTeardown.hpp"

namespace velmora {

void RegisterGameComponents(ComponentRegistry& registry) {
    RegisterEnum<Data>(ParseData, DataName);
    RegisterEnum<PanelTweenPosition>({{"Left", PanelTweenPosition::Left},
                                      {"Right", PanelTweenPosition::Right},
                                      {"Top", PanelTweenPosition::Top},
                                      {"Bottom", PanelTweenPosition::Bottom}});
    RegisterEnum<ActionButtonState>({{"Theft", ActionButtonState::Theft},
                                     {"Buy", ActionButtonState::Buy},
                                     {"Print", ActionButtonState::Print}});

    // Controller core.
    registry.Register<TaskScheduler>("TaskScheduler");
    registry.Register<Engine>("Engine");
    registry.Register<ActionButton>("ActionButton");
    registry.Register<TouchSlider>("TouchSlider");
    registry.Register<ChristmasTree>("ChristmasTree");
    registry.Register<AwayReport>("AwayReport");
    registry.Register<ReplaceQuestion>("ReplaceQuestion");
    // Widgets and sound.
    registry.Register<GameButton>("GameButton");
    registry.Register<TweenPanel>("TweenPanel");
    registry.Register<ScreenManager>("ScreenManager");
    registry.Register<ErrorPanel>("ErrorPanel");
    registry.Register<OperatingSystemDependencies>("OperatingSystemDependencies");
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioPlayer>("AudioPlayer");
    registry.Register<KeyboardControls>("KeyboardControls");
    registry.Register<TapFeedback>("TapFeedback");
    registry.Register<ReadySignals>("ReadySignals");
    registry.Register<BulkSelector>("BulkSelector");
    registry.Register<SettingsPanel>("SettingsPanel");
    registry.Register<SettingsControls>("SettingsControls");
    registry.Register<TallSpread>("TallSpread");
    // Projects: the buttons derive from GameButton, registered above.
    registry.Register<BuyButton, GameButton>("BuyButton");
    registry.Register<BuyLuxoryButton, GameButton>("BuyLuxoryButton");
    // Shop.
    registry.Register<GameShop>("GameShop");
    // Advertising.
    registry.Register<AdManager>("AdManager");
    registry.Register<Ads>("Ads");
    // Online services.
    registry.Register<AnalyticsManager>("AnalyticsManager");
    // Game services: the screens of the local backend.
    registry.Register<GameServicesScreens>("GameServicesScreens");
    // Cross-promotion.
    registry.Register<AdShare>("AdShare");
    // Advertising: the executor of the networks' callbacks, the adapters, the ad screen.
    registry.Register<ThreadSaveExecutor>("ThreadSaveExecutor");
    registry.Register<AdAdapter>("AdAdapter");
    registry.Register<AdapterAdMob, AdAdapter>("AdapterAdMob");
    registry.Register<AdapterIronSource, AdAdapter>("AdapterIronSource");
    registry.Register<AdapterUnityAds, AdAdapter>("AdapterUnityAds");
    registry.Register<AdapterYandexAds, AdAdapter>("AdapterYandexAds");
    registry.Register<AdapterVungle, AdAdapter>("AdapterVungle");
    registry.Register<AdScreen>("AdScreen");
    registry.Register<AdBannerSpace>("AdBannerSpace");
    registry.Register<AdNetworkSimulator>("AdNetworkSimulator");

    // A profile that does not load says so in the comment line.
    Profile::SetLoadErrorHandler([](const std::string& commentKey) {
        if (auto* engine = Finder::FindObjectOfType<Engine>()) engine->ShowComment(commentKey);
    });
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    // A restart is a new process as far as the game knows: no profile, no cache.
    OnSceneTeardown().push_back([] {
        Engine::ClearStaticCaches();
        Profile::SetProfileData({});
        GamesServicesClient::Reset();
        AdShare::AdParamsList.clear();
        AdShare::_json.clear();
        ClearAdStatics();
    });
}

}  // namespace velmora
