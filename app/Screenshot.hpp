#pragma once
// A picture of the game without a display: the scene runs headless for some seconds of game
// time (frames of 1/30 s, silent sound), optionally slides to a page, and is drawn once with
// SDL's software renderer into a PNG file. A fresh data folder is used unless one is given,
// so a picture never touches a player's save.
#include <optional>
#include <string>

#include "runtime/DateTime.hpp"

namespace velmora {

struct ScreenshotOptions {
    std::string File;                     // the PNG to write
    double After = 1;                     // seconds of game time before the picture
    int Page = -1;                        // the page to show (Engine.ShowPage<N>); -1: as it starts
    std::string Scene;                    // "" = assets/scene.json
    std::string DataDir;                  // "" = a fresh temporary folder
    std::optional<std::string> Language;  // the system language unless given
    std::optional<DateTime> Clock;        // a fake clock from this UTC time, moving with the frames
    TimeSpan UtcOffset;
    int Width = 450;
    int Height = 900;
};

class Screenshot {
public:
    // Seconds of frames after ShowPage, for the slide to end.
    static constexpr double SlideSeconds = 1.0;

    explicit Screenshot(ScreenshotOptions options) : _options(std::move(options)) {}
    // 0 when the picture was written; 1 when the scene does not load or the file cannot be
    // written; 2 when the page does not exist (message on standard error).
    int Run();

private:
    int Take();
    ScreenshotOptions _options;
};

}  // namespace velmora
