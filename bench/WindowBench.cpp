// The window front end: start to the first presented frame and a 20 s idle at 30 frames a
// second (CPU of one core, resident memory), both on the game program in a window (skipped
// without a display: run under xvfb-run), and the drawing of a frame with every figure of the
// header and the cards at the decimal maximum (software renderer, 450 x 900).
// Targets: start <= 50 ms, idle <= 0.5 % of a core, resident <= 30 MB.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/GameComponents.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/LocalizationTable.hpp"
#include "platform/storage/MemoryPreferences.hpp"
#include "platform/Preferences.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/sdl/SdlRenderer.hpp"

extern char** environ;

namespace {

using namespace velmora;
namespace fs = std::filesystem;

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

fs::path FreshFolder() {
    std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

// The game program in a window of 450 x 900 with its own data folder; `firstFrame` "exit"
// ends it at its first frame. Standard error goes to `errFile`.
pid_t Launch(const fs::path& data, const fs::path& errFile, bool exitAtFirstFrame) {
    std::string binary = VELMORA_BINARY, dataDir = data.string();
    const char* argv[] = {binary.c_str(), "--data-dir", dataDir.c_str(), "--size", "450x900", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (exitAtFirstFrame) setenv("VELMORA_FIRST_FRAME", "exit", 1);
    else unsetenv("VELMORA_FIRST_FRAME");
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("VELMORA_FIRST_FRAME");
    return pid;
}

double UnixMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The time is the game's own, from its static start (median_ms: the median of the starts); the
// counter from_spawn_ms (a median too) also counts what comes before, the exec and the dynamic
// loading of its libraries: from just before the spawn to the unix time the game prints with
// its first frame.
void MeasureStarts(benchmark::State& state) {
    const fs::path data = FreshFolder(), err = data / "stderr.txt";
    // The very first start also creates the preferences database (a synced write); the starts
    // measured are the player's usual ones.
    if (const pid_t first = Launch(data, err, true); first > 0) waitpid(first, nullptr, 0);
    std::vector<double> fromStart, fromSpawn;
    for (auto _ : state) {
        const double spawned = UnixMilliseconds();
        const pid_t pid = Launch(data, err, true);
        if (pid < 0) return state.SkipWithError("velmora does not start");
        int status = 0;
        waitpid(pid, &status, 0);
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        // "... presented at T ms unix time, N ms after the program started"
        const std::string s = text.str();
        const size_t at = s.find(" ms after the program started");
        const size_t from = s.rfind(", ", at);
        const size_t presented = s.find(" presented at "), unix = s.find(" ms unix time");
        if (at == std::string::npos || from == std::string::npos || presented == std::string::npos || unix == std::string::npos)
            return state.SkipWithError(("no first frame: " + s).c_str());
        fromStart.push_back(std::stod(s.substr(from + 2, at - from - 2)));
        state.SetIterationTime(fromStart.back() / 1000.0);
        fromSpawn.push_back(std::stod(s.substr(presented + 14, unix - presented - 14)) - spawned);
    }
    for (auto* times : {&fromStart, &fromSpawn}) std::sort(times->begin(), times->end());
    if (!fromStart.empty()) state.counters["median_ms"] = fromStart[fromStart.size() / 2];
    if (!fromSpawn.empty()) state.counters["from_spawn_ms"] = fromSpawn[fromSpawn.size() / 2];
    fs::remove_all(data);
}

void BM_StartToFirstFrame(benchmark::State& state) {
    if (!HasDisplay()) return state.SkipWithError("no display (run under xvfb-run)");
    MeasureStarts(state);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The same starts with another client on the display all along, as a desktop always has (its
// window manager, its panel): a bare X server left with no client resets itself, and a game
// started just after the last one quit waits for that reset in its first round trips.
void BM_StartToFirstFrameBesideAnotherClient(benchmark::State& state) {
    if (!HasDisplay()) return state.SkipWithError("no display (run under xvfb-run)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
    MeasureStarts(state);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_StartToFirstFrameBesideAnotherClient)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

long long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

// The kernel's exact run time of every thread of the process so far, in nanoseconds (the first
// field of each thread's schedstat): the ticks above are sampled at 10 ms and miss or overcount
// the short wake-ups of an idle frame.
long long RunNanoseconds(pid_t pid) {
    long long total = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        long long ns = 0;
        if (in >> ns) total += ns;
    }
    return total;
}

double ResidentMegabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_IdleInAWindowFor20Seconds(benchmark::State& state) {
    if (!HasDisplay()) return state.SkipWithError("no display (run under xvfb-run)");
    const fs::path data = FreshFolder(), err = data / "stderr.txt";
    double cpu = 0, cpuByTicks = 0, resident = 0;
    for (auto _ : state) {
        const pid_t pid = Launch(data, err, false);
        if (pid < 0) return state.SkipWithError("velmora does not start");
        std::this_thread::sleep_for(std::chrono::seconds(3));  // start, fade-in, sound device
        const long long ticks0 = CpuTicks(pid), ns0 = RunNanoseconds(pid);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            resident = std::max(resident, ResidentMegabytes(pid));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu = 100.0 * static_cast<double>(RunNanoseconds(pid) - ns0) / 1e9 / seconds;
        cpuByTicks = 100.0 * static_cast<double>(CpuTicks(pid) - ticks0) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_percent_of_a_core"] = cpu;
    state.counters["cpu_percent_by_ticks"] = cpuByTicks;
    state.counters["resident_MB"] = resident;
    fs::remove_all(data);
}
BENCHMARK(BM_IdleInAWindowFor20Seconds)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The game's scene at 450 x 900 with every money figure at the decimal maximum.
class MaximumScreen {
public:
    MaximumScreen() {
        DebugLog::SetEcho(false);
        SetCurrentPreferences(&_preferences);
        _table.LoadFolder(fs::path(VELMORA_ASSETS_DIR) / "localization");
        SetCurrentLocalization(&_table);
        RegisterGameComponents(ComponentRegistry::Instance());
        Scene::SetCurrent(&_scene);
        _scene.SetScreenSize(450, 900);
        SceneLoader::Load(_scene, fs::path(VELMORA_ASSETS_DIR) / "scene.json");
        _scene.AwakeAll();
        _scene.Frame(1.0 / 30);
        const Decimal later(TimeHelper::TimeSecondsUtc() + 3600);
        for (Data d : {Data::Деньги, Data::Украдено, Data::Откачено}) Profile::Set(d, Decimal::MaxValue);
        Profile::Set(Data::Mask, later);
        Profile::Set(Data::Boost, later);
        Engine::CachedThiefValue = Decimal::MaxValue;
        Engine::CachedRollbackValue = Decimal::MaxValue;
        _scene.FindObjectOfType<Engine>()->UpdateState();
        _surface = SDL_CreateRGBSurfaceWithFormat(0, 450, 900, 32, SDL_PIXELFORMAT_ARGB8888);
        _software = SDL_CreateSoftwareRenderer(_surface);
    }
    ~MaximumScreen() {
        SDL_DestroyRenderer(_software);
        SDL_FreeSurface(_surface);
        Scene::SetCurrent(nullptr);
        SetCurrentLocalization(nullptr);
        SetCurrentPreferences(nullptr);
    }
    Scene& Screen() { return _scene; }
    SDL_Renderer* Target() { return _software; }

private:
    MemoryPreferences _preferences;
    LocalizationTable _table;
    Scene _scene;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _software = nullptr;
};

// Drawn again with what the renderer already holds (a frame of play), or from nothing (the
// first frame: fonts opened, every text laid out and rasterised, sprites loaded).
void BM_FrameWithEveryFigureAtTheDecimalMaximum(benchmark::State& state) {
    MaximumScreen screen;
    const bool cold = state.range(0) != 0;
    auto renderer = std::make_unique<SdlRenderer>(screen.Target(), fs::path(VELMORA_ASSETS_DIR) / "sprites");
    for (auto _ : state) {
        if (cold) renderer = std::make_unique<SdlRenderer>(screen.Target(), fs::path(VELMORA_ASSETS_DIR) / "sprites");
        renderer->Invalidate();
        renderer->Collect(screen.Screen());
        renderer->Draw();
        SDL_RenderFlush(screen.Target());
    }
    state.SetLabel(cold ? "first frame" : "again");
}
BENCHMARK(BM_FrameWithEveryFigureAtTheDecimalMaximum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What an idle window does each frame besides sleeping: a frame of the game and the gathering
// of what the screen shows (drawn only when it changed, which it has not).
void BM_IdleFrameOfTheWindow(benchmark::State& state) {
    MaximumScreen screen;
    SdlRenderer renderer(screen.Target(), fs::path(VELMORA_ASSETS_DIR) / "sprites");
    renderer.Collect(screen.Screen());
    renderer.Draw();
    for (auto _ : state) {
        screen.Screen().Frame(1.0 / 30);
        if (renderer.Collect(screen.Screen())) renderer.Draw();
    }
}
BENCHMARK(BM_IdleFrameOfTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
