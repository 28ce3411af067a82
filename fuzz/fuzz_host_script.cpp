// A script of any kind for the headless host, on the small host scene: every line runs or
// ends the run with a script error (status 2); nothing crashes. Scripts that would run frames
// for more than a few seconds of game time are left out (a long run is no fault).
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "app/HeadlessHost.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "platform/storage/DataFolder.hpp"

using namespace velmora;

namespace {

// Game time the script's frames would take, roughly: advance adds its seconds.
bool TooLong(std::string_view script) {
    double total = 0;
    size_t at = 0;
    while ((at = script.find("advance", at)) != std::string_view::npos) {
        at += 7;
        while (at < script.size() && (script[at] == ' ' || script[at] == '\t')) ++at;
        double seconds = 0;
        std::from_chars(script.data() + at, script.data() + script.size(), seconds);
        if (!(seconds <= 10)) return true;  // NaN too
        total += seconds;
    }
    size_t presses = 0;
    for (at = 0; (at = script.find("press", at)) != std::string_view::npos; at += 5) ++presses;
    return total > 10 || presses > 200;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (TooLong(text)) return 0;
    static const bool quiet = [] {
        std::cout.setstate(std::ios::failbit);  // the answers go nowhere
        std::cerr.setstate(std::ios::failbit);
        return true;
    }();
    (void)quiet;
    HostOptions options;
    options.Scene = std::string(VELMORA_SOURCE_DIR) + "/tests/scenes/host.json";
    options.TestComponents = true;
    options.DataDir = (fuzz::Scratch() / "data").string();
    std::filesystem::remove_all(options.DataDir);
    std::istringstream script{std::string(text)};
    int status;
    {
        HeadlessHost host(options);
        status = host.Run(script, "fuzz");
    }
    if (status != 0 && status != 2) std::abort();
    return 0;
}
