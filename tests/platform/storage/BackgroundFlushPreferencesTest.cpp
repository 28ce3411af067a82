// Flushes handed to the writer thread: the game reads its own values at once, the store
// underneath gets every batch in the order of the flushes, and failures are reported.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/BackgroundFlushPreferences.hpp"
#include "platform/storage/MemoryPreferences.hpp"

namespace velmora {
namespace {

// A store that notes what "VL" held at each of its flushes, and can fail them.
class NotingPreferences final : public IPreferences {
public:
    bool HasKey(std::string_view key) const override { return _store.HasKey(key); }
    std::optional<std::string> GetString(std::string_view key) const override { return _store.GetString(key); }
    std::optional<int64_t> GetInt(std::string_view key) const override { return _store.GetInt(key); }
    using IPreferences::GetInt;
    using IPreferences::GetString;
    void SetString(std::string_view key, std::string_view value) override { _store.SetString(key, value); }
    void SetInt(std::string_view key, int64_t value) override { _store.SetInt(key, value); }
    void DeleteKey(std::string_view key) override { _store.DeleteKey(key); }
    bool Flush() override {
        std::lock_guard lock(_mutex);  // the test reads Flushed while the writer runs
        Flushed.push_back(_store.GetString("VL", "-"));
        if (Fail) _notices.push_back("failed " + std::to_string(Flushed.size()));
        return !Fail;
    }
    std::vector<std::string> TakeNotices() override { return std::exchange(_notices, {}); }
    std::vector<std::string> Taken() {
        std::lock_guard lock(_mutex);
        return Flushed;
    }

    std::atomic<bool> Fail = false;
    std::vector<std::string> Flushed;

private:
    MemoryPreferences _store;
    std::vector<std::string> _notices;  // written by Flush on the writer thread
    std::mutex _mutex;
};

TEST(BackgroundFlushPreferencesTest, EveryFlushReachesTheStoreInOrderAndReadsAreImmediate) {
    NotingPreferences inner;
    inner.SetString("old", "kept");
    inner.SetInt("count", 3);
    {
        BackgroundFlushPreferences prefs(inner);
        EXPECT_EQ(prefs.GetString("old"), "kept");  // read through
        EXPECT_EQ(prefs.GetInt("count"), 3);
        EXPECT_FALSE(prefs.GetInt("old").has_value());  // a string is no integer
        for (int i = 1; i <= 50; ++i) {
            prefs.SetString("VL", "save " + std::to_string(i));
            EXPECT_EQ(prefs.GetString("VL"), "save " + std::to_string(i));
            EXPECT_TRUE(prefs.Flush());
        }
        prefs.DeleteKey("old");
        EXPECT_FALSE(prefs.HasKey("old"));
        prefs.SetString("VL", "last");
        prefs.Flush();
    }  // destruction waits for the writer
    std::vector<std::string> expected;
    for (int i = 1; i <= 50; ++i) expected.push_back("save " + std::to_string(i));
    expected.push_back("last");
    EXPECT_EQ(inner.Taken(), expected);
    EXPECT_FALSE(inner.HasKey("old"));
}

TEST(BackgroundFlushPreferencesTest, AFailedWriteIsReportedByTheNextFlushOnce) {
    NotingPreferences inner;
    BackgroundFlushPreferences prefs(inner);
    inner.Fail = true;
    prefs.SetString("VL", "a");
    EXPECT_TRUE(prefs.Flush());  // not known yet
    EXPECT_FALSE(prefs.WaitForWrites());
    inner.Fail = false;
    EXPECT_FALSE(prefs.Flush());  // the failure, once
    EXPECT_TRUE(prefs.WaitForWrites());
    EXPECT_TRUE(prefs.Flush());
    EXPECT_TRUE(prefs.WaitForWrites());
    EXPECT_EQ(inner.Taken(), (std::vector<std::string>{"a", "a", "a"}));
}

// What the store underneath has to tell the player (a failing disk) reaches the game's thread.
TEST(BackgroundFlushPreferencesTest, TheNoticesOfTheStoreUnderneathReachTheGame) {
    NotingPreferences inner;
    BackgroundFlushPreferences prefs(inner);
    EXPECT_TRUE(prefs.TakeNotices().empty());
    inner.Fail = true;
    prefs.SetString("VL", "a");
    prefs.Flush();
    prefs.WaitForWrites();
    EXPECT_EQ(prefs.TakeNotices(), (std::vector<std::string>{"failed 1"}));
    EXPECT_TRUE(prefs.TakeNotices().empty()) << "each notice is told once";
}

}  // namespace
}  // namespace velmora
