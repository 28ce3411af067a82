// The frame loop's wait for a save while the writer thread commits: 100 saves, one a frame,
// onto a store whose commit takes 200 ms (a slow disk's sync). Each save is what the game does
// in Engine::Save: the profile's text set, the flush handed over, the store's notices taken.
// The time reported is the longest of the 100 waits.
//
//   build/velmora_bench --benchmark_filter=BM_SaveWhileTheWriterCommits
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/storage/BackgroundFlushPreferences.hpp"
#include "platform/storage/MemoryPreferences.hpp"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

class SlowStore final : public MemoryPreferences {
public:
    bool Flush() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return MemoryPreferences::Flush();
    }
};

void BM_SaveWhileTheWriterCommits(benchmark::State& state) {
    constexpr int Saves = 100;
    const std::string profile(6000, 'p');  // about the size of a late game's saved profile
    for (auto _ : state) {
        SlowStore inner;
        Clock::duration longest{}, total{};
        {
            BackgroundFlushPreferences prefs(inner);
            for (int i = 0; i < Saves; ++i) {
                const auto start = Clock::now();
                prefs.SetString("VL", profile + std::to_string(i));
                benchmark::DoNotOptimize(prefs.Flush());
                benchmark::DoNotOptimize(prefs.TakeNotices());
                const auto wait = Clock::now() - start;
                longest = std::max(longest, wait);
                total += wait;
                std::this_thread::sleep_for(std::chrono::microseconds(33333));  // the rest of the frame
            }
        }  // the writer works off the 20 s of commits here, untimed
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
        state.counters["longest_wait_us"] = std::chrono::duration<double, std::micro>(longest).count();
        state.counters["mean_wait_us"] = std::chrono::duration<double, std::micro>(total).count() / Saves;
    }
}
BENCHMARK(BM_SaveWhileTheWriterCommits)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
