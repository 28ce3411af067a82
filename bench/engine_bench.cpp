// The game's rules on the full scene loaded from assets/scene.json, headless: one tap end to end
// (Thief with its status refresh and comment), one kickback tick (the clock check, the credit
// and the status refresh), and one day of game time played with a tap a second (the tick and
// the tap called directly; a frame of the scene itself is measured in SceneFrameBench.cpp).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/GameComponents.hpp"
#include "game/engine/Engine.hpp"
#include "game/engine/TaskScheduler.hpp"
#include "game/state/Profile.hpp"
#include "platform/Audio.hpp"
#include "platform/Clock.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/Localization.hpp"
#include "platform/LocalizationTable.hpp"
#include "platform/storage/MemoryPreferences.hpp"
#include "platform/scene/SceneLoader.hpp"

namespace {

using namespace velmora;

// The game scene with the services a headless run gives it; a player with a few projects, so
// the figures and the project buttons have something to show.
class Game {
public:
    Game() {
        DebugLog::SetEcho(false);
        SetCurrentClock(&Clock);
        SetCurrentPreferences(&Prefs);
        SetCurrentAudio(&Audio);
        Table.LoadFolder(std::filesystem::path(VELMORA_ASSETS_DIR) / "localization");
        SetCurrentLocalization(&Table);
        RegisterGameComponents(ComponentRegistry::Instance());
        Profile::SetProfileData({});
        Engine::ClearStaticCaches();
        for (Data project : {Data::Ремонт_дорог, Data::Митинг_нашистов, Data::Госзакупки, Data::Налоговая_реформа})
            Profile::Set(project, 12);
        Profile::Set(Data::Коррупция, 20);
        Profile::Save();
        Profile::SetProfileData({});
        World = std::make_unique<Scene>();
        Scene::SetCurrent(World.get());
        SceneLoader::Load(*World, std::filesystem::path(VELMORA_ASSETS_DIR) / "scene.json");
        World->AwakeAll();
        World->Frame(1.0 / 30);
        Controller = World->FindObjectOfType<Engine>();
    }
    ~Game() {
        World.reset();
        Scene::SetCurrent(nullptr);
        Profile::SetProfileData({});
        Engine::ClearStaticCaches();
        SetCurrentLocalization(nullptr);
        SetCurrentAudio(nullptr);
        SetCurrentPreferences(nullptr);
        SetCurrentClock(nullptr);
    }

    // Every tap is paid: the captcha count and inflation are put back before a tap is refused.
    void KeepTapsPaid() {
        if (Controller->GetClicks() >= Engine::CaptchaMax) Controller->SetClicks(0);
        if (Profile::Get(Data::Инфляция) >= Decimal(90)) Profile::Set(Data::Инфляция, 0);
    }

    FakeClock Clock{DateTime(2026, 6, 1, 12, 0, 0)};
    MemoryPreferences Prefs;
    NullAudio Audio;
    LocalizationTable Table;
    std::unique_ptr<Scene> World;
    Engine* Controller = nullptr;
};

void BM_Tap(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        game.KeepTapsPaid();
        game.Controller->Thief();
    }
    state.SetLabel(std::to_string(game.World->AllObjects().size()) + " objects");
}
BENCHMARK(BM_Tap)->Unit(benchmark::kMicrosecond);

// The tick as the scheduler runs it; each call schedules its successor, which never comes due
// here, so the scheduler's list is emptied now and then.
void BM_KickbackTick(benchmark::State& state) {
    Game game;
    int64_t ticks = 0;
    for (auto _ : state) {
        game.Controller->Rollback();
        if (++ticks % 1024 == 0) game.Controller->TaskScheduler->Reset();
    }
}
BENCHMARK(BM_KickbackTick)->Unit(benchmark::kMicrosecond);

// 86400 ticks with a tap each, called directly, the clock moving a second each time. The
// scheduler's list, which the direct calls fill, is emptied as in BM_KickbackTick.
void BM_DayOfPlayDirect(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        for (int second = 0; second < 86400; ++second) {
            game.Clock.Advance(TimeSpan::FromSeconds(1));
            game.Controller->Rollback();
            game.KeepTapsPaid();
            game.Controller->Thief();
            if (second % 1024 == 0) game.Controller->TaskScheduler->Reset();
        }
        benchmark::DoNotOptimize(Profile::Get(Data::Деньги));
    }
}
BENCHMARK(BM_DayOfPlayDirect)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
