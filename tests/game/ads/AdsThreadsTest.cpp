// Where the SDK threads meet the frame loop, for ThreadSanitizer (`make tsan-test` runs this
// suite with the executor's and the adapters'): many threads queueing while frames drain, and the
// simulated networks delivering loads and rewards from their threads, with no waiting, while the
// frame loop asks them what is ready and shows what is.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "game/ads/AdapterAdMob.hpp"
#include "game/ads/AdapterIronSource.hpp"
#include "game/ads/AdapterUnityAds.hpp"
#include "game/ads/AdapterYandexAds.hpp"
#include "game/ads/ThreadSaveExecutor.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "tests/game/ads/AdsFixture.hpp"

namespace velmora::testing {
namespace {

using AdsThreadsTest = AdsFixture;

TEST_F(AdsThreadsTest, EightThreadsQueueAHundredThousandTasksEachWhileFramesDrainAndEachRunsOnceInOrder) {
    constexpr int Threads = 8;
    constexpr int PerThread = 100000;
    NewScene();
    World->CreateObject("ThreadSaveExecutor").AddComponent<ThreadSaveExecutor>();
    // Written by the tasks only, so only on the frame loop.
    std::array<int, Threads> next{};
    int outOfOrder = 0;
    int ran = 0;
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < Threads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                ThreadSaveExecutor::Execute([&, t, i] {
                    if (next[t] != i) ++outOfOrder;
                    next[t] = i + 1;
                    ++ran;
                });
            ++done;
        });
    int frames = 0;
    while (done < Threads || ThreadSaveExecutor::Pending() > 0) {
        World->Frame(Frame);
        ++frames;
    }
    for (auto& p : producers) p.join();
    World->Frame(Frame);
    EXPECT_EQ(ran, Threads * PerThread);
    EXPECT_EQ(outOfOrder, 0);
    for (int t = 0; t < Threads; ++t) EXPECT_EQ(next[t], PerThread);
    EXPECT_GT(frames, 0);
}

TEST_F(AdsThreadsTest, NetworksDeliverRewardsFromTheirThreadsWhileTheFrameLoopAsksWhatIsReady) {
    for (const auto& name : SimulatedNetwork::Names())
        SimulatedNetwork::SetSettings(name, {.InitDelay = 0.05, .LoadDelay = 0.05, .InterstitialSeconds = 0, .RewardedSeconds = 0});
    Load(R"({"objects": [
      {"name": "ThreadSaveExecutor", "components": [{"type": "ThreadSaveExecutor"}]},
      {"name": "AdMob", "components": [{"type": "AdapterAdMob", "AndroidPlacements": {"Interstitial": "i", "Rewarded": "r", "Banner": "b"}}]},
      {"name": "IronSource", "components": [{"type": "AdapterIronSource", "AndroidKey": "k"}]},
      {"name": "UnityAds", "components": [{"type": "AdapterUnityAds", "AndroidKey": "k", "AndroidPlacements": {"Interstitial": "Interstitial_A", "Rewarded": "Rewarded_A", "Banner": "Banner_A"}}]},
      {"name": "YandexAds", "components": [{"type": "AdapterYandexAds", "AndroidPlacements": {"Interstitial": "i", "Rewarded": "r", "Banner": "b"}}]}]})");
    std::vector<AdAdapter*> networks = {&Get<AdapterAdMob>("AdMob"), &Get<AdapterIronSource>("IronSource"),
                                        &Get<AdapterUnityAds>("UnityAds"), &Get<AdapterYandexAds>("YandexAds")};
    for (AdAdapter* a : networks) a->Initialize();

    // The SDK clock runs on by itself: nothing waits for the SDK threads.
    std::atomic<bool> stop{false};
    std::thread clock([&] {
        double t = 0;
        while (!stop) {
            t += 0.01;
            SdkThread::AdvanceClock(t);
            std::this_thread::yield();
        }
    });
    int shows = 0, paid = 0, ready = 0;
    // Until fifty videos have paid (a generous limit in case the machine is slow).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (paid < 50 && std::chrono::steady_clock::now() < deadline) {
        for (AdAdapter* a : networks) {
            ready += a->IsReadyInterstitial() + a->IsReadyBanner();
            if (!AdDisplay::Instance().Showing() && a->IsReadyRewarded()) {
                a->ShowRewarded([&](const std::string&, const std::string&, float) { ++paid; });
                ++shows;
            }
        }
        if (AdDisplay::Instance().Showing() && AdDisplay::Instance().Ended()) AdDisplay::Instance().Close();
        World->Frame(Frame);
        std::this_thread::yield();
    }
    stop = true;
    clock.join();
    World.reset();
    EXPECT_GE(paid, 50);
    EXPECT_LE(paid, shows);  // one showing pays at most once
    EXPECT_GT(ready, 0);
}

}  // namespace
}  // namespace velmora::testing
