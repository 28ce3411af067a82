// The data folder's lock file names the copy of the game that holds it: the number of an
// earlier holder, longer or shorter, leaves nothing of itself behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class LockFileHolderTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-lock-holder-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        fs::create_directories(Root / "data");
    }
    void TearDown() override { fs::remove_all(Root); }
    fs::path Root;
};

TEST_P(LockFileHolderTest, HoldsOnlyTheNumberOfTheLastCopy) {
    { std::ofstream(Root / "data" / "velmora.lock", std::ios::binary) << GetParam(); }
    // The script writes the lock file's text while the game holds it.
    { std::ofstream(Root / "script.txt") << "pause\n"; }
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + VELMORA_BINARY +
                                "' --headless --script '" + (Root / "script.txt").string() + "' --data-dir '" +
                                (Root / "data").string() + "' > /dev/null 2>&1 & pid=$!; wait $pid; echo $pid > '" +
                                (Root / "pid.txt").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream pid(Root / "pid.txt"), lock(Root / "data" / "velmora.lock", std::ios::binary);
    std::stringstream expected, held;
    expected << pid.rdbuf();
    held << lock.rdbuf();
    EXPECT_EQ(held.str(), expected.str());
}

// An earlier holder's number far longer than any process number, one shorter, and an empty file.
INSTANTIATE_TEST_SUITE_P(EarlierHolders, LockFileHolderTest, ::testing::Values("123456789012345678\n", "7\n", ""));

}  // namespace
}  // namespace velmora
