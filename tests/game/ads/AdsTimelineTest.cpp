// The ad facade on the game's own scene and the fake clock, with one network the test drives:
// the run's interstitial (55 s, the notice, 60 s), the banner sequence, the video button and the
// reward handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "game/ads/AdManager.hpp"
#include "game/ads/Ads.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/ads/AdsFixture.hpp"

namespace velmora::testing {
namespace {

const char* const Notice = "[505050]Ads make this game free.[-] [009600]Ad starts in 5 seconds...[-]";

class AdsTimelineTest : public AdsFixture {
protected:
    // The game's scene with `Network` as its only ad network; no frame has run.
    void Start() {
        LoadGameScene();
        Get<AdManager>("Ads").Adapters = {&Network};
        Get<AdManager>("Ads").FetchRemoteConfig = false;
        Journal.clear();
    }
    // Runs on to game time `t`.
    void RunTo(double t) { Run(t - World->Time()); }
    int Calls(const std::string& what) const { return static_cast<int>(std::count(Journal.begin(), Journal.end(), what)); }
    std::string Comment() { return Get<Label>("Comment").GetText(); }
    Ads& Facade() { return Get<Ads>("Ads"); }
    // The player watches a video to its end at the current time: the network reports the reward.
    void WatchVideo() {
        Network.Rewarded = true;
        Facade().ShowAdVideo();
        Network.GiveReward("Reward", 1);
    }

    std::vector<std::string> Journal;
    FakeAdapter Network{"AdMob", Journal};
};

TEST_F(AdsTimelineTest, TheRunsInterstitialIsAnnouncedAt55AndShownAt60UnlessAVideoPaidBefore55) {
    struct Row {
        const char* what;
        double rewardAt;         // < 0: no video watched
        double interstitialFrom; // the network has an interstitial from then on
        bool notice;
        bool shown;
    };
    const Row rows[] = {
        {"no video", -1, 0, true, true},
        {"a reward before 55 s", 20, 0, false, false},
        {"a reward between 55 and 60 s", 57, 0, true, true},
        {"no interstitial ready at 55 s", -1, 56, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Start();
        Network.Interstitial = row.interstitialFrom == 0;
        if (row.rewardAt > 0 && row.rewardAt < 55) {
            RunTo(row.rewardAt);
            WatchVideo();
        }
        RunTo(54.9);
        EXPECT_NE(Comment(), Notice);
        if (row.interstitialFrom > 0) {
            RunTo(row.interstitialFrom);
            Network.Interstitial = true;
        }
        RunTo(55.1);
        EXPECT_EQ(Comment() == Notice, row.notice);
        if (row.rewardAt >= 55) {
            RunTo(row.rewardAt);
            WatchVideo();
            Run(0.1);
            EXPECT_TRUE(Facade().SkipInterstitial());
        }
        RunTo(59.95);
        EXPECT_EQ(Calls("AdMob.ShowInterstitial"), 0);
        RunTo(60.1);
        EXPECT_EQ(Calls("AdMob.ShowInterstitial"), row.shown ? 1 : 0);
        RunTo(90);
        EXPECT_EQ(Calls("AdMob.ShowInterstitial"), row.shown ? 1 : 0);  // never tried again
    }
}

TEST_F(AdsTimelineTest, TheBannerIsShownAtTheFirstPollThatFindsOneAndOnceMoreTenSecondsLater) {
    struct Row {
        const char* what;
        double readyFrom;
        double first;  // a little after the expected calls
        double second;
    };
    // The component starts in the first frame (1/30 s); the polls follow a second apart.
    const Row rows[] = {{"ready at the first poll", 0, 0.1, 10.1}, {"ready at 3.5 s", 3.5, 4.1, 14.1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Start();
        Network.Banner = row.readyFrom == 0;
        if (row.readyFrom > 0) {
            RunTo(row.readyFrom);
            EXPECT_EQ(Calls("AdMob.ShowBanner"), 0);
            Network.Banner = true;
        }
        RunTo(row.first - 0.2);
        EXPECT_EQ(Calls("AdMob.ShowBanner"), 0);
        RunTo(row.first);
        EXPECT_EQ(Calls("AdMob.ShowBanner"), 1);
        RunTo(row.second - 0.2);
        EXPECT_EQ(Calls("AdMob.ShowBanner"), 1);
        RunTo(row.second);
        EXPECT_EQ(Calls("AdMob.ShowBanner"), 2);
        RunTo(60);
        EXPECT_EQ(Calls("AdMob.ShowBanner"), 2);
        EXPECT_EQ(Calls("AdMob.HideBanner"), 0);  // the same network again hides nothing
    }
}

TEST_F(AdsTimelineTest, TheRewardIsPaidOneSecondAfterTheNetworkReportsIt) {
    Start();
    RunTo(400);  // past the first video's wait
    const Decimal before = Profile::Get(Data::Откачено);
    WatchVideo();
    EXPECT_EQ(Calls("AdMob.ShowRewarded"), 1);
    EXPECT_FALSE(Facade().SkipInterstitial());  // the handler runs on the next frame
    Run(0.9);
    EXPECT_TRUE(Facade().SkipInterstitial());
    // Both analytics services hear of the completed ad at once, with the network and "?".
    for (const char* file : {"EngineAnalytics.jsonl", "Metrica.jsonl"}) {
        std::ifstream in(DataFolder::Path() + file);
        std::string line;
        ASSERT_TRUE(std::getline(in, line)) << file;
        EXPECT_EQ(line.rfind(R"({"name":"AdCompleted","parameters":{"Provider":"AdMob","Placement":"?"})", 0), 0u) << line;
        EXPECT_FALSE(std::getline(in, line)) << file << " has a second event: " << line;
    }
    EXPECT_EQ(Profile::Get(Data::Деньги), 0);
    EXPECT_EQ(Profile::Get(Data::VideoAdsTime), 0);
    const int64_t paidAt = TimeHelper::TimeSecondsUtc();
    Run(0.2);
    EXPECT_GT(Profile::Get(Data::Деньги), 0);
    EXPECT_EQ(Profile::Get(Data::Откачено) - before, Profile::Get(Data::Деньги));
    EXPECT_GE(Profile::Get(Data::VideoAdsTime), Decimal(paidAt));
    EXPECT_EQ(Comment().find(Text("%VideoAdsFinished%").substr(0, 20)), 8u);
}

TEST_F(AdsTimelineTest, ARewardDuringTheWaitPaysNothingButStillCancelsTheInterstitial) {
    Start();
    Network.Interstitial = true;
    RunTo(10);
    Profile::Set(Data::VideoAdsTime, Decimal(TimeHelper::TimeSecondsUtc() - 100));
    WatchVideo();
    Run(2);
    EXPECT_EQ(Profile::Get(Data::Деньги), 0);
    EXPECT_TRUE(Facade().SkipInterstitial());
    // Unpaid, the watched ad is still reported to analytics.
    std::ifstream in(DataFolder::Path() + "Metrica.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line.rfind(R"({"name":"AdCompleted","parameters":{"Provider":"AdMob","Placement":"?"})", 0), 0u) << line;
    RunTo(61);
    EXPECT_EQ(Calls("AdMob.ShowInterstitial"), 0);
}

TEST_F(AdsTimelineTest, WithoutAReadyVideoTheButtonStaysOffAndAPressSaysSo) {
    Start();
    Get<AdManager>("Ads").Adapters.clear();
    RunTo(2);
    EXPECT_FALSE(Ads::IsReady());
    Facade().ShowAdVideo();
    EXPECT_EQ(Comment(), "[505050]" + Text("%VideoAdsNotReady%") + "[-]");
    EXPECT_TRUE(Logged("Warning: Banner not ready.") == false);  // the banner sequence only polls

    Get<AdManager>("Ads").Adapters = {&Network};
    Network.Rewarded = true;
    EXPECT_TRUE(Ads::IsReady());
}

}  // namespace
}  // namespace velmora::testing
