// A game killed while it stores a new promotion list: a list on disk always has its icons
// beside it, or the next start would stop at the stored list on every run from then on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "tests/game/services/AdShareFixture.hpp"

namespace velmora::testing {
namespace {

class AdShareCrashTest : public AdShareFixture {
protected:
    // The process state of `pid` from /proc ('S': asleep, as when blocked opening a pipe).
    static char State(pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = stat.rfind(')');
        return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
    }
};

TEST_F(AdShareCrashTest, AKilledSaveLeavesNoListWithoutItsIcons) {
    std::filesystem::create_directories(Folder);
    AdShare::_json = R"([{"Text": "Alpha", "GooglePlay": "https://store.example/alpha", "Icon": "http://h/a.png"}])";
    AdShare::AdParams entry;
    entry.Text = "Alpha";
    entry.GooglePlay = "https://store.example/alpha";
    entry.Icon = "http://h/a.png";
    entry.Texture = std::make_shared<const Picture>(Picture{2, 2, std::vector<uint8_t>(16, 200)});
    AdShare::AdParamsList = {entry};
    // Opening the icon's file for writing blocks until a reader comes, which never does: the
    // save stands still there until it is killed.
    ASSERT_EQ(mkfifo((Folder / "a.png").c_str(), 0600), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            AdShare::SaveData();
        } catch (...) {
        }
        _exit(0);
    }
    // Blocked for a while (or, wrongly, finished): then the kill.
    int asleep = 0;
    for (int i = 0; i < 500 && asleep < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        asleep = State(child) == 'S' ? asleep + 1 : 0;
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the save did not stop at its icon";
    EXPECT_FALSE(Stored("Data.json"));
}

}  // namespace
}  // namespace velmora::testing
