#include "app/WindowHost.hpp"

#include <SDL.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "app/GameSession.hpp"
#include "platform/AssetsFolder.hpp"
#include "platform/Application.hpp"
#include "platform/Audio.hpp"
#include "platform/Clipboard.hpp"
#include "platform/DataFolder.hpp"
#include "platform/DbusNotificationDisplay.hpp"
#include "platform/DesktopNotifications.hpp"
#include "platform/Preferences.hpp"
#include "platform/Scene.hpp"
#include "platform/SdlInput.hpp"
#include "platform/SdlRenderer.hpp"
#include "platform/SystemdUserTimers.hpp"

namespace velmora {

namespace {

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

// An environment variable set for the length of one call; the player's own value (or its
// absence) comes back at once, for what the game starts later (a browser, a notification).
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _saved = old;
        setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (_saved) setenv(_name, _saved->c_str(), 1);
        else unsetenv(_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* _name;
    std::optional<std::string> _saved;
};

// Whether a D-Bus session bus can be found the usual ways: its address in the environment, or
// the socket in the user's runtime folder.
bool SessionBusKnown() {
    if (Set("DBUS_SESSION_BUS_ADDRESS")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime != nullptr && *runtime != '\0' && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

bool StartVideo() {
    // The game reads keys, never typed text, yet SDL's video start opens X's input method,
    // which parses the whole Compose table (half a megabyte of text, most of SDL_Init's own
    // time) for text input nobody asks for: it gets an empty table.
    ScopedVariable emptyCompose("XCOMPOSEFILE", "/dev/null");
    // SDL also connects to the session bus (for input methods and the screen saver, neither of
    // which the game uses). Where no bus can be found, libdbus would fork the game to run
    // dbus-launch, which costs the start milliseconds and may leave a bus daemon of its own
    // behind: SDL is told there is none. A desktop's own bus is left as it is.
    std::optional<ScopedVariable> noBus;
    if (!SessionBusKnown()) noBus.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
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
    if (!StartVideo()) return Refuse(std::string("cannot open a window: ") + SDL_GetError());
    struct SdlQuit {
        ~SdlQuit() { SDL_Quit(); }
    } sdlQuit;
    // The save's export and import use the system clipboard while SDL's video runs.
    SdlClipboard clipboard;
    SetCurrentClipboard(&clipboard);
    struct ClipboardReset {
        ~ClipboardReset() { SetCurrentClipboard(nullptr); }
    } clipboardReset;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return Refuse(std::string("no display to open the window on (SDL found only the \"") + driver + "\" video driver)");

    SDL_Window* window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.Width,
                                          _options.Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) return Refuse(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window, 200, 300);
    SDL_Renderer* sdlRenderer = SDL_CreateRenderer(window, -1, 0);
    if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer) {
        SDL_DestroyWindow(window);
        return Refuse(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    auto screenSize = [&](int& w, int& h, float& scaleX, float& scaleY) {
        int windowW = 0, windowH = 0;
        SDL_GetWindowSize(window, &windowW, &windowH);
        if (SDL_GetRendererOutputSize(sdlRenderer, &w, &h) != 0 || w <= 0 || h <= 0) {
            w = windowW;
            h = windowH;
        }
        scaleX = windowW > 0 ? static_cast<float>(w) / static_cast<float>(windowW) : 1;
        scaleY = windowH > 0 ? static_cast<float>(h) / static_cast<float>(windowH) : 1;
    };

    int status = 0;
    {
        if (!_options.DataDir.empty()) DataFolder::SetOverride(_options.DataDir);
        if (_options.Language) GameSession::SetSystemLanguage(*_options.Language);
        // Reminders: shown by the game while it runs, handed to the service manager at quit.
        DbusNotificationDisplay notificationDisplay;
        SystemdUserTimers userTimers;
        DesktopNotifications notifications(notificationDisplay, userTimers, DesktopNotifications::OwnShowCommand());
        SetCurrentNotifications(&notifications);
        struct NotificationsReset {
            ~NotificationsReset() { SetCurrentNotifications(nullptr); }
        } notificationsReset;
        // Opening the sound device takes a tenth of a second where there is none (ALSA looks
        // for one); the game starts silent and gets its sound once the first frame is up.
        GameSession session(std::make_unique<NullAudio>());
        int width = 0, height = 0;
        float scaleX = 1, scaleY = 1;
        screenSize(width, height, scaleX, scaleY);
        try {
            session.Start(_options.Scene.empty() ? GameSession::DefaultSceneFile() : std::filesystem::path(_options.Scene), width, height);
        } catch (const std::exception& e) {
            status = Refuse(std::string("the scene does not load: ") + e.what());
        }
        if (status == 0) {
            Scene& scene = session.GetScene();
            SdlRenderer renderer(sdlRenderer, AssetsFolder::Path() / "sprites");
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
            auto pump = [&] {
                SDL_Event event;
                while (SDL_PollEvent(&event)) input.Handle(event);
                notifications.ShowDue();  // also while minimised or without focus
                if (input.TakeFullScreenToggle()) {
                    fullScreen = !fullScreen;
                    CurrentPreferences().SetInt(FullScreenPreference, fullScreen ? 1 : 0);
                    CurrentPreferences().Flush();
                    applyFullScreen();
                }
                if (input.TakeResized()) {
                    screenSize(width, height, scaleX, scaleY);
                    input.SetPixelScale(scaleX, scaleY);
                    session.Resize(width, height);
                    renderer.Invalidate();
                }
                if (input.TakeExposed()) renderer.Invalidate();
                return !stop && !input.ShouldQuit(SDL_GetTicks64());
            };
            auto render = [&] {
                if (!renderer.Collect(scene)) return;
                renderer.Draw();
                SDL_RenderPresent(sdlRenderer);
                if (presented) return;
                presented = true;
                if (firstFrame) {
                    ReportFirstFrame();
                    stop = std::strcmp(firstFrame, "exit") == 0;
                }
                if (!stop) session.ReplaceAudio(std::make_unique<SdlAudio>());
            };
            Application(scene).Run(pump, render);
            notifications.HandOver();
        }
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(window);
    return status;
}

}  // namespace velmora
