#include "app/Screenshot.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/GameSession.hpp"
#include "platform/AssetsFolder.hpp"
#include "platform/Audio.hpp"
#include "platform/Clock.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/scene/Dispatch.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/sdl/SdlPicture.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/SystemServices.hpp"

namespace velmora {

namespace {

constexpr double FrameSeconds = 1.0 / 30;

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "velmora: %s\n", message.c_str());
    return status;
}

}  // namespace

int Screenshot::Run() {
    // Stays empty when the caller named a folder, so only a folder made here is ever removed.
    std::filesystem::path fresh;
    if (_options.DataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-screenshot-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so pattern is the real path
        // afterwards.
        if (!mkdtemp(pattern.data())) return Fail(1, "cannot make a temporary data folder in " + pattern);
        fresh = pattern;
        _options.DataDir = pattern;
    }
    // The session lives inside Take, so it is gone before its folder is deleted.
    const int status = Take();
    if (!fresh.empty()) {
        std::error_code error;
        std::filesystem::remove_all(fresh, error);
    }
    return status;
}

int Screenshot::Take() {
    DataFolder::SetOverride(_options.DataDir);
    if (_options.Language) GameSession::SetSystemLanguage(*_options.Language);
    std::unique_ptr<FakeClock> clock;
    if (_options.Clock) clock = std::make_unique<FakeClock>(*_options.Clock, _options.UtcOffset);
    RecordingUrlOpener opener;  // nothing a picture does opens an address
    SystemServices::SetUrlOpener(&opener);
    struct Restore {
        ~Restore() { SystemServices::SetUrlOpener(nullptr); }
    } restore;

    SessionOptions options;
    auto audio = std::make_unique<NullAudio>();
    NullAudio& silence = *audio;
    options.Audio = std::move(audio);
    options.Clock = clock.get();
    GameSession session(std::move(options));
    try {
        session.Start(_options.Scene.empty() ? GameSession::DefaultSceneFile() : std::filesystem::path(_options.Scene),
                      _options.Width, _options.Height);
    } catch (const std::exception& e) {
        return Fail(1, std::string("the scene does not load: ") + e.what());
    }
    Scene& scene = session.GetScene();
    const DateTime base = _options.Clock.value_or(DateTime());
    double elapsed = 0;
    auto run = [&](double seconds) {
        const auto frames = static_cast<long long>(std::floor(seconds / FrameSeconds + 1e-9));
        const double rest = seconds - static_cast<double>(frames) * FrameSeconds;
        for (long long i = 0; i <= frames; ++i) {
            const double dt = i < frames ? FrameSeconds : rest;
            if (dt <= 1e-9 || scene.QuitRequested()) continue;
            elapsed += dt;
            if (clock) clock->SetUtc(base + TimeSpan(std::llround(elapsed * TimeSpan::TicksPerSecond)));
            silence.Advance(dt);
            scene.Frame(dt);
        }
    };
    run(_options.After);
    if (_options.Page >= 0) {
        Component* engine = session.Find("Engine");
        const std::string method = "ShowPage" + std::to_string(_options.Page);
        if (!engine || !HasMethod(*engine, method)) return Fail(2, "the game has no page " + std::to_string(_options.Page));
        SendMessage(*engine, method);
        run(SlideSeconds);
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, _options.Width, _options.Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return Fail(1, std::string("no picture of that size: ") + SDL_GetError());
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    int status = 0;
    if (!software) {
        status = Fail(1, std::string("no software renderer: ") + SDL_GetError());
    } else {
        {
            SdlRenderer renderer(software, AssetsFolder::Path() / "sprites");
            renderer.Collect(scene);
            renderer.Draw();
            SDL_RenderFlush(software);
            std::string error;
            if (!SdlPicture::SavePng(surface, _options.File, error)) status = Fail(1, "cannot write " + _options.File + ": " + error);
        }
        SDL_DestroyRenderer(software);
    }
    SDL_FreeSurface(surface);
    return status;
}

}  // namespace velmora
