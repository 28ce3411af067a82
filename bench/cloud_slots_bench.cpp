// The cloud folder on the player's paths: a save writes one copy (flushed to the disk), the
// picker lists every slot of the folder from the metadata.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// The peak resident memory of the process so far.
long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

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

// A full cloud folder: 400 slots of 1 MiB each. Opening the picker lists them from their
// metadata; the counter is how far the peak memory of the process grew while it did.
void BM_PickerList400Slots1MiB(benchmark::State& state) {
    Folder folder;
    const size_t size = CloudSlots::DefaultSizeLimit;
    SlotCopy copy;
    copy.Machine = "aaaaaaaaaaaaaaaa";
    copy.Description = "Saved game";
    copy.Bytes.assign(size, 'Q');
    for (int i = 0; i < 400; ++i) {
        copy.Name = "Slot" + std::to_string(i);
        copy.PlayedSeconds = i;
        copy.Modified = DateTime(2026, 1, 1).AddSeconds(i);
        copy.Lineage = {{copy.Machine, 0}};
        fs::create_directories(folder.Path / copy.Name);
        std::ofstream(folder.Path / copy.Name / (copy.Machine + ".slot"), std::ios::binary) << CloudSlots::Encode(copy);
    }
    copy.Bytes = {};
    const CloudSlots slots(folder.Path, "bbbbbbbbbbbbbbbb");
    const long before = PeakKiB();
    size_t listed = 0;
    for (auto _ : state) {
        const auto list = slots.List();
        listed = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    if (listed != 400) state.SkipWithError("the picker did not list every slot");
    state.counters["slots"] = static_cast<double>(listed);
    state.counters["peak_growth_MiB"] = static_cast<double>(PeakKiB() - before) / 1024.0;
}
BENCHMARK(BM_PickerList400Slots1MiB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
