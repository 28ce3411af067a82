// The velmora executable: with no mode the game in a window; `--headless --script FILE` runs
// the scripted host; `--screenshot FILE.png` draws a picture of the game without a display.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include <SDL.h>

#include <filesystem>
#include <optional>

#include "app/HeadlessHost.hpp"
#include "app/SaveTransfer.hpp"
#include "app/Screenshot.hpp"
#include "app/WindowHost.hpp"
#include "game/engine/Engine.hpp"
#include "platform/AssetsFolder.hpp"
#include "platform/LocalizationTable.hpp"
#include "platform/SystemServices.hpp"
#include "platform/notifications/DbusNotificationDisplay.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/DebugLog.hpp"
#include "platform/notifications/DesktopNotifications.hpp"
#include "platform/services/LocalGameServices.hpp"
#include "platform/services/RemoteGameServices.hpp"
#include "platform/net/WebClient.hpp"

namespace {

using velmora::HeadlessHost;
using velmora::HostOptions;
using velmora::TimeSpan;

// "+03:00", "-05:30", "+0300" or "Z".
bool ParseOffset(std::string_view text, TimeSpan& out) {
    // "Z" stands for UTC itself and has no sign or digits, so it is answered before the checks
    // below, which would reject it as too short.
    if (text == "Z") {
        out = TimeSpan();
        return true;
    }
    // Five characters is the shortest signed form, "+0300"; the test also guarantees that text[0]
    // and substr(1) have something to read.
    if (text.size() < 5 || (text[0] != '+' && text[0] != '-')) return false;
    std::string digits;
    // The sign stays out and colons are dropped, so "+03:00" and "+0300" both become "0300" and
    // share one path from here.
    for (char c : text.substr(1))
        if (c != ':') digits += c;
    // Exactly four digits and nothing else: this keeps both std::stoi calls from throwing and
    // fixes where hours end and minutes begin.
    if (digits.size() != 4 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    int hours = std::stoi(digits.substr(0, 2)), minutes = std::stoi(digits.substr(2));
    if (hours > 14 || minutes > 59) return false;
    // The sign is applied to the finished sum, not to the hours. For "-05:30", 5 h + 30 min is
    // negated to minus 5 h 30 min; negating the hours alone would give minus 4 h 30 min.
    int64_t ticks = hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute;
    out = TimeSpan(text[0] == '-' ? -ticks : ticks);
    return true;
}

// "450x900": a screen size in pixels.
bool ParseSize(std::string_view text, int& width, int& height) {
    size_t x = text.find('x');
    // The split is at the first 'x'. A second one, as in "450x900x2", lands in the height part and
    // fails its digit test.
    if (x == std::string_view::npos) return false;
    std::string w(text.substr(0, x)), h(text.substr(x + 1));
    auto number = [](const std::string& digits, int& out) {
        // At most five digits, so std::stoi can neither throw nor overflow; the range test after
        // it then decides. "99999" converts and is refused as above 8192, "15" as below 16.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(digits);
        return out >= 16 && out <= 8192;
    };
    // On failure width may already hold a new value, as in "450x5", where the width passes and the
    // height does not. The outputs count only when the result is true.
    return number(w, width) && number(h, height);
}

// Every mode's usage, then the scripted host's commands.
std::string Usage() {
    return HeadlessHost::Usage() +
           "       velmora [--data-dir DIR] [--lang English|Russian] [--size WxH]      (the game in a window)\n"
           "       --cloud-dir DIR, --sign-in accept|decline|fail (any mode): the cloud saves' folder and the\n"
           "               local sign-in, both kept in the preferences\n"
           "       --services-url URL (any mode): a game-services server in place of the local services,\n"
           "               kept in the preferences (\"\" goes back to the local ones)\n"
           "       velmora --screenshot FILE.png [--after SECONDS] [--page N] [--lang L] [--data-dir DIR]\n"
           "               [--clock ISO8601] [--utc-offset +03:00] [--size WxH]\n"
           "       velmora --show-notification --title TITLE --text TEXT [--silent]   (one desktop notification)\n"
           "       velmora --export FILE | --import FILE [--data-dir DIR]      (the save as text, no window)\n"
           "       velmora --version | --help\n"
           "every mode: [--assets DIR] (the game's scene, texts, pictures and sounds) [--verbose]\n" +
           HeadlessHost::CommandHelp();
}

// The assets folder must exist before any mode starts; say where we looked when it does not.
bool CheckAssets() {
    // Find() takes part in --assets, so main calls this after the whole command line has been read
    // and the override is set.
    if (velmora::AssetsFolder::Find()) return true;
    std::cerr << "velmora: the game's files (scene.json and the rest) are not installed; looked in:\n";
    for (const auto& folder : velmora::AssetsFolder::Candidates()) std::cerr << "  " << folder.string() << "\n";
    std::cerr << "Reinstall the game or give --assets DIR.\n";
    return false;
}

// A refusal of the data folder: the reason on standard error and, for the game in a window
// (started from a menu, where nobody reads standard error), in a message box the player sees.
int RefuseFolder(const std::string& reason, bool window, const std::optional<std::string>& language) {
    std::cerr << "velmora: " << reason << "\n";
    if (window) {
        velmora::LocalizationTable texts;
        texts.LoadFolder(velmora::AssetsFolder::Path() / "localization");
        texts.SetLanguage(language ? *language : velmora::Engine::LanguageFor(velmora::SystemServices::SystemLanguage()));
        const std::string text = texts.Get("%CannotStart%") + "\n\n" + reason;
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Velmora", text.c_str(), nullptr) != 0)
            std::cerr << "velmora: no message box could be shown: " << SDL_GetError() << "\n";
    }
    return 3;
}

int Fail(const std::string& message) {
    std::cerr << "velmora: " << message << "\n" << Usage();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // What a reminder's timer runs after the game has quit: one notification, then exit.
    if (argc > 1 && std::string_view(argv[1]) == "--show-notification") {
        velmora::Notification notification;
        if (!velmora::DesktopNotifications::ParseShowArguments({argv + 2, argv + argc}, notification))
            return Fail("--show-notification --title TITLE --text TEXT [--silent]");
        return velmora::DbusNotificationDisplay().Show(notification) ? 0 : 1;
    }
    HostOptions options;
    std::string script;
    bool headless = false, verbose = false, clockGiven = false, languageGiven = false;
    velmora::ScreenshotOptions shot;
    bool screenshot = false;
    std::string exportFile, importFile;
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
            else if (a == "--data-dir") {
                options.DataDir = value();
                // "" would silently mean the player's own folder.
                if (options.DataDir.empty()) return Fail("--data-dir needs a folder, not an empty name");
            }
            else if (a == "--assets") velmora::AssetsFolder::SetOverride(value());
            else if (a == "--scene") options.Scene = value();
            else if (a == "--cloud-dir") velmora::LocalGameServices::SetCloudDirOption(value());
            else if (a == "--services-url") {
                // "" goes back to the local services.
                std::string url = value();
                if (!url.empty() && !velmora::WebClient::IsWebAddress(url))
                    return Fail("--services-url: an http:// or https:// address, not " + url);
                velmora::RemoteGameServices::SetUrlOption(url);
            }
            else if (a == "--sign-in") {
                std::string mode = value();
                if (mode != "accept" && mode != "decline" && mode != "fail")
                    return Fail("--sign-in: accept, decline or fail, not " + mode);
                velmora::LocalGameServices::SetSignInOption(mode);
            }
            else if (a == "--test-components") options.TestComponents = true;
            else if (a == "--background-saves") options.BackgroundSaves = true;
            else if (a == "--slow-disk") {
                std::string text = value();
                int ms = 0;
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
                if (text.empty() || ec != std::errc() || end != text.data() + text.size() || ms < 0 || ms > 1000)
                    return Fail("--slow-disk: expected milliseconds from 0 to 1000, not " + text);
                options.DiskDelay = std::chrono::milliseconds(ms);
            }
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
            } else if (a == "--export") {
                exportFile = value();
            } else if (a == "--import") {
                importFile = value();
            } else if (a == "--help" || a == "-h") {
                std::cout << Usage();
                return 0;
            } else if (a == "--version") {
                std::cout << "velmora " << VELMORA_VERSION << "\n";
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
    if (!CheckAssets()) return 1;

    if (!exportFile.empty() || !importFile.empty()) {
        if (headless || screenshot || (!exportFile.empty() && !importFile.empty()))
            return Fail("--export and --import run alone (with --data-dir at most)");
        if (!options.DataDir.empty()) velmora::DataFolder::SetOverride(options.DataDir);
        // No folder under the working directory in place of one that cannot be made; an import
        // writes the store, so never beside a running game, whose next save would undo it.
        std::string folderError;
        if (!velmora::DataFolder::Prepare(folderError) || (!importFile.empty() && !velmora::DataFolder::Lock(folderError)))
            return RefuseFolder(folderError, false, {});
        return exportFile.empty() ? velmora::ImportSaveFile(importFile) : velmora::ExportSaveFile(exportFile);
    }

    // A data folder that cannot be made, or one another running copy writes, is refused. (A
    // picture without --data-dir plays in a folder of its own and writes nothing of the player's.)
    std::string folderError;
    const bool window = !headless && !screenshot;
    const std::optional<std::string> language = languageGiven ? std::optional(options.Language) : std::nullopt;
    if (!options.DataDir.empty()) velmora::DataFolder::SetOverride(options.DataDir);
    if ((!screenshot || !options.DataDir.empty()) && !velmora::DataFolder::Prepare(folderError))
        return RefuseFolder(folderError, window, language);
    if (!screenshot) {
        if (!velmora::DataFolder::Lock(folderError)) return RefuseFolder(folderError, window, language);
        velmora::DebugLog::SetFile(velmora::DataFolder::Path() + velmora::DebugLog::FileName);
    }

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
    // A folder opens as an empty stream: it would run as a script that does nothing.
    std::error_code notFile;
    if (!std::filesystem::is_regular_file(script, notFile) && !std::filesystem::is_fifo(script, notFile) &&
        !std::filesystem::is_character_file(script, notFile))
        return Fail("the script " + script + " is not a file");
    std::ifstream file(script);
    if (!file) return Fail("cannot read the script " + script);
    return host.Run(file, script);
}
