// The sound device's callback (one 1024-frame buffer, 46 ms of sound) with nothing playing and
// with a full load, and the hymn read and held in the device's format.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/AudioClipFile.hpp"
#include "platform/sdl/AudioMixer.hpp"

namespace velmora {
namespace {

SDL_AudioSpec Device() {
    SDL_AudioSpec device{};
    device.freq = 22050;
    device.format = AUDIO_S16SYS;
    device.channels = 1;
    return device;
}

std::optional<AudioMixer::Sound> GameClip(const AudioMixer& mixer, const char* name) {
    const auto path = AudioClipFile::Find(AudioClipFile::DefaultAssetsDir(), name);
    std::string error;
    return path ? mixer.Load(SDL_RWFromFile(path->c_str(), "rb"), error) : std::nullopt;
}

void BM_MixBuffer(benchmark::State& state) {
    AudioMixer mixer(Device());
    const auto hymn = GameClip(mixer, "Audio/Hymn");
    const auto buy = GameClip(mixer, "Audio/Buy");
    if (!hymn || !buy) return state.SkipWithError("no game clips");
    std::vector<Uint8> buffer(2048);
    const bool loaded = state.range(0) != 0;
    if (loaded) mixer.PlayMusic(*hymn, true);
    for (auto _ : state) {
        // A full load: four effects over the hymn, started again as they end.
        while (loaded && mixer.EffectsPlaying() < 4) mixer.PlayEffect(*buy, 0.5f);
        mixer.Mix(buffer.data(), static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_MixBuffer)->Arg(0)->Arg(1)->ArgName("loaded")->Unit(benchmark::kMicrosecond);

void BM_LoadHymn(benchmark::State& state) {
    AudioMixer mixer(Device());
    size_t bytes = 0;
    for (auto _ : state) {
        const auto hymn = GameClip(mixer, "Audio/Hymn");
        if (!hymn) return state.SkipWithError("no hymn");
        bytes = hymn->Bytes.size();
    }
    state.counters["held_MB"] = static_cast<double>(bytes) / (1024 * 1024);
}
BENCHMARK(BM_LoadHymn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
