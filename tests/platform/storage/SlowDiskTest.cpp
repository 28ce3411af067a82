// The crash test's slow disk: a commit takes the delay at least once per write, and the save
// file it writes (with its WAL and shared index) reads back whole, in this process and the next.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/TempFolder.hpp"
#include "platform/storage/SlowDisk.hpp"
#include "platform/storage/SqlitePreferences.hpp"

namespace velmora {
namespace {

TEST(SlowDiskTest, CommitsTakeTheirTimeAndWriteAWholeFile) {
    testing::UniqueTempFolder folder("velmora-slow-disk");
    const std::string file = (folder / "prefs.sqlite3").string();
    SlowDisk::Install(std::chrono::milliseconds(0));
    {
        SqlitePreferences prefs(file);
        prefs.SetString("VL", "fast");
        ASSERT_TRUE(prefs.Flush());
    }
    SlowDisk::Install(std::chrono::milliseconds(25));
    {
        SqlitePreferences prefs(file);
        EXPECT_EQ(prefs.GetString("VL"), "fast");
        prefs.SetString("VL", "slow");
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(prefs.Flush());
        // A commit writes its pages, then syncs: two waits at the least.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    }
    SlowDisk::Install(std::chrono::milliseconds(0));
    SqlitePreferences reopened(file);
    EXPECT_EQ(reopened.GetString("VL"), "slow");
    EXPECT_TRUE(reopened.TakeNotices().empty());
}

}  // namespace
}  // namespace velmora
