// The profile store on the game's hot paths: every Get decodes and parses, every Set formats and
// encodes; a save encodes all 98 keys, a load parses them all.
#include <benchmark/benchmark.h>

#include "game/state/Profile.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {
namespace {

// A value per key of the kind the game keeps: levels, big money amounts, flags, timestamps.
Profile::Entries FullProfile() {
    Profile::Entries entries;
    int i = 0;
    for (Data key : AllData()) {
        std::string value;
        switch (i++ % 4) {
            case 0: value = std::to_string(i * 7); break;
            case 1: value = "123456789012345.5" + std::to_string(i % 10); break;
            case 2: value = "1"; break;
            default: value = std::to_string(63839664000LL + i); break;
        }
        entries[key] = value;
    }
    return entries;
}

void BM_ProfileGet(benchmark::State& state) {
    Profile::SetProfileData(FullProfile());
    for (auto _ : state) benchmark::DoNotOptimize(Profile::Get(Data::Деньги));
}
BENCHMARK(BM_ProfileGet);

void BM_ProfileSet(benchmark::State& state) {
    Profile::SetProfileData(FullProfile());
    const Decimal value = Decimal::Parse("123456789012345.55");
    for (auto _ : state) Profile::Set(Data::Деньги, value);
}
BENCHMARK(BM_ProfileSet);

void BM_ProfileInc(benchmark::State& state) {
    Profile::SetProfileData(FullProfile());
    const Decimal value = Decimal::Parse("1.25");
    for (auto _ : state) Profile::Inc(Data::Деньги, value);
}
BENCHMARK(BM_ProfileInc);

void BM_EncodeProfile(benchmark::State& state) {
    Profile::SetProfileData(FullProfile());
    for (auto _ : state) benchmark::DoNotOptimize(Profile::EncodeProfile());
}
BENCHMARK(BM_EncodeProfile)->Unit(benchmark::kMicrosecond);

void BM_SetProfileData(benchmark::State& state) {
    const Profile::Entries entries = FullProfile();
    for (auto _ : state) Profile::SetProfileData(entries);
}
BENCHMARK(BM_SetProfileData)->Unit(benchmark::kMicrosecond);

void BM_DecryptFullProfile(benchmark::State& state) {
    Profile::SetProfileData(FullProfile());
    const std::string stored = Profile::EncodeProfile();
    for (auto _ : state) benchmark::DoNotOptimize(Profile::Decrypt(stored));
}
BENCHMARK(BM_DecryptFullProfile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
