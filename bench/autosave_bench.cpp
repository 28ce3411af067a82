// What an autosave costs the frame it runs on: frames of the game's scene on the real
// preferences database (SQLite, WAL, synchronous=FULL) in a temporary folder, with an autosave
// on every frame against none, for a profile of a late game (every project owned); the save's
// sync on the frame loop, and handed to the writer thread as the window does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameComponents.hpp"
#include "game/engine/Engine.hpp"
#include "game/services/GameLog.hpp"
#include "game/state/Profile.hpp"
#include "platform/storage/BackgroundFlushPreferences.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/storage/SqlitePreferences.hpp"

namespace {

using namespace velmora;

// The game's scene on a preferences file of its own; everything undone at the end.
class SavingWorld {
public:
    explicit SavingWorld(bool background) {
        DebugLog::SetEcho(false);
        std::string folder = (std::filesystem::temp_directory_path() / "velmora_autosave_bench_XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("no temporary folder");
        _folder = folder;
        GameLog::SetLogFileForTest(_folder + "/Log.txt");
        _preferences = std::make_unique<SqlitePreferences>(_folder + "/prefs.sqlite3");
        if (background) _flusher = std::make_unique<BackgroundFlushPreferences>(*_preferences);
        SetCurrentPreferences(background ? static_cast<IPreferences*>(_flusher.get()) : _preferences.get());
        // A late game: every project owned, big balances with fractions.
        for (Data key : AllData()) {
            if (key < Data::Split100) Profile::Set(key, 40);
        }
        Profile::Set(Data::Деньги, Decimal::Parse("123456789012345678.25"));
        Profile::Set(Data::Украдено, Decimal::Parse("98765432109876543"));
        Profile::Set(Data::Откачено, Decimal::Parse("55555555555555555"));
        Profile::Save();
        Profile::SetProfileData({});
        RegisterGameComponents(ComponentRegistry::Instance());
        SceneLoader::Load(_scene, std::string(VELMORA_ASSETS_DIR) + "/scene.json");
        Scene::SetCurrent(&_scene);
        _scene.AwakeAll();
        _scene.Frame(1.0 / 30);
    }
    ~SavingWorld() {
        Scene::SetCurrent(nullptr);
        Profile::SetProfileData({});
        Engine::ClearStaticCaches();
        SetCurrentPreferences(nullptr);
        _flusher.reset();
        _preferences.reset();
        GameLog::SetLogFileForTest("");
        std::filesystem::remove_all(_folder);
    }
    Scene& World() { return _scene; }
    Engine& Controller() { return *_scene.FindObjectsOfType<Engine>().front(); }

private:
    std::string _folder;
    std::unique_ptr<SqlitePreferences> _preferences;
    std::unique_ptr<BackgroundFlushPreferences> _flusher;
    Scene _scene;
};

// range(0): 0 = no autosave, 1 = an autosave on every frame synced on the frame loop, 2 = one
// on every frame handed to the writer thread. One frame in 30 s of play (900 frames) saves; the
// writer keeps up when a sync takes less than that.
void BM_GameFrameAutosave(benchmark::State& state) {
    const int64_t mode = state.range(0);
    SavingWorld world(mode == 2);
    world.Controller().AutosaveSeconds = mode != 0 ? 1.0f / 60 : 0;
    for (auto _ : state) {
        world.World().Frame(1.0 / 30);
        if (mode == 2) {
            // Not timed: the writer finishes the sync (one save in 30 s never queues up).
            state.PauseTiming();
            static_cast<BackgroundFlushPreferences&>(CurrentPreferences()).WaitForWrites();
            state.ResumeTiming();
        }
    }
    state.SetLabel(mode == 0 ? "no autosave" : mode == 1 ? "autosave, sync on the frame" : "autosave, sync off the frame");
}
BENCHMARK(BM_GameFrameAutosave)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The save alone: encoding and one committed transaction.
void BM_ProfileSave(benchmark::State& state) {
    SavingWorld world(false);
    for (auto _ : state) Profile::Save();
    state.SetLabel(std::to_string(CurrentPreferences().GetString(Profile::StoredKey)->size()) + " characters");
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);

}  // namespace
