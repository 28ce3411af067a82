// The velmora executable: with no mode the game in a window; `--headless --script FILE` runs
// the scripted host; `--screenshot FILE.png` draws a picture of the game without a display.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/HeadlessHost.hpp"
#include "app/Screenshot.hpp"
#include "app/WindowHost.hpp"
#include "platform/DebugLog.hpp"

namespace {

using velmora::HeadlessHost;
using velmora::HostOptions;
using velmora::TimeSpan;

// "+03:00", "-05:30", "+0300" or "Z".
bool ParseOffset(std::string_view text, TimeSpan& out) {
    if (text == "Z") {
        out = TimeSpan();
        return true;
    }
    if (text.size() < 5 || (text[0] != '+' && text[0] != '-')) return false;
    std::string digits;
    for (char c : text.substr(1))
        if (c != ':') digits += c;
    if (digits.size() != 4 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    int hours = std::stoi(digits.substr(0, 2)), minutes = std::stoi(digits.substr(2));
    if (hours > 14 || minutes > 59) return false;
    int64_t ticks = hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute;
    out = TimeSpan(text[0] == '-' ? -ticks : ticks);
    return true;
}

// "450x900": a screen size in pixels.
bool ParseSize(std::string_view text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    std::string w(text.substr(0, x)), h(text.substr(x + 1));
    auto number = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(digits);
        return out >= 16 && out <= 8192;
    };
    return number(w, width) && number(h, height);
}

const char* FrontEndUsage() {
    return "       velmora [--data-dir DIR] [--lang English|Russian] [--size WxH]      (the game in a window)\n"
           "       velmora --screenshot FILE.png [--after SECONDS] [--page N] [--lang L] [--data-dir DIR]\n"
           "               [--clock ISO8601] [--utc-offset +03:00] [--size WxH]\n";
}

int Fail(const std::string& message) {
    std::cerr << "velmora: " << message << "\n" << HeadlessHost::Usage() << FrontEndUsage();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string script;
    bool headless = false, verbose = false, clockGiven = false, languageGiven = false;
    velmora::ScreenshotOptions shot;
    bool screenshot = false;
    int width = 450, height = 900;
    bool sizeGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(std::string(a) + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--headless") headless = true;
            else if (a == "--script") script = value();
            else if (a == "--data-dir") options.DataDir = value();
            else if (a == "--scene") options.Scene = value();
            else if (a == "--test-components") options.TestComponents = true;
            else if (a == "--verbose") verbose = true;
            else if (a == "--clock") {
                std::string text = value();
                auto utc = velmora::DateTime::ParseIso8601(text);
                if (!utc) return Fail("--clock: not a date and time: " + text);
                options.Clock = *utc;
                clockGiven = true;
            } else if (a == "--utc-offset") {
                std::string text = value();
                if (!ParseOffset(text, options.UtcOffset)) return Fail("--utc-offset: expected +HH:MM, not " + text);
            } else if (a == "--lang") {
                options.Language = value();
                if (options.Language != "English" && options.Language != "Russian")
                    return Fail("--lang: English or Russian, not " + options.Language);
                languageGiven = true;
            } else if (a == "--screenshot") {
                screenshot = true;
                shot.File = value();
            } else if (a == "--after") {
                std::string text = value();
                char* end = nullptr;
                shot.After = std::strtod(text.c_str(), &end);
                if (text.empty() || *end != '\0' || !(shot.After >= 0 && shot.After < 1e6))
                    return Fail("--after: expected seconds, not " + text);
            } else if (a == "--page") {
                std::string text = value();
                if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
                    return Fail("--page: expected a page number, not " + text);
                shot.Page = std::stoi(text);
            } else if (a == "--size") {
                std::string text = value();
                if (!ParseSize(text, width, height)) return Fail("--size: expected WIDTHxHEIGHT in pixels, not " + text);
                sizeGiven = true;
            } else if (a == "--help" || a == "-h") {
                std::cout << HeadlessHost::Usage() << FrontEndUsage();
                return 0;
            } else {
                return Fail("unknown option " + std::string(a));
            }
        } catch (const std::invalid_argument& e) {
            return Fail(e.what());
        }
    }
    // The debug log would mix with the answers on a terminal; --verbose shows it on stderr.
    velmora::DebugLog::SetEcho(verbose);

    if (screenshot) {
        if (headless) return Fail("--screenshot and --headless are two modes; give one");
        shot.Scene = options.Scene;
        shot.DataDir = options.DataDir;
        if (languageGiven) shot.Language = options.Language;
        if (clockGiven) shot.Clock = options.Clock;
        shot.UtcOffset = options.UtcOffset;
        shot.Width = width;
        shot.Height = height;
        return velmora::Screenshot(shot).Run();
    }
    if (!headless) {
        velmora::WindowOptions window;
        window.Scene = options.Scene;
        window.DataDir = options.DataDir;
        if (languageGiven) window.Language = options.Language;
        window.Width = width;
        window.Height = height;
        window.SizeGiven = sizeGiven;
        return velmora::WindowHost(window).Run();
    }
    if (script.empty()) return Fail("--headless needs --script FILE (or - for standard input)");
    HeadlessHost host(options);
    if (script == "-") return host.Run(std::cin, "-");
    std::ifstream file(script);
    if (!file) return Fail("cannot read the script " + script);
    return host.Run(file, script);
}
