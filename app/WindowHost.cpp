#include "app/WindowHost.hpp"

#include <SDL.h>
#include <malloc.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "app/GameSession.hpp"
#include "platform/AssetsFolder.hpp"
#include "platform/scene/Application.hpp"
#include "platform/Audio.hpp"
#include "platform/sdl/SdlAudio.hpp"
#include "platform/Clipboard.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/notifications/DbusNotificationDisplay.hpp"
#include "platform/notifications/DesktopNotifications.hpp"
#include "platform/Preferences.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/sdl/SdlInput.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/SdlVideoStart.hpp"
#include "platform/sdl/SdlWindowSize.hpp"
#include "platform/sdl/WindowIdentity.hpp"
#include "platform/SystemServices.hpp"
#include "platform/notifications/SystemdUserTimers.hpp"

namespace velmora {

namespace {

// A terminating signal asks the window to close, as its close button does (save and quit).
volatile sig_atomic_t g_endSignal = 0;

void OnEndSignal(int signal) { g_endSignal = signal; }

// SIGINT and SIGTERM (which SDL alone would answer) and SIGHUP, which a desktop session sends
// as it ends, often right after SIGTERM: any of them, any number of times, is one close.
void CatchEndSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Taken while the program's statics start, before main: the reference of start-up times.
const auto g_programStart = std::chrono::steady_clock::now();

int Refuse(const std::string& message) {
    std::fprintf(stderr, "velmora: %s\n", message.c_str());
    return 1;
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void ReportFirstFrame() {
    const double sinceStart = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_programStart).count();
    const double unixMs =
        std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "velmora: first frame presented at %.3f ms unix time, %.1f ms after the program started\n", unixMs,
                 sinceStart);
}

}  // namespace

int WindowHost::Run() {
    // Without a display SDL would fall back to an invisible off-screen window and the game
    // would run unseen; an explicit SDL_VIDEODRIVER (dummy in tests) is the caller's choice.
    const bool driverChosen = Set("SDL_VIDEODRIVER");
    if (!driverChosen && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
        return Refuse("no display to open the window on (DISPLAY is not set). Start it from a desktop session or "
                      "under xvfb-run, or take a picture without a display: velmora --screenshot FILE.png");
    // The software renderer's stretch buffers (a screen's worth while the screen fades in) and
    // the large pictures always get memory of their own, handed back when freed: with malloc's
    // sliding threshold they would come from the heap and leave it megabytes larger for good.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // One source of touches each (see SdlInput): SDL makes no copies of either kind.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A few sprites and texts, drawn only when they change: SDL's own software renderer does
    // it in a few milliseconds on any display and spares loading a GL driver at start (a
    // software GL such as Mesa's takes a tenth of a second to load). SDL_RENDER_DRIVER and
    // SDL_FRAMEBUFFER_ACCELERATION in the environment still choose otherwise.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    CatchEndSignals();
    // What uses SDL goes before SDL_Quit, which comes last.
    struct SdlQuit {
        ~SdlQuit() { SDL_Quit(); }
    } sdlQuit;
    // Before SDL's video thread starts: it reads the environment, which setenv may move.
    WindowIdentity::ChooseClass();
    if (!_options.DataDir.empty()) DataFolder::SetOverride(_options.DataDir);
    if (_options.Language) GameSession::SetSystemLanguage(*_options.Language);
    // The game asks the system's language while it loads, as SDL's video starts.
    const SystemServices::HeldLanguage language;
    // SDL's video starts on a thread of its own (it mostly waits on the display server) while
    // the game loads its preferences, texts and scene here.
    SdlVideoStart video;

    // Reminders: shown by the game while it runs, handed to the service manager at quit.
    DbusNotificationDisplay notificationDisplay;
    SystemdUserTimers userTimers;
    SessionOptions options;
    options.NotificationDisplay = &notificationDisplay;
    options.UserTimers = &userTimers;
    options.ShowCommand = DesktopNotifications::OwnShowCommand();
    // Opening the sound device takes a tenth of a second where there is none (ALSA looks for
    // one); the game starts silent and gets its sound once the first frame is up.
    GameSession session(std::move(options));
    // The window and its renderer go after what draws with them (declared first, destroyed last).
    struct Screen {
        SDL_Window* Window = nullptr;
        SDL_Renderer* Renderer = nullptr;
        ~Screen() {
            if (Renderer) SDL_DestroyRenderer(Renderer);
            if (Window) SDL_DestroyWindow(Window);
        }
    } screen;
    // The first screen's pictures are decoded while the scene wakes, SDL's video starts and the
    // window opens: what the loaded scene shows at the size asked (what a window given another
    // size, or the woken scene, shows besides is decoded at its first draw).
    SdlRenderer renderer(nullptr, AssetsFolder::Path() / "sprites");
    // The scene is made for the size the window is asked for; the size it really gets (a
    // desktop may give it another) comes as a resize once it exists.
    try {
        session.Load(_options.Scene.empty() ? GameSession::DefaultSceneFile() : std::filesystem::path(_options.Scene),
                     _options.Width, _options.Height);
        renderer.DecodeAhead(session.GetScene());
        session.Wake();
    } catch (const std::exception& e) {
        return Refuse(std::string("the scene does not load: ") + e.what());
    }
    Scene& scene = session.GetScene();
    DesktopNotifications& notifications = *session.Notifications();
    std::string videoError;
    if (!video.Wait(videoError)) return Refuse("cannot open a window: " + videoError);

    // The save's export and import use the system clipboard while SDL's video runs.
    SdlClipboard clipboard;
    SetCurrentClipboard(&clipboard);
    struct ClipboardReset {
        ~ClipboardReset() { SetCurrentClipboard(nullptr); }
    } clipboardReset;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return Refuse(std::string("no display to open the window on (SDL found only the \"") + driver + "\" video driver)");

    screen.Window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.Width, _options.Height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    SDL_Window* window = screen.Window;
    if (!window) return Refuse(std::string("cannot open a window: ") + SDL_GetError());
    WindowIdentity::SetIcon(window, WindowIdentity::IconFile());
    SDL_SetWindowMinimumSize(window, 200, 300);
    screen.Renderer = SDL_CreateRenderer(window, -1, 0);
    if (!screen.Renderer) screen.Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Renderer* sdlRenderer = screen.Renderer;
    if (!sdlRenderer) return Refuse(std::string("cannot draw in the window: ") + SDL_GetError());
    // The screen is laid out for the size the window really has (SdlWindowSize), in the
    // renderer's pixels; until SDL's drawing surface has caught up with it, nothing is drawn.
    SdlWindowSize realSize(window);
    int outputW = 0, outputH = 0;
    auto screenSize = [&](int& w, int& h, float& scaleX, float& scaleY) {
        int windowW = 0, windowH = 0;
        SDL_GetWindowSize(window, &windowW, &windowH);
        if (SDL_GetRendererOutputSize(sdlRenderer, &outputW, &outputH) != 0 || outputW <= 0 || outputH <= 0) {
            outputW = windowW;
            outputH = windowH;
        }
        scaleX = windowW > 0 ? static_cast<float>(outputW) / static_cast<float>(windowW) : 1;
        scaleY = windowH > 0 ? static_cast<float>(outputH) / static_cast<float>(windowH) : 1;
        w = static_cast<int>(std::lround(static_cast<float>(realSize.Width()) * scaleX));
        h = static_cast<int>(std::lround(static_cast<float>(realSize.Height()) * scaleY));
    };
    int width = 0, height = 0;
    float scaleX = 1, scaleY = 1;
    screenSize(width, height, scaleX, scaleY);
    session.Resize(width, height);

    renderer.SetTarget(sdlRenderer);
    // SDL's software renderer draws into the window's own surface, which keeps its pixels:
    // a timer's tick redraws only around it. Other renderers' buffers do not keep them.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdlRenderer, &info) == 0 && info.name != nullptr && std::strcmp(info.name, "software") == 0)
        renderer.SetPartialRedraw(true);
    SdlInput input(scene);
    input.SetPixelScale(scaleX, scaleY);
    // Full screen is the player's choice (F11), kept in the preferences; until one is
    // made, the game's own request stands.
    bool fullScreen = !_options.SizeGiven && CurrentPreferences().GetInt(FullScreenPreference, scene.FullScreen ? 1 : 0) != 0;
    auto applyFullScreen = [&] {
        if (SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            std::fprintf(stderr, "velmora: full screen cannot be %s: %s\n", fullScreen ? "entered" : "left", SDL_GetError());
    };
    if (fullScreen) applyFullScreen();
    // Shown once its size is settled: a window that goes full screen after it appeared
    // waits for the desktop to redo it.
    SDL_ShowWindow(window);
    const char* firstFrame = std::getenv("VELMORA_FIRST_FRAME");
    bool presented = false, stop = false;
    SdlAudio* sound = nullptr;  // the session's, once the first frame is up
    auto pump = [&] {
        if (sound) sound->RestWhenSilent();
        SDL_Event event;
        bool resized = false;
        while (SDL_PollEvent(&event)) {
            input.Handle(event);
            resized = realSize.Handle(event) || resized;
        }
        if (g_endSignal != 0) {
            SDL_Event close{};
            close.type = SDL_QUIT;
            close.common.timestamp = SDL_GetTicks();
            input.Handle(close);
        }
        notifications.ShowDue();  // also while minimised or without focus
        if (input.TakeFullScreenToggle()) {
            fullScreen = !fullScreen;
            CurrentPreferences().SetInt(FullScreenPreference, fullScreen ? 1 : 0);
            CurrentPreferences().Flush();
            applyFullScreen();
        }
        // A full-screen request the desktop refuses, or that no window manager is there to
        // grant, changes only SDL's idea of the size (its surface): the layout keeps the real one.
        if (input.TakeResized() || resized) {
            screenSize(width, height, scaleX, scaleY);
            input.SetPixelScale(scaleX, scaleY);
            session.Resize(width, height);
            renderer.Invalidate();
        }
        if (input.TakeExposed()) renderer.Invalidate();
        return !stop && !input.ShouldQuit(SDL_GetTicks64());
    };
    auto render = [&] {
        if (width > outputW || height > outputH) return;  // SDL's surface is still the smaller one
        if (!renderer.Collect(scene)) return;
        renderer.Draw();
        SDL_RenderPresent(sdlRenderer);
        if (presented) return;
        presented = true;
        if (firstFrame) {
            ReportFirstFrame();
            stop = std::strcmp(firstFrame, "exit") == 0;
        }
        if (stop) return;
        auto audio = std::make_unique<SdlAudio>();
        sound = audio.get();
        session.ReplaceAudio(std::move(audio));
    };
    Application(scene).Run(pump, render);
    // The player has asked to go: the window goes now, and the hand-over of the reminders to
    // the service manager (seconds where its bus is slow) happens out of sight.
    SDL_HideWindow(screen.Window);
    SDL_PumpEvents();
    notifications.HandOver();
    return 0;
}

}  // namespace velmora
