// The cloud folder on the player's paths: a save writes one copy (flushed to the disk), the
// picker resolves every slot of the folder, an open resolves one slot's copies.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "platform/services/CloudSlots.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A folder of its own, removed at the end of the benchmark.
struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "velmora_bench_slots_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        Path = pattern;
        DebugLog::SetEcho(false);
    }
    ~Folder() { fs::remove_all(Path); }
    fs::path Path;
};

// A profile's encoded text is a few kilobytes; 8 KiB is a well-played one.
const std::vector<uint8_t> Profile(8 * 1024, 'Q');

void BM_SlotWrite(benchmark::State& state) {
    Folder folder;
    CloudSlots slots(folder.Path, "aaaaaaaaaaaaaaaa");
    int64_t played = 0;
    for (auto _ : state) benchmark::DoNotOptimize(slots.Write("VL", Profile, "Saved game", ++played, DateTime(2026, 1, 1)));
}
BENCHMARK(BM_SlotWrite)->Unit(benchmark::kMillisecond);

// Ten slots, each with a copy from two machines: what the picker reads.
void BM_PickerList(benchmark::State& state) {
    Folder folder;
    CloudSlots home(folder.Path, "aaaaaaaaaaaaaaaa"), work(folder.Path, "bbbbbbbbbbbbbbbb");
    for (int i = 0; i < 10; ++i) {
        home.Write("Slot" + std::to_string(i), Profile, "home", 100 + i, DateTime(2026, 1, 1 + i));
        work.Write("Slot" + std::to_string(i), Profile, "work", 200 - i, DateTime(2026, 2, 1 + i));
    }
    for (auto _ : state) benchmark::DoNotOptimize(home.List());
}
BENCHMARK(BM_PickerList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
