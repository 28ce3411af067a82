#pragma once
// The game in a window: SDL2 video with the renderer SDL picks (its software one when that
// fails) drawing through SdlRenderer, the real clock, the preferences database in the
// data folder behind the background writer, the game's own mixer on SDL's sound device (SdlAudio,
// silent until the first frame is up and without a device), the frame loop at the game's target
// rate, sleeping between frames. Input and pause follow platform/sdl/SdlInput.hpp; the screen is
// redrawn only when what it shows has changed.
//
// VELMORA_FIRST_FRAME set in the environment prints the time of the first presented frame on
// standard error ("exit" also ends the run right after it): start-up measurements.
#include <optional>
#include <string>

namespace velmora {

struct WindowOptions {
    std::string Scene;                    // "" = assets/scene.json
    std::string DataDir;                  // "" = the system's data folder
    std::optional<std::string> Language;  // the system language unless given
    int Width = 450;
    int Height = 900;
    bool SizeGiven = false;  // --size: a window of that size for this run, whatever the full-screen setting
};

class WindowHost {
public:
    // The preference that keeps full screen on (1) or off (0); unset, the game's request.
    static constexpr const char* FullScreenPreference = "WindowFullScreen";
    explicit WindowHost(WindowOptions options) : _options(std::move(options)) {}
    // 0 when the game ended; 1 when there is no display, no window or no scene (message on
    // standard error).
    int Run();

private:
    WindowOptions _options;
};

}  // namespace velmora
