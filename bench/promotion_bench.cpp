// The promotion list reader on the largest list the game takes (1 MiB, some 5000 entries) and
// an icon's PNG round trip, both on the frame loop when a download comes back.
#include <benchmark/benchmark.h>

#include "game/services/AdShare.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Picture.hpp"

namespace velmora {
namespace {

std::string FullList() {
    std::string list = "[";
    for (int i = 0; list.size() < 1048576 - 300; ++i)
        list += (i ? "," : "") + std::string("{\"Text\": \"Game number ") + std::to_string(i) +
                "\", \"GooglePlay\": \"https://store.example/apps/game" + std::to_string(i) +
                "\", \"AppStore\": \"https://store.example/ios/game" + std::to_string(i) +
                "\", \"Icon\": \"https://cdn.example/icons/game" + std::to_string(i) + ".png\"}";
    return list + "]";
}

void BM_ReadFullList(benchmark::State& state) {
    DebugLog::SetEcho(false);
    const std::string list = FullList();
    for (auto _ : state) benchmark::DoNotOptimize(AdShare::ReadList(list));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ReadFullList)->Unit(benchmark::kMillisecond);

void BM_IconRoundTrip(benchmark::State& state) {
    Picture icon{128, 128, {}};
    for (int i = 0; i < 128 * 128; ++i)
        icon.Rgba.insert(icon.Rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 7), 90, 255});
    const std::vector<uint8_t> png = icon.EncodePng();
    for (auto _ : state) {
        auto decoded = Picture::DecodePng(png);
        benchmark::DoNotOptimize(decoded->EncodePng());
    }
}
BENCHMARK(BM_IconRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
