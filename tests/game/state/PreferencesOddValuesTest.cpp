// Rows the game never writes: a value of another type than its kind, and a value far too long to
// read whole. The store hands each on as damaged text, so the profile keeps it aside and tells
// the player, and the first save never overwrites it unseen.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "game/state/B64R.hpp"
#include "platform/storage/BackgroundFlushPreferences.hpp"
#include "platform/storage/SqlitePreferences.hpp"
#include "tests/game/state/StateFixture.hpp"

namespace velmora::testing {
namespace {

class PreferencesOddValuesTest : public StateFixture {
protected:
    // Writes one row as another program (or a damaged disk) could have left it.
    void Plant(const std::string& key, const char* kind, const std::string& valueSql) {
        { SqlitePreferences create(Path); }  // the table, as the game makes it
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
        std::string sql = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES ('" + key + "', " +
                          "'" + kind + "'" + ", " + valueSql + ")";
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    UniqueTempFolder Folder{"velmora-prefs-odd"};
    std::string Path = (Folder / "prefs.sqlite3").string();
};

struct OddRow {
    const char* Kind;
    const char* ValueSql;
    std::optional<std::string> Text;  // what GetString reads
    std::optional<int64_t> Number;    // what GetInt reads
};

TEST_F(PreferencesOddValuesTest, AValueNotOfItsKindReadsAsTheTextItHolds) {
    const std::vector<OddRow> rows = {
        {"string", "'abc'", "abc", std::nullopt},
        {"int", "42", std::nullopt, 42},
        {"blob", "x'41420043'", std::string("AB\0C", 4), std::nullopt},
        {"real", "1.5", "1.5", std::nullopt},
        {"string", "2.5", "2.5", std::nullopt},
        {"int", "'12abc'", "12abc", std::nullopt},
        {"int", "3.75", "3.75", std::nullopt},
        {"", "7", "7", std::nullopt},
        {"string", "NULL", "", std::nullopt},
    };
    for (const OddRow& row : rows) {
        SCOPED_TRACE(std::string(row.Kind) + " " + row.ValueSql);
        Plant("odd", row.Kind, row.ValueSql);
        SqlitePreferences prefs(Path);
        EXPECT_TRUE(prefs.HasKey("odd"));
        EXPECT_EQ(prefs.GetString("odd"), row.Text);
        EXPECT_EQ(prefs.GetInt("odd"), row.Number);
        EXPECT_EQ(prefs.FullSize("odd"), std::nullopt);
    }
}

TEST_F(PreferencesOddValuesTest, AVLOfAnotherKindIsKeptAsideAndTheFirstSaveLeavesItThere) {
    for (const char* kind : {"blob", "real"}) {
        SCOPED_TRACE(kind);
        Comments.clear();
        Plant("VL", kind, std::string_view(kind) == "blob" ? "x'00FF7F'" : "1234.5");
        Plant("VL.damaged", "string", "'an older copy'");
        Plant("VL.damaged.index", "string", "'VL.damaged\n'");
        SqlitePreferences prefs(Path);
        SetCurrentPreferences(&prefs);
        Profile::Load();
        EXPECT_EQ(Profile::LastLoadResult(), Profile::LoadResult::Unreadable);
        EXPECT_EQ(Comments, std::vector<std::string>{"%ErrorLoadingProfile%"});
        ASSERT_TRUE(Profile::Save());
        SetCurrentPreferences(&Prefs);

        SqlitePreferences reopened(Path);
        const auto index = reopened.GetString("VL.damaged.index");
        ASSERT_TRUE(index);
        const std::string copy = index->substr(index->find('\n') + 1, index->size() - index->find('\n') - 2);
        EXPECT_EQ(reopened.GetString(copy), std::string_view(kind) == "blob" ? std::string("\0\xFF\x7F", 3) : "1234.5");
        EXPECT_EQ(reopened.GetString("VL.damaged"), "an older copy");
    }
}

TEST_F(PreferencesOddValuesTest, AHugeValueIsNeverReadWholeAndKeepsItsSize) {
    constexpr size_t Huge = 24u << 20;
    Plant("VL", "string", "'<' || hex(zeroblob(" + std::to_string((Huge - 2) / 2) + ")) || '>'");
    Plant("VL.backup.0", "string", "'" + B64R::Encode("Деньги=15|Время=63839000000|StartTime=63800000000") + "'");
    Plant("VL.backup.0.time", "int", "63839000000");

    sqlite3_memory_highwater(1);
    SqlitePreferences prefs(Path);
    EXPECT_LT(sqlite3_memory_highwater(0), 8 << 20) << "the whole value went through SQLite's memory";
    const auto text = prefs.GetString("VL");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), IPreferences::MaxValueSize);
    EXPECT_EQ(text->substr(0, 3), "<00");
    EXPECT_EQ(prefs.FullSize("VL"), Huge);
    EXPECT_EQ(prefs.FullSize("VL.backup.0"), std::nullopt);

    // Seen through the writer thread's store the same, until the game writes the key.
    {
        BackgroundFlushPreferences background(prefs);
        EXPECT_EQ(background.FullSize("VL"), Huge);
        background.SetString("VL", "new");
        EXPECT_EQ(background.FullSize("VL"), std::nullopt);
    }

    SetCurrentPreferences(&prefs);
    Profile::Load();
    EXPECT_EQ(Profile::LastLoadResult(), Profile::LoadResult::Restored);
    EXPECT_EQ(Profile::Get(Data::Деньги), Decimal(15));
    EXPECT_EQ(prefs.GetString("VL.damaged")->size(), Profile::MaxStoredTextSize);
    EXPECT_TRUE(DebugLogHas("its first 1048576 of 25165824 characters"));
    prefs.SetString("VL", "saved");
    EXPECT_EQ(prefs.FullSize("VL"), std::nullopt);
    SetCurrentPreferences(&Prefs);
}

}  // namespace
}  // namespace velmora::testing
