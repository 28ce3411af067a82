// The four network adapters over their simulated SDKs, which call back on threads of their own:
// initialisation and first loads, readiness, shows, reloads, rewards and their log lines, and
// the edge cases each network brings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/AdManager.hpp"
#include "game/ads/AdapterAdMob.hpp"
#include "game/ads/AdapterIronSource.hpp"
#include "game/ads/AdapterUnityAds.hpp"
#include "game/ads/AdapterVungle.hpp"
#include "game/ads/AdapterYandexAds.hpp"
#include "game/ads/ThreadSaveExecutor.hpp"
#include "platform/widgets/Label.hpp"
#include "game/ads/Ads.hpp"
#include "game/state/Profile.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/widgets/Anchor.hpp"
#include "platform/widgets/UIRoot.hpp"
#include "platform/ads/AdScreen.hpp"
#include "tests/game/ads/AdsFixture.hpp"

namespace velmora::testing {
namespace {

class AdaptersTest : public AdsFixture {
protected:
    // A scene with the ad screen, the executor and one adapter of `type` with `fields` (JSON
    // members) on the object "Network"; then the adapter is initialised.
    template <class T> T& Network(const std::string& type, const std::string& fields) {
        Load(R"({"objects": [
          {"name": "AdScreen", "components": [{"type": "AdScreen"}]},
          {"name": "ThreadSaveExecutor", "components": [{"type": "ThreadSaveExecutor"}]},
          {"name": "Network", "components": [{"type": ")" + type + "\"" + (fields.empty() ? "" : ", " + fields) + "}]}]}");
        T& adapter = Get<T>("Network");
        adapter.Initialize();
        return adapter;
    }
    AdAdapter::RewardCallback Pay() {
        return [this](const std::string& provider, const std::string& reward, float amount) {
            Paid.push_back(provider + "|" + reward + "|" + std::to_string(static_cast<int>(amount)));
        };
    }
    static AdDisplay& Screen() { return AdDisplay::Instance(); }

    std::vector<std::string> Paid;
};

const char* const AdMobPlacements =
    R"("AndroidPlacements": {"Interstitial": "i-1", "Rewarded": "r-1", "Banner": "b-1"})";

TEST_F(AdaptersTest, AdMobLoadsEveryFormatOnceInitialisedAndQueuesItsCallbackLinesToTheFrameLoop) {
    auto& admob = Network<AdapterAdMob>("AdapterAdMob", AdMobPlacements);
    EXPECT_TRUE(Logged("AdapterAdMob.Initialize"));
    // The SDK completes its initialisation on its own thread; the lines wait for a frame.
    SdkThread::AdvanceClock(World->Time() + 0.5);
    SdkThread::SettleAll();
    EXPECT_TRUE(admob.Initialized());
    EXPECT_EQ(ThreadSaveExecutor::Pending(), 3u);
    EXPECT_FALSE(Logged("AdapterAdMob.OnInitialized"));
    Run(0.6);
    EXPECT_EQ(ThreadSaveExecutor::Pending(), 0u);
    EXPECT_TRUE(Logged("AdapterAdMob.OnInitialized"));
    EXPECT_TRUE(Logged("AdapterAdMob.AdapterReady: Adapter=AdMobAdapter"));
    EXPECT_TRUE(Logged("AdapterAdMob.AdapterNotReady: Adapter=MediationTestAdapter"));
    EXPECT_FALSE(admob.IsReadyRewarded());
    Run(1.6);
    EXPECT_TRUE(admob.IsReadyInterstitial());
    EXPECT_TRUE(admob.IsReadyRewarded());
    EXPECT_TRUE(admob.IsReadyBanner());
    EXPECT_TRUE(Logged("AdapterAdMob.OnInterstitialLoaded: MediationAdapter=AdMobAdapter"));
    EXPECT_TRUE(Logged("AdapterAdMob.OnRewardedAdLoaded: MediationAdapter=AdMobAdapter"));
    EXPECT_TRUE(Logged("AdapterAdMob.OnBannerAdLoaded: MediationAdapter=AdMobAdapter"));
    EXPECT_EQ(admob.Sdk()->LastKeywords(), (std::vector<std::string>{"idle-game"}));
    EXPECT_EQ(Screen().BannerNetwork(), "");  // loaded hidden
    admob.ShowBanner();
    EXPECT_EQ(Screen().BannerNetwork(), "AdMob");
    admob.HideBanner();
    EXPECT_EQ(Screen().BannerNetwork(), "");
}

TEST_F(AdaptersTest, AdMobWithoutARewardedIdOrSwitchLoadsNoRewardedVideo) {
    const char* rows[] = {R"("AndroidPlacements": {"Interstitial": "i-1", "Banner": "b-1"})",
                          R"("AndroidPlacements": {"Interstitial": "i-1", "LoadRewarded": false, "Rewarded": "r-1"})"};
    for (const char* fields : rows) {
        SCOPED_TRACE(fields);
        ClearLines();
        World.reset();
        ClearAdStatics();
        auto& admob = Network<AdapterAdMob>("AdapterAdMob", fields);
        Run(3);
        EXPECT_TRUE(admob.IsReadyInterstitial());
        EXPECT_FALSE(admob.IsReadyRewarded());
        for (const auto& line : Lines()) EXPECT_EQ(line.find("Rewarded"), std::string::npos) << line;
    }
}

TEST_F(AdaptersTest, AdMobPaysOnceAtTheEndOfTheVideoAndLoadsTheNextWhenItIsClosed) {
    auto& admob = Network<AdapterAdMob>("AdapterAdMob", AdMobPlacements);
    Run(2.5);
    admob.ShowRewarded(Pay());
    EXPECT_TRUE(Logged("AdapterAdMob.ShowRewarded"));
    EXPECT_TRUE(Screen().Showing());
    EXPECT_EQ(Screen().Network(), "AdMob");
    EXPECT_FALSE(admob.IsReadyRewarded());  // shown: it cannot be shown again
    Run(29.9);
    EXPECT_TRUE(Paid.empty());
    Run(0.2);
    EXPECT_EQ(Paid, (std::vector<std::string>{"AdMob|Reward|1"}));
    EXPECT_TRUE(Logged("AdapterAdMob.OnRewardedAdUserEarnedReward: Reward=Reward, Amount=1"));
    EXPECT_TRUE(Screen().Close());
    Run(1.6);
    EXPECT_TRUE(admob.IsReadyRewarded());
    EXPECT_EQ(Paid.size(), 1u);
}

TEST_F(AdaptersTest, AFailedLoadIsLoggedAndNotRetried) {
    SimulatedNetwork::SetSettings("AdMob", {.FillRate = 0});
    auto& admob = Network<AdapterAdMob>("AdapterAdMob", AdMobPlacements);
    Run(10);
    EXPECT_FALSE(admob.IsReadyInterstitial());
    EXPECT_FALSE(admob.IsReadyBanner());
    EXPECT_EQ(Count("AdapterAdMob.OnInterstitialFailedToLoad: Error=No fill."), 1);
    EXPECT_EQ(Count("AdapterAdMob.OnBannerFailedToLoad: Error=No fill."), 1);
    SimulatedNetwork::ResetSettings();
    Run(10);
    EXPECT_FALSE(admob.IsReadyInterstitial());
}

const char* const UnityFields =
    R"("AndroidKey": "game-1", "AndroidPlacements": {"Interstitial": "Interstitial_Android", "Rewarded": "Rewarded_Android", "Banner": "Banner_Android"})";

TEST_F(AdaptersTest, UnityAdsSkippedVideoPaysNothingAndThePlacementIsLoadedAgain) {
    auto& unity = Network<AdapterUnityAds>("AdapterUnityAds", UnityFields);
    Run(2.5);
    EXPECT_TRUE(Logged("AdapterUnityAds.OnInitializationComplete"));
    EXPECT_TRUE(Logged("AdapterUnityAds.BannerLoaded"));
    ASSERT_TRUE(unity.IsReadyRewarded());
    unity.ShowRewarded(Pay());
    Run(5);
    EXPECT_TRUE(Logged("AdapterUnityAds.OnUnityAdsShowStart: PlacementId=Rewarded_Android"));
    EXPECT_FALSE(unity.IsReadyRewarded());
    EXPECT_TRUE(Screen().Close());  // the player closes it early
    Run(0.1);
    EXPECT_TRUE(Logged("AdapterUnityAds.OnUnityAdsShowComplete: PlacementId=Rewarded_Android, State=SKIPPED"));
    Run(1.6);
    EXPECT_TRUE(unity.IsReadyRewarded());
    EXPECT_EQ(Count("AdapterUnityAds.OnUnityAdsAdLoaded: PlacementId=Rewarded_Android"), 2);
    EXPECT_TRUE(Paid.empty());
    // Watched to the end: the reward has no name and counts one.
    unity.ShowRewarded(Pay());
    Run(30.1);
    Screen().Close();
    Run(0.1);
    EXPECT_EQ(Paid, (std::vector<std::string>{"UnityAds||1"}));
}

TEST_F(AdaptersTest, UnityAdsListsAPlacementLoadedTwiceTwiceAndOneShowRemovesOne) {
    auto& unity = Network<AdapterUnityAds>("AdapterUnityAds", UnityFields);
    Run(2.5);
    unity.Sdk()->Load("Rewarded_Android", &unity);
    Run(1.6);
    EXPECT_EQ(unity.Loaded(), (std::vector<std::string>{"Interstitial_Android", "Rewarded_Android", "Rewarded_Android"}));
    unity.ShowRewarded(Pay());
    Run(0.1);
    EXPECT_EQ(unity.Loaded(), (std::vector<std::string>{"Interstitial_Android", "Rewarded_Android"}));
    EXPECT_TRUE(unity.IsReadyRewarded());
}

TEST_F(AdaptersTest, UnityAdsFailedInitialisationIsLoggedAndLoadsNothing) {
    SimulatedNetwork::SetSettings("UnityAds", {.InitFails = true});
    auto& unity = Network<AdapterUnityAds>("AdapterUnityAds", UnityFields);
    Run(5);
    EXPECT_TRUE(Logged("AdapterUnityAds.OnInitializationFailed: Error=INTERNAL_ERROR, Message=The network could not start."));
    EXPECT_FALSE(unity.Initialized());
    EXPECT_TRUE(unity.Loaded().empty());
    EXPECT_FALSE(unity.IsReadyBanner());
}

const char* const YandexFields =
    R"("AndroidPlacements": {"Interstitial": "y-i", "Rewarded": "y-r", "Banner": "y-b"})";

TEST_F(AdaptersTest, YandexHideBannerMakesAFreshHiddenBannerAndStaysReady) {
    auto& yandex = Network<AdapterYandexAds>("AdapterYandexAds", YandexFields);
    EXPECT_TRUE(yandex.Initialized());  // set by the adapter itself
    Run(1.6);
    ASSERT_TRUE(yandex.IsReadyBanner());
    EXPECT_TRUE(Logged("AdapterYandexAds.OnAdLoaded"));
    // 720 pixels wide at density 2.
    EXPECT_EQ(yandex.CurrentBanner()->Size().Width, 360);
    EXPECT_EQ(yandex.CurrentBanner()->Size().Height, 75);
    yandex.ShowBanner();
    EXPECT_EQ(Screen().BannerNetwork(), "YandexAds");
    auto old = yandex.CurrentBanner();
    yandex.HideBanner();
    EXPECT_TRUE(yandex.IsReadyBanner());
    EXPECT_NE(yandex.CurrentBanner(), old);
    EXPECT_FALSE(yandex.CurrentBanner()->IsLoaded());
    EXPECT_EQ(Screen().BannerNetwork(), "");
    Run(1.6);
    EXPECT_TRUE(yandex.CurrentBanner()->IsLoaded());
    EXPECT_EQ(Screen().BannerNetwork(), "");  // the new one loads hidden
}

TEST_F(AdaptersTest, YandexLoadsTheNextVideoWhileTheLastIsStillOnScreen) {
    auto& yandex = Network<AdapterYandexAds>("AdapterYandexAds", YandexFields);
    Run(1.6);
    yandex.ShowRewarded(Pay());
    Run(0.1);
    EXPECT_TRUE(Logged("AdapterYandexAds.OnRewardedAdShown"));
    Run(1.6);
    EXPECT_TRUE(Screen().Showing());
    EXPECT_TRUE(yandex.IsReadyRewarded());
    Run(30);
    EXPECT_TRUE(Logged("AdapterYandexAds.OnRewarded : Reward=coins, Amount=1"));
    EXPECT_EQ(Paid, (std::vector<std::string>{"YandexAds|coins|1"}));
}

TEST_F(AdaptersTest, IronSourceSecondShowReplacesTheFirstCallbackAndOneRewardCallsOnlyIt) {
    auto& iron = Network<AdapterIronSource>("AdapterIronSource", R"("AndroidKey": "app-1")");
    Run(2.5);
    EXPECT_TRUE(Logged("AdapterIronSource.OnSdkInitializationCompleted"));
    EXPECT_TRUE(Logged("AdapterIronSource.OnRewardedVideoAvailabilityChanged: Available=True"));
    ASSERT_TRUE(iron.IsReadyRewarded());
    std::vector<std::string> first;
    iron.ShowRewarded([&](const std::string& p, const std::string&, float) { first.push_back(p); });
    iron.ShowRewarded(Pay());
    Run(0.1);
    EXPECT_TRUE(Logged("AdapterIronSource.OnRewardedVideoAdShowFailed: Error=No ads to show"));
    Screen().Finish();
    Run(0.1);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(Paid, (std::vector<std::string>{"IronSource|Virtual Item|1"}));
    EXPECT_TRUE(Logged("AdapterIronSource.OnRewardedVideoAdRewarded: Reward=Virtual Item, Amount=1"));
}

TEST_F(AdaptersTest, IronSourceReloadsAClosedInterstitialAndPassesThePauseOn) {
    auto& iron = Network<AdapterIronSource>("AdapterIronSource", R"("AndroidKey": "app-1")");
    Run(2.5);
    ASSERT_TRUE(iron.IsReadyInterstitial());
    EXPECT_TRUE(iron.IsReadyBanner());
    iron.ShowInterstitial();
    EXPECT_FALSE(Screen().Close());  // no close button while it counts down
    Run(5.1);
    EXPECT_TRUE(Screen().Close());
    Run(0.1);
    EXPECT_TRUE(Logged("AdapterIronSource.InterstitialAdClosed"));
    EXPECT_FALSE(iron.IsReadyInterstitial());
    Run(1.6);
    EXPECT_TRUE(iron.IsReadyInterstitial());
    World->Pause();
    EXPECT_TRUE(iron.Sdk()->Paused());
    World->Resume();
    EXPECT_FALSE(iron.Sdk()->Paused());
}

TEST_F(AdaptersTest, TheScenesNetworksRankAsItsListAndVungleIsNeverReady) {
    LoadGameScene();
    auto& manager = Get<AdManager>("Ads");
    auto& vungle = Get<AdapterVungle>("Vungle");
    std::vector<std::string> order;
    for (AdAdapter* a : manager.OrderAdapters({"YandexAds", "UnityAds"})) order.push_back(std::string(a->ClassName()));
    EXPECT_EQ(order, (std::vector<std::string>{"AdapterYandexAds", "AdapterUnityAds", "AdapterAdMob", "AdapterIronSource", "AdapterVungle"}));
    Run(5);
    EXPECT_FALSE(vungle.IsReadyInterstitial() || vungle.IsReadyRewarded() || vungle.IsReadyBanner());
    EXPECT_TRUE(manager.IsReadyInterstitial());
    EXPECT_TRUE(manager.IsReadyRewarded());
}

TEST_F(AdaptersTest, InTheGameAPlayerWatchesTheVideoToTheEndAndIsPaid) {
    LoadGameScene();
    auto& screen = Get<AdScreen>("AdScreen");
    Run(3);
    ASSERT_TRUE(Ads::IsReady());
    // The banner strip is up and the UI has made room for it: the screen is now 1189 units high
    // (1100 fit above the strip), its bottom edge (-594.5) raised by 7.5 % of that, and the
    // centre up by half of it.
    EXPECT_TRUE(screen.Banner->ActiveSelf());
    EXPECT_EQ(screen.BannerTitle->GetText(), "AdMob");
    EXPECT_EQ(Get<UIRoot>("UI Root").DesignHeight, 1189);
    EXPECT_NEAR(Get<Anchor>("AnchorBottom").Object().WorldPosition().y, -505.325f, 0.01f);
    EXPECT_NEAR(Get<Anchor>("AnchorCenter").Object().WorldPosition().y, 44.5875f, 0.01f);
    Get<Ads>("Ads").ShowAdVideo();
    Run(0.1);
    EXPECT_TRUE(screen.Screen->ActiveSelf());
    EXPECT_EQ(screen.Title->GetText(), "AdMob");  // the first of the list with a video, no waterfall
    EXPECT_EQ(screen.Heading->GetText(), "Advertisement");
    EXPECT_EQ(screen.Countdown->GetText(), "Reward in 30 s");
    EXPECT_TRUE(screen.CloseButton->ActiveSelf());  // a video may be skipped
    Run(30);
    EXPECT_EQ(screen.Countdown->GetText(), "");
    screen.Close();
    Run(1.2);
    EXPECT_FALSE(screen.Screen->ActiveSelf());
    EXPECT_GT(Profile::Get(Data::Деньги), 0);
    EXPECT_GT(Profile::Get(Data::VideoAdsTime), 0);
}

// The close button of a video still running asks first and holds the video where it is: "Keep
// watching" goes on from there to the reward; "Close" takes it away unpaid. Once the video has
// ended the close button closes at once.
TEST_F(AdaptersTest, InTheGameClosingAVideoBeforeItsEndAsksFirstAndHoldsIt) {
    LoadGameScene();
    auto& screen = Get<AdScreen>("AdScreen");
    auto& ads = Get<Ads>("Ads");
    Run(3);
    ASSERT_TRUE(Ads::IsReady());
    ads.ShowAdVideo();
    Run(10);
    ASSERT_EQ(screen.Countdown->GetText(), "Reward in 20 s");
    screen.Close();
    EXPECT_TRUE(screen.Asking());
    EXPECT_TRUE(screen.Screen->ActiveSelf()) << "the question closed the video";
    Run(60);  // the question does not run out with the video
    EXPECT_TRUE(screen.Asking());
    EXPECT_EQ(screen.Countdown->GetText(), "Reward in 20 s");
    screen.KeepWatching();
    EXPECT_FALSE(screen.Asking());
    Run(10);
    EXPECT_EQ(screen.Countdown->GetText(), "Reward in 10 s");
    Run(10.1);
    screen.Close();  // ended: no question
    EXPECT_FALSE(screen.Asking());
    Run(1.2);
    EXPECT_FALSE(screen.Screen->ActiveSelf());
    const Decimal paid = Profile::Get(Data::Деньги);
    EXPECT_GT(paid, 0);

    // The next video, closed through the question: no pay, and the question is gone with it.
    Profile::Set(Data::VideoAdsTime, Decimal(0));
    Run(3);
    ASSERT_TRUE(Ads::IsReady());
    ads.ShowAdVideo();
    Run(5);
    screen.Close();
    ASSERT_TRUE(screen.Asking());
    screen.Skip();
    Run(1.2);
    EXPECT_FALSE(screen.Screen->ActiveSelf());
    EXPECT_FALSE(screen.Asking());
    EXPECT_EQ(Profile::Get(Data::Деньги), paid);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST_F(AdaptersTest, TheSceneGivesEachSimulatedNetworkItsSettings) {
    Load(R"({"objects": [
      {"name": "A", "components": [{"type": "AdNetworkSimulator", "Network": "UnityAds", "FillRate": 0, "LoadDelay": 4}]},
      {"name": "B", "components": [{"type": "AdNetworkSimulator", "Network": "Nowhere"}]}]})");
    EXPECT_EQ(SimulatedNetwork::Settings("UnityAds").FillRate, 0);
    EXPECT_EQ(SimulatedNetwork::Settings("UnityAds").LoadDelay, 4);
    EXPECT_EQ(SimulatedNetwork::Settings("UnityAds").RewardedSeconds, 30);
    EXPECT_EQ(SimulatedNetwork::Settings("AdMob").FillRate, 1);
    EXPECT_TRUE(Logged("Warning: AdNetworkSimulator on \"B\": no simulated network \"Nowhere\""));
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST_F(AdaptersTest, ANewSceneStartsTheSdkClockAgainWithItsGameTime) {
    SdkThread::AdvanceClock(500);  // left over by a scene before
    LoadGameScene();
    Frames(90);  // the scene's own frames: its ad screen moves the SDK clock
    EXPECT_TRUE(Ads::IsReady());
}

}  // namespace
}  // namespace velmora::testing
