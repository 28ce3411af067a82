// The system clock's local time, read by the money machine's bar every frame.
#include <benchmark/benchmark.h>

#include "platform/Clock.hpp"

namespace velmora {
namespace {

void BM_SystemClockLocalNow(benchmark::State& state) {
    const SystemClock clock;
    for (auto _ : state) benchmark::DoNotOptimize(clock.LocalNow());
}
BENCHMARK(BM_SystemClockLocalNow);

}  // namespace
}  // namespace velmora
