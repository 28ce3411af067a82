// The cost the ad subsystem adds to the frame loop: queueing tasks for the executor and draining
// them in one frame step, and the ad screen's per-frame wait for the SDK threads when they have
// nothing due (four simulated networks, as in the game).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/ads/ThreadSaveExecutor.hpp"
#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ads/IronSourceSdk.hpp"
#include "platform/ads/MobileAdsSdk.hpp"
#include "platform/ads/SdkThread.hpp"
#include "platform/ads/UnityAdsSdk.hpp"
#include "platform/ads/YandexAdsSdk.hpp"

namespace {

using namespace velmora;

void BM_ExecuteThenDrainInOneFrame(benchmark::State& state) {
    DebugLog::SetEcho(false);
    Scene scene;
    Scene::SetCurrent(&scene);
    scene.CreateObject("ThreadSaveExecutor").AddComponent<ThreadSaveExecutor>();
    const int tasks = static_cast<int>(state.range(0));
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < tasks; ++i) ThreadSaveExecutor::Execute([&ran] { ++ran; });
        scene.Frame(1.0 / 30);
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * tasks);
    Scene::SetCurrent(nullptr);
}
BENCHMARK(BM_ExecuteThenDrainInOneFrame)->Arg(1)->Arg(100)->Arg(10000);

void BM_SettleFourIdleNetworks(benchmark::State& state) {
    admob::MobileAds admob;
    ironsource::IronSource ironSource;
    unityads::Advertisement unity;
    yandex::MobileAds yandex;
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 30;
        SdkThread::AdvanceClock(t);
        SdkThread::SettleAll();
    }
    SdkThread::AdvanceClock(0);
}
BENCHMARK(BM_SettleFourIdleNetworks);

}  // namespace
