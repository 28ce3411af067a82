// The mediation manager: waterfall order, readiness, the four show operations and their
// warnings, the banner switch, the start steps and the remote configuration's waterfalls.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ads/AdManager.hpp"
#include "platform/ads/RemoteConfigService.hpp"
#include "tests/TempFolder.hpp"
#include "tests/game/ads/AdsFixture.hpp"

namespace velmora::testing {
namespace {

class AdManagerTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        NewScene();
        Manager = &World->CreateObject("Ads").AddComponent<AdManager>();
    }

    // Fake networks named as given ("" for one without a name), in that list order.
    void Networks(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            Fakes.push_back(std::make_unique<FakeAdapter>(name, Journal));
            Manager->Adapters.push_back(Fakes.back().get());
        }
    }
    FakeAdapter& Fake(const std::string& name) {
        for (auto& f : Fakes)
            if (f->Name == name) return *f;
        throw std::runtime_error("no fake " + name);
    }
    std::vector<std::string> Order(const std::vector<std::string>& waterfall) {
        std::vector<std::string> names;
        for (AdAdapter* a : Manager->OrderAdapters(waterfall)) names.push_back(a->ProviderName().empty() ? "?" : a->ProviderName());
        return names;
    }
    void WriteRemote(const std::string& json) { std::ofstream(Folder / RemoteConfigService::FileName) << json; }

    AdManager* Manager = nullptr;
    std::vector<std::unique_ptr<FakeAdapter>> Fakes;
};

TEST_F(AdManagerTest, OrderAdaptersRanksByTheFirstEntryNamingEachAndKeepsListOrderForTheRest) {
    Networks({"AdMob", "IronSource", "YandexAds", ""});
    struct Row {
        const char* what;
        std::vector<std::string> waterfall;
        std::vector<std::string> order;
    };
    const Row rows[] = {
        {"empty", {}, {"AdMob", "IronSource", "YandexAds", "?"}},
        {"two named", {"YandexAds", "AdMob"}, {"YandexAds", "AdMob", "IronSource", "?"}},
        {"one empty entry", {""}, {"AdMob", "IronSource", "YandexAds", "?"}},
        {"named twice: the first position counts", {"IronSource", "AdMob", "IronSource"}, {"IronSource", "AdMob", "YandexAds", "?"}},
        {"unknown names skipped", {"Vungle", "Nowhere", "YandexAds"}, {"YandexAds", "AdMob", "IronSource", "?"}},
        {"case and blanks matter", {"admob", " YandexAds", "IronSource"}, {"IronSource", "AdMob", "YandexAds", "?"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Order(row.waterfall), row.order);
    }
}

TEST_F(AdManagerTest, ReadinessAsksInListOrderStopsAtTheFirstYesAndIgnoresTheWaterfalls) {
    EXPECT_FALSE(Manager->IsReadyInterstitial());
    EXPECT_FALSE(Manager->IsReadyRewarded());
    EXPECT_FALSE(Manager->IsReadyBanner());
    Networks({"AdMob", "IronSource", "YandexAds"});
    for (auto& f : Fakes) f->LogQueries = true;
    Manager->WaterfallRewarded = {"YandexAds"};
    Fake("IronSource").Rewarded = true;
    Fake("YandexAds").Rewarded = true;
    EXPECT_TRUE(Manager->IsReadyRewarded());
    EXPECT_EQ(Journal, (std::vector<std::string>{"AdMob.IsReadyRewarded", "IronSource.IsReadyRewarded"}));
    Journal.clear();
    EXPECT_FALSE(Manager->IsReadyBanner());
    EXPECT_EQ(Journal, (std::vector<std::string>{"AdMob.IsReadyBanner", "IronSource.IsReadyBanner", "YandexAds.IsReadyBanner"}));
}

TEST_F(AdManagerTest, ShowTakesTheFirstReadyInWaterfallOrderLogsItAndAsksNoFurther) {
    Networks({"AdMob", "IronSource", "YandexAds"});
    for (auto& f : Fakes) f->LogQueries = true;
    Manager->WaterfallInterstitial = {"YandexAds", "AdMob"};
    Fake("AdMob").Interstitial = true;
    Fake("IronSource").Interstitial = true;
    Manager->ShowInterstitial();
    EXPECT_EQ(Journal, (std::vector<std::string>{"YandexAds.IsReadyInterstitial", "AdMob.IsReadyInterstitial", "AdMob.ShowInterstitial"}));
    EXPECT_TRUE(Logged("AdManager.ShowInterstitial: Provider=AdMob"));

    Journal.clear();
    Fake("IronSource").Rewarded = true;
    bool called = false;
    Manager->ShowRewarded([&](const std::string&, const std::string&, float) { called = true; });
    EXPECT_EQ(Journal.back(), "IronSource.ShowRewarded");
    EXPECT_TRUE(Logged("AdManager.AdManager.ShowRewarded: Provider=IronSource"));
    EXPECT_TRUE(Fake("IronSource").RewardPending());
    EXPECT_FALSE(called);
}

TEST_F(AdManagerTest, NothingReadyWarnsAndShowsNothingAndARewardedCallbackIsDropped) {
    Networks({"AdMob"});
    Run(0.1);  // the start
    Journal.clear();
    Manager->ShowInterstitial();
    Manager->ShowBanner();
    // Ready when asked by the facade, gone when the show comes.
    Fake("AdMob").Rewarded = true;
    ASSERT_TRUE(Manager->IsReadyRewarded());
    Fake("AdMob").Rewarded = false;
    int calls = 0;
    Manager->ShowRewarded([&](const std::string&, const std::string&, float) { ++calls; });
    Fake("AdMob").GiveReward("Reward", 1);
    Run(0.1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Journal.empty());
    EXPECT_TRUE(Logged("Warning: Interstitial not ready."));
    EXPECT_TRUE(Logged("Warning: Rewarded not ready."));
    EXPECT_TRUE(Logged("Warning: Banner not ready."));
}

TEST_F(AdManagerTest, TheBannerGoesToTheFirstReadyOfItsWaterfallAndTheOneShownBeforeIsHidden) {
    Networks({"AdMob", "IronSource", "YandexAds"});
    Manager->WaterfallBanner = {"YandexAds", "IronSource"};
    struct Step {
        const char* what;
        std::vector<std::string> ready;
        std::vector<std::string> calls;
        const char* shown;  // the manager's banner adapter after the call, "" for none
    };
    const Step steps[] = {
        {"only AdMob ready", {"AdMob"}, {"AdMob.ShowBanner"}, "AdMob"},
        {"the same again: shown again, nothing hidden", {"AdMob"}, {"AdMob.ShowBanner"}, "AdMob"},
        {"IronSource, earlier in the waterfall, became ready", {"AdMob", "IronSource"}, {"AdMob.HideBanner", "IronSource.ShowBanner"}, "IronSource"},
        {"none ready any more", {}, {"IronSource.HideBanner"}, ""},
        {"none again: nothing to hide", {}, {}, ""},
        {"YandexAds first of all", {"AdMob", "IronSource", "YandexAds"}, {"YandexAds.ShowBanner"}, "YandexAds"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (auto& f : Fakes) f->Banner = std::find(step.ready.begin(), step.ready.end(), f->Name) != step.ready.end();
        Journal.clear();
        Manager->ShowBanner();
        EXPECT_EQ(Journal, step.calls);
        EXPECT_EQ(Manager->BannerAdapter() ? Manager->BannerAdapter()->ProviderName() : "", step.shown);
    }
    Journal.clear();
    Manager->HideBanner();
    EXPECT_EQ(Journal, (std::vector<std::string>{"YandexAds.HideBanner"}));
    EXPECT_EQ(Manager->BannerAdapter(), &Fake("YandexAds"));
    EXPECT_TRUE(Logged("AdManager.ShowBanner: Provider=YandexAds"));
}

TEST_F(AdManagerTest, TheCallbackWithoutArgumentsIsCalledThroughTheThreeArgumentForm) {
    Networks({"UnityAds"});
    Fake("UnityAds").Rewarded = true;
    int calls = 0;
    Manager->ShowRewarded(std::function<void()>([&] { ++calls; }));
    Fake("UnityAds").GiveReward("", 1);
    Run(0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdManagerTest, StartInitialisesEveryAdapterInListOrderAndSubscribesWhateverFetchSays) {
    Networks({"YandexAds", "AdMob"});
    Manager->FetchRemoteConfig = false;
    Run(0.1);
    EXPECT_EQ(Journal, (std::vector<std::string>{"YandexAds.Initialize", "AdMob.Initialize"}));
    EXPECT_TRUE(Logged("AdManager.Initialize"));
    EXPECT_FALSE(AdManager::Fetched());
    // A fetch started elsewhere still reaches the waterfalls.
    WriteRemote(R"({"AdManager.Waterfall.Rewarded": "AdMob"})");
    AdManager::FetchConfigs();
    Run(1.5);
    EXPECT_EQ(Manager->WaterfallRewarded, (std::vector<std::string>{"AdMob"}));

    NewScene();
    Manager = &World->CreateObject("Ads").AddComponent<AdManager>();
    Manager->AutoInitialize = false;
    Journal.clear();
    Manager->Adapters.push_back(&Fake("AdMob"));
    Run(0.1);
    EXPECT_TRUE(Journal.empty());
}

TEST_F(AdManagerTest, ARemoteWaterfallIsItsValueSplitAtEveryCommaWithNothingTrimmed) {
    Networks({"AdMob", "IronSource", "YandexAds"});
    struct Row {
        const char* value;  // JSON of the rewarded key's value
        std::vector<std::string> waterfall;
        std::vector<std::string> order;
    };
    const Row rows[] = {
        {R"("YandexAds,AdMob")", {"YandexAds", "AdMob"}, {"YandexAds", "AdMob", "IronSource"}},
        {R"("YandexAds, IronSource")", {"YandexAds", " IronSource"}, {"YandexAds", "AdMob", "IronSource"}},
        {R"("")", {""}, {"AdMob", "IronSource", "YandexAds"}},
        {R"(",IronSource,")", {"", "IronSource", ""}, {"IronSource", "AdMob", "YandexAds"}},
        {"12", {""}, {"AdMob", "IronSource", "YandexAds"}},  // no string value: the empty string
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        ClearAdStatics();
        Manager->WaterfallRewarded = {"untouched"};
        Manager->WaterfallBanner = {"untouched"};
        Manager->HandleFetchCompleted();
        WriteRemote(std::string(R"({"AdManager.Waterfall.Rewarded": )") + row.value + "}");
        AdManager::FetchConfigs();
        EXPECT_TRUE(Manager->WaterfallRewarded == std::vector<std::string>{"untouched"});  // not before it completes
        Run(1.5);
        EXPECT_EQ(Manager->WaterfallRewarded, row.waterfall);
        EXPECT_EQ(Order(Manager->WaterfallRewarded), row.order);
        EXPECT_EQ(Manager->WaterfallBanner, (std::vector<std::string>{"untouched"}));  // an absent key
    }
    EXPECT_TRUE(Logged("AdManager.RemoteConfig.FetchCompleted: WaterfallRewarded=YandexAds, IronSource"));
    EXPECT_TRUE(Logged("AdManager: remote configuration fetch completed, origin Remote"));
}

TEST_F(AdManagerTest, TheFetchReportsItsOriginAndAFailedOneChangesNothing) {
    Manager->HandleFetchCompleted();
    auto fetch = [&] {
        AdManager::ClearStatics();
        AdManager::FetchConfigs();
        Run(1.5);
    };
    WriteRemote(R"({"AdManager.Waterfall.Interstitial": "AdMob", "AdManager.Waterfall.Banner": "UnityAds,AdMob"})");
    fetch();
    EXPECT_EQ(Manager->WaterfallInterstitial, (std::vector<std::string>{"AdMob"}));
    EXPECT_EQ(Manager->WaterfallBanner, (std::vector<std::string>{"UnityAds", "AdMob"}));
    EXPECT_TRUE(Logged("AdManager: remote configuration fetch completed, origin Remote"));
    EXPECT_TRUE(AdManager::Fetched());

    // The file gone: the copy kept by the last fetch.
    std::filesystem::remove(Folder / RemoteConfigService::FileName);
    Manager->WaterfallInterstitial.clear();
    fetch();
    EXPECT_TRUE(Logged("AdManager: remote configuration fetch completed, origin Cached"));
    EXPECT_EQ(Manager->WaterfallInterstitial, (std::vector<std::string>{"AdMob"}));

    // Damaged: a failure, logged by the service; the waterfalls stay.
    ClearLines();
    WriteRemote("{\"AdManager.Waterfall.Interstitial\": ");
    Manager->WaterfallInterstitial = {"IronSource"};
    fetch();
    EXPECT_EQ(Manager->WaterfallInterstitial, (std::vector<std::string>{"IronSource"}));
    for (const auto& line : Lines()) EXPECT_EQ(line.find("AdManager"), std::string::npos) << line;
    EXPECT_TRUE(Logged("Warning: RemoteConfig: RemoteConfig.json is not JSON: [json.exception.parse_error.101] parse error at line 1, column 38: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"));

    // Nothing anywhere: the defaults, no key.
    std::filesystem::remove(Folder / RemoteConfigService::FileName);
    std::filesystem::remove(Folder / RemoteConfigService::CacheName);
    fetch();
    EXPECT_TRUE(Logged("AdManager: remote configuration fetch completed, origin Default"));
    EXPECT_EQ(Manager->WaterfallInterstitial, (std::vector<std::string>{"IronSource"}));
}

// A link planted at the kept copy's name points at a file of the player's outside the folder.
TEST_F(AdManagerTest, TheKeptCopyIsWrittenThroughNoLinkPlantedAtItsName) {
    const UniqueTempFolder outside("velmora-outside");
    const std::filesystem::path victim = outside / "victim.txt";
    const std::string kept = "the player's own file\n";
    std::ofstream(victim, std::ios::binary) << kept;
    const std::filesystem::path cache = Folder / RemoteConfigService::CacheName;
    std::filesystem::create_symlink(victim, cache);
    const std::string remote = R"({"AdManager.Waterfall.Interstitial": "AdMob"})";
    WriteRemote(remote);
    Manager->HandleFetchCompleted();
    AdManager::FetchConfigs();
    Run(1.5);
    ASSERT_TRUE(Logged("AdManager: remote configuration fetch completed, origin Remote"));
    EXPECT_EQ(ReadWhole(victim), kept);
    ASSERT_FALSE(std::filesystem::is_symlink(cache));
    EXPECT_EQ(nlohmann::json::parse(ReadWhole(cache)), nlohmann::json::parse(remote));
}

TEST_F(AdManagerTest, AFailedStepWarnsLeavesFetchedUnsetAndIsNotRetried) {
    Manager->HandleFetchCompleted();
    WriteRemote(R"({"AdManager.Waterfall.Interstitial": "AdMob"})");
    struct Row {
        const char* initError;
        const char* signInError;
    };
    const Row rows[] = {{"services are offline", ""}, {"", "sign-in refused"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.initError);
        RemoteConfigService::Reset();
        Manager->HandleFetchCompleted();
        RemoteConfigService::SetSettings({1.0, row.initError, row.signInError, size_t{1} << 20});
        ClearLines();
        AdManager::FetchConfigs();
        Run(3);
        EXPECT_TRUE(Logged(std::string("Warning: ") + row.initError + row.signInError));
        EXPECT_FALSE(AdManager::Fetched());
        EXPECT_TRUE(Manager->WaterfallInterstitial.empty());
    }
    // Once issued, later calls in the process ask nothing.
    RemoteConfigService::Reset();
    Manager->HandleFetchCompleted();
    AdManager::FetchConfigs();
    Run(1.5);
    EXPECT_TRUE(AdManager::Fetched());
    WriteRemote(R"({"AdManager.Waterfall.Interstitial": "YandexAds"})");
    AdManager::FetchConfigs();
    Run(2);
    EXPECT_EQ(Manager->WaterfallInterstitial, (std::vector<std::string>{"AdMob"}));
}

}  // namespace
}  // namespace velmora::testing
