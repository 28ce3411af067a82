// The local records of achievements and best scores.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "platform/DebugLog.hpp"
#include "platform/services/ServicesDatabase.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class ServicesDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora_servicesdb_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        DebugLog::SetEcho(false);
    }
    void TearDown() override {
        DebugLog::SetEcho(true);
        fs::remove_all(Root);
    }
    std::string Path() const { return (Root / ServicesDatabase::FileName).string(); }
    fs::path Root;
};

TEST_F(ServicesDatabaseTest, KeepsTheBestScoreWithItsTimeAndTheFirstUnlock) {
    {
        ServicesDatabase db(Path());
        ASSERT_TRUE(db.ReportScore("forbes", 500, DateTime(2026, 1, 1)));
        ASSERT_TRUE(db.ReportScore("forbes", 300, DateTime(2026, 1, 2)));  // lower: kept out
        ASSERT_TRUE(db.ReportScore("forbes", 500, DateTime(2026, 1, 3)));  // equal: the first stays
        ASSERT_TRUE(db.ReportScore("level", -4, DateTime(2026, 1, 1)));
        ASSERT_TRUE(db.ReportScore("level", 9223372036854775807, DateTime(2026, 1, 4)));
        ASSERT_TRUE(db.Unlock("trader", DateTime(2026, 2, 1)));
        ASSERT_TRUE(db.Unlock("trader", DateTime(2026, 3, 1)));
    }
    ServicesDatabase reopened(Path());
    const auto scores = reopened.Scores();
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores.at("forbes").Value, 500);
    EXPECT_EQ(scores.at("forbes").Reached, DateTime(2026, 1, 1));
    EXPECT_EQ(scores.at("level").Value, 9223372036854775807);
    EXPECT_EQ(scores.at("level").Reached, DateTime(2026, 1, 4));
    const auto unlocked = reopened.Unlocked();
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked.at("trader"), DateTime(2026, 2, 1));
}

// Identifiers come from configuration: whatever they hold is stored as it is.
TEST_F(ServicesDatabaseTest, IdentifiersAreValuesNotStatements) {
    const std::string id = "x'); DROP TABLE scores; --";
    ServicesDatabase db(Path());
    ASSERT_TRUE(db.ReportScore(id, 1, DateTime(2026, 1, 1)));
    ASSERT_TRUE(db.Unlock(id, DateTime(2026, 1, 1)));
    ASSERT_TRUE(db.ReportScore("other", 2, DateTime(2026, 1, 1)));
    EXPECT_EQ(db.Scores().size(), 2u);
    EXPECT_TRUE(db.Scores().contains(id));
    EXPECT_TRUE(db.Unlocked().contains(id));
}

TEST_F(ServicesDatabaseTest, UnopenableFileFailsEveryCall) {
    fs::create_directories(Root / "folder");
    ServicesDatabase db((Root / "folder").string());
    EXPECT_FALSE(db.ReportScore("forbes", 1, DateTime(2026, 1, 1)));
    EXPECT_FALSE(db.Unlock("trader", DateTime(2026, 1, 1)));
    EXPECT_TRUE(db.Scores().empty());
}

}  // namespace
}  // namespace velmora
