// A game killed while it stores a new promotion list: a list on disk always has its icons
// beside it, or the next start would stop at the stored list on every run from then on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/game/services/AdShareFixture.hpp"

namespace velmora::testing {
namespace {

class AdShareCrashTest : public AdShareFixture {};

TEST_F(AdShareCrashTest, AKilledSaveLeavesNoListWithoutItsIcons) {
    std::filesystem::create_directories(Folder);
    LoadShare(1, "");
    StageDownload();
    // An icon of noise, which PNG cannot shrink: much longer than the list.
    Picture noise{32, 32, std::vector<uint8_t>(32 * 32 * 4)};
    uint32_t seed = 12345;
    for (uint8_t& byte : noise.Rgba) byte = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
    AdShare::AdParamsList.at(0).Texture = std::make_shared<const Picture>(noise);
    ASSERT_GT(noise.EncodePng().size(), 2 * AdShare::_json.size());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A write past the file size limit is killed by the system (SIGXFSZ), as a game killed
        // at that moment would be: the list fits in the limit, its icon does not.
        const rlim_t limit = AdShare::_json.size();
        const rlimit none{0, 0}, size{limit, limit};
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &size);
        try {
            Share().SaveData();
        } catch (const std::exception&) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save did not stop at its icon: exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_FALSE(Stored("Data.json"));
}

}  // namespace
}  // namespace velmora::testing
