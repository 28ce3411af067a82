// The window as a desktop sees it: its class is the menu entry's StartupWMClass, so the desktop
// links the window, its notifications and its entry, and it carries the game's own icon.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/ChildProcess.hpp"
#include "tests/TempFolder.hpp"
#include "tests/app/XvfbDisplay.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The entry's StartupWMClass, as the build wrote the menu entry beside the program.
std::string EntryClass() {
    std::ifstream entry(fs::path(VELMORA_BINARY).parent_path() / "packaging" / "org.velmora.Velmora.desktop");
    for (std::string line; std::getline(entry, line);)
        if (line.starts_with("StartupWMClass=")) return line.substr(15);
    return "";
}

TEST(WindowIdentityTest, TheWindowsClassIsTheMenuEntrysAndItCarriesTheGamesIcon) {
    if (!testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb and xdotool are not installed (make deps)";
    if (std::system("command -v xprop > /dev/null") != 0) GTEST_SKIP() << "xprop is not installed (make deps)";
    const std::string entryClass = EntryClass();
    ASSERT_FALSE(entryClass.empty()) << "the menu entry names no window class";
    testing::XvfbDisplay x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    testing::UniqueTempFolder root{"velmora-window-identity"};
    const std::string env = "env -u SDL_VIDEODRIVER -u SDL_VIDEO_X11_WMCLASS DISPLAY=" + x.Display() +
                            " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 XDG_RUNTIME_DIR=/nonexistent-velmora-runtime"
                            " DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent-velmora-runtime/bus ";
    const std::string command = "exec " + env + "'" + VELMORA_BINARY + "' --size 300x600 --data-dir '" +
                                (root / "data").string() + "' > /dev/null 2>&1";
    const pid_t game = fork();
    if (game == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string window = testing::CommandOutput(env + "timeout 60 xdotool search --sync --name '^Velmora$' | head -1");
    const std::string id = window.substr(0, window.find('\n'));
    const std::string shown = id.empty() ? "" : testing::CommandOutput(env + "xprop -id " + id + " WM_CLASS _NET_WM_ICON | head -2");
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    ASSERT_FALSE(id.empty()) << "no window came up";
    EXPECT_NE(shown.find("WM_CLASS(STRING) = \"" + entryClass + "\", \"" + entryClass + "\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("_NET_WM_ICON(CARDINAL) = \tIcon (128 x 128)"), std::string::npos) << shown;
}

}  // namespace
}  // namespace velmora
