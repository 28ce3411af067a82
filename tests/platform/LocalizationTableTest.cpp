// The localization table: lookups, language choice, escapes, and lines that are skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/LocalizationTable.hpp"
#include "tests/TempFolder.hpp"
#include "runtime/Errors.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

TEST(LocalizationTable, LooksUpInTheChosenLanguageAndReturnsTheKeyWhenMissing) {
    LocalizationTable t;
    t.LoadText("key\tEnglish\tRussian\n%Hint%\tTap to steal\tЖми, чтобы красть\n%Two%\tOne\\nTwo\\tTab \\\\n\tРаз\n", "a.tsv");
    EXPECT_EQ(t.Get("%Hint%"), "Tap to steal");
    EXPECT_EQ(t.Get("%Two%"), "One\nTwo\tTab \\n");
    EXPECT_EQ(t.Get("%Missing%"), "%Missing%");
    t.SetLanguage("Russian");
    EXPECT_EQ(t.Language(), "Russian");
    EXPECT_EQ(t.Get("%Hint%"), "Жми, чтобы красть");
    EXPECT_THROW(t.SetLanguage("German"), ArgumentError);
    EXPECT_EQ(t.Language(), "Russian");
}

TEST(LocalizationTable, MalformedLinesAndDuplicatesAreLoggedWithFileAndLineAndSkipped) {
    LogCapture log;
    LocalizationTable t;
    t.LoadText(
        "\xEF\xBB\xBFkey\tEnglish\tRussian\r\n"
        "%A%\tfirst\tпервый\r\n"
        "\n"
        "# a comment\n"
        "%A%\tsecond\tвторой\n"           // 5: duplicate
        "%B%\tonly English\n"             // 6: two columns
        "NoPercent\tx\ty\n"               // 7: not a key
        "%C%\tbad \xff byte\tx\n"         // 8: not UTF-8
        "%D%\tfine\tхорошо\textra\n"      // 9: four columns
        "%E%\tfine\tхорошо",              // no newline at the end
        "game.tsv");
    EXPECT_EQ(t.Get("%A%"), "first");
    EXPECT_EQ(t.Size(), 2u);
    EXPECT_TRUE(t.Contains("%E%"));
    for (const char* where : {"game.tsv:5", "game.tsv:6", "game.tsv:7", "game.tsv:8", "game.tsv:9"})
        EXPECT_TRUE(log.Contains(where)) << where;
    EXPECT_EQ(log.Lines.size(), 5u);
}

TEST(LocalizationTable, AFileWithAnotherHeaderIsSkippedAndFoldersLoadInNameOrder) {
    LogCapture log;
    const velmora::testing::UniqueTempFolder folder("velmora-loc");
    const auto& dir = folder.Path();
    std::ofstream(dir / "b.tsv") << "key\tEnglish\tRussian\n%K%\tfrom b\tиз b\n";
    std::ofstream(dir / "a.tsv") << "key\tEnglish\tRussian\n%K%\tfrom a\tиз a\n";
    std::ofstream(dir / "c.tsv") << "key\tRussian\tEnglish\n%L%\tx\ty\n";
    std::ofstream(dir / "notes.txt") << "ignored";
    LocalizationTable t;
    t.LoadFolder(dir);
    EXPECT_EQ(t.Get("%K%"), "from a");
    EXPECT_TRUE(log.Contains("b.tsv:2"));
    EXPECT_TRUE(log.Contains("c.tsv:1"));
    EXPECT_FALSE(t.Contains("%L%"));
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

TEST(LocalizationTable, TheShippedTablesLoadWithoutAComplaint) {
    LogCapture log;
    LocalizationTable t;
    t.LoadFolder(std::filesystem::path(VELMORA_ASSETS_DIR) / "localization");
    EXPECT_GT(t.Size(), 0u);
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

}  // namespace
}  // namespace velmora::test
