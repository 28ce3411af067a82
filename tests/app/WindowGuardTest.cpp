// The game in a real window on a private X display, as a desktop treats it: the signals a
// session sends when it ends (SIGHUP, SIGTERM at once followed by SIGHUP, SIGINT) save the
// taps since the last save as the back key does, a data folder removed while it plays is made
// anew at the next save, and a data folder another copy holds is refused in a message box the
// player sees.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ChildProcess.hpp"
#include "tests/TempFolder.hpp"
#include "tests/app/XvfbDisplay.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The first line a shell command prints.
std::string Output(const std::string& command) {
    const std::string out = testing::CommandOutput(command);
    return out.substr(0, out.find('\n'));
}

class WindowGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb and xdotool are not installed (make deps)";
        X = std::make_unique<testing::XvfbDisplay>();
        ASSERT_FALSE(X->Display().empty()) << "Xvfb did not start";
    }
    std::string Env() const {
        // A real display's driver leaks a little inside SDL and the X libraries; the reminders
        // of a quitting window reach neither the tester's desktop nor their service manager.
        return "env -u SDL_VIDEODRIVER DISPLAY=" + X->Display() +
               " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 XDG_RUNTIME_DIR=/nonexistent-velmora-runtime"
               " DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent-velmora-runtime/bus ";
    }
    // The game in a window on the data folder; its process.
    pid_t StartWindow() {
        const std::string command = "exec " + Env() + "'" + VELMORA_BINARY + "' --size 450x900 --data-dir '" + Data.string() +
                                    "' > '" + (Root / "out.txt").string() + "' 2> '" + (Root / "err.txt").string() + "'";
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    std::string Xdotool(const std::string& args) { return Output(Env() + "timeout 60 xdotool " + args + " 2>&1"); }
    // Presses the action button `taps` times once the window is up and its screen has faded in.
    void Tap(int taps) {
        const std::string window = Xdotool("search --sync --onlyvisible --name '^Velmora$'");
        ASSERT_FALSE(window.empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        Xdotool("mousemove --window " + window + " 225 450");
        for (int i = 0; i < taps; ++i) {
            Xdotool("key space");
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::string Stolen() {
        const std::string command = "printf 'profile Украдено\\n' | SDL_VIDEODRIVER=dummy '" + std::string(VELMORA_BINARY) +
                                    "' --headless --script - --data-dir '" + Data.string() + "'";
        return Output(command);
    }
    std::unique_ptr<testing::XvfbDisplay> X;
    testing::UniqueTempFolder Root{"velmora-window-guard"};
    fs::path Data = Root / "data";
};

TEST_F(WindowGuardTest, TheSignalsOfAnEndingSessionSaveTheTapsSinceTheLastSave) {
    const std::vector<std::vector<int>> rows = {{SIGHUP}, {SIGTERM, SIGHUP}, {SIGINT}};
    for (const auto& signals : rows) {
        SCOPED_TRACE(strsignal(signals[0]) + std::string(signals.size() > 1 ? " and SIGHUP at once" : ""));
        fs::remove_all(Data);
        const pid_t game = StartWindow();
        Tap(6);
        for (int signal : signals) kill(game, signal);
        EXPECT_EQ(testing::WaitOrKill(game, 30), 0);
        EXPECT_EQ(Stolen(), "Украдено\t6000");
    }
}

// The data folder removed under the window: the save at quit makes it anew, whole.
TEST_F(WindowGuardTest, ADataFolderRemovedWhilePlayingIsMadeAnewAtTheNextSave) {
    const pid_t game = StartWindow();
    Tap(5);
    fs::remove_all(Data);
    Tap(4);
    kill(game, SIGTERM);
    EXPECT_EQ(testing::WaitOrKill(game, 30), 0);
    EXPECT_EQ(Stolen(), "Украдено\t9000");
}

TEST_F(WindowGuardTest, AFolderAnotherCopyHoldsIsRefusedInAMessageBox) {
    fs::create_directories(Data);
    const int lock = open((Data / "velmora.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const pid_t game = StartWindow();
    // The box waits for the player, titled as the game, with no game window behind it.
    std::string box;
    for (int i = 0; i < 300 && box.empty(); ++i) {
        box = Output(Env() + "xwininfo -root -tree | grep '\"Velmora\"'");
        if (box.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(box.empty()) << "no box on the display";
    EXPECT_EQ(box.find("450x900"), std::string::npos) << "a game window: " << box;
    EXPECT_EQ(testing::WaitOrKill(game, 0.5), -1) << "the program ended without waiting for the player";
    close(lock);
    std::ifstream err(Root / "err.txt");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_NE(text.str().find("another copy of the game"), std::string::npos) << text.str();
    EXPECT_FALSE(fs::exists(Data / "prefs.sqlite3"));
}

}  // namespace
}  // namespace velmora
