// The velmora executable. `--headless --script FILE` runs the scripted host; until the window
// front end exists, a start with no options runs the host on a short built-in script.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/HeadlessHost.hpp"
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

int Fail(const std::string& message) {
    std::cerr << "velmora: " << message << "\n" << HeadlessHost::Usage();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string script;
    bool headless = false, verbose = false;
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
            } else if (a == "--utc-offset") {
                std::string text = value();
                if (!ParseOffset(text, options.UtcOffset)) return Fail("--utc-offset: expected +HH:MM, not " + text);
            } else if (a == "--lang") {
                options.Language = value();
                if (options.Language != "English" && options.Language != "Russian")
                    return Fail("--lang: English or Russian, not " + options.Language);
            } else if (a == "--help" || a == "-h") {
                std::cout << HeadlessHost::Usage();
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

    if (!headless) {
        // No window yet: show a minute of the game through the host.
        std::istringstream demo("advance 60\ndump\n");
        HeadlessHost host(options);
        return host.Run(demo, "(built-in)");
    }
    if (script.empty()) return Fail("--headless needs --script FILE (or - for standard input)");
    HeadlessHost host(options);
    if (script == "-") return host.Run(std::cin, "-");
    std::ifstream file(script);
    if (!file) return Fail("cannot read the script " + script);
    return host.Run(file, script);
}
