// Flushes handed to the writer thread: the game reads its own values at once, the store
// underneath gets every batch in the order of the flushes, failures and the store's notices are
// reported, and the frame loop never waits for a commit that is running.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/BackgroundFlushPreferences.hpp"
#include "platform/storage/MemoryPreferences.hpp"

namespace velmora {
namespace {

using Waiting = BackgroundFlushPreferences::Waiting;

// A store that notes what "VL" held at each of its flushes, can fail them, and can hold a
// flush until the test opens the gate.
class NotingPreferences final : public MemoryPreferences {
public:
    bool Flush() override {
        std::unique_lock lock(_mutex);  // the test reads Flushed while the writer runs
        ++_entered;
        _changed.notify_all();
        _changed.wait(lock, [this] { return !_held; });
        Flushed.push_back(GetString("VL", "-"));
        if (Fail) _notices.push_back("failed " + std::to_string(Flushed.size()));
        return !Fail;
    }
    std::vector<std::string> TakeNotices() override { return std::exchange(_notices, {}); }
    std::vector<std::string> Taken() {
        std::lock_guard lock(_mutex);
        return Flushed;
    }
    // Flushes from now on wait inside the commit until Release.
    void Hold() {
        std::lock_guard lock(_mutex);
        _held = true;
    }
    void Release() {
        std::lock_guard lock(_mutex);
        _held = false;
        _changed.notify_all();
    }
    // Waits until `count` flushes have begun.
    void WaitEntered(int count) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _entered >= count; });
    }
    void Tell(std::string notice) { _notices.push_back(std::move(notice)); }

    std::atomic<bool> Fail = false;
    std::vector<std::string> Flushed;

private:
    std::vector<std::string> _notices;  // written by Flush on the writer thread
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _held = false;
    int _entered = 0;
};

const char* Name(Waiting waiting) { return waiting == Waiting::None ? "at once" : "each flush waits"; }

TEST(BackgroundFlushPreferencesTest, EveryFlushReachesTheStoreInOrderAndReadsAreImmediate) {
    for (Waiting waiting : {Waiting::None, Waiting::EachFlush}) {
        SCOPED_TRACE(Name(waiting));
        NotingPreferences inner;
        inner.SetString("old", "kept");
        inner.SetInt("count", 3);
        {
            BackgroundFlushPreferences prefs(inner, waiting);
            EXPECT_EQ(prefs.GetString("old"), "kept");  // read through
            EXPECT_EQ(prefs.GetInt("count"), 3);
            EXPECT_FALSE(prefs.GetInt("old").has_value());  // a string is no integer
            for (int i = 1; i <= 50; ++i) {
                prefs.SetString("VL", "save " + std::to_string(i));
                EXPECT_EQ(prefs.GetString("VL"), "save " + std::to_string(i));
                EXPECT_TRUE(prefs.Flush());
                if (waiting == Waiting::EachFlush) {
                    EXPECT_EQ(inner.Taken().size(), static_cast<size_t>(i));
                }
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
}

// A failure is reported once: by the next Flush when flushes return at once, by its own when
// each waits. The store's notices reach the game either way, each once, with those it had to
// tell when it opened.
TEST(BackgroundFlushPreferencesTest, AFailedWriteAndTheStoresNoticesAreReportedOnce) {
    struct Row {
        Waiting Mode;
        // What the failing flush, the wait after it and the next flush return.
        bool FailingFlush, Waited, NextFlush;
    };
    for (const Row& row : {Row{Waiting::None, true, false, false}, Row{Waiting::EachFlush, false, true, true}}) {
        SCOPED_TRACE(Name(row.Mode));
        NotingPreferences inner;
        inner.Tell("opened aside");
        BackgroundFlushPreferences prefs(inner, row.Mode);
        EXPECT_EQ(prefs.TakeNotices(), (std::vector<std::string>{"opened aside"}));
        EXPECT_TRUE(prefs.TakeNotices().empty());
        inner.Fail = true;
        prefs.SetString("VL", "a");
        EXPECT_EQ(prefs.Flush(), row.FailingFlush);
        if (row.Mode == Waiting::EachFlush) {
            EXPECT_EQ(prefs.TakeNotices(), (std::vector<std::string>{"failed 1"}));
        }
        EXPECT_EQ(prefs.WaitForWrites(), row.Waited);
        inner.Fail = false;
        EXPECT_EQ(prefs.Flush(), row.NextFlush);
        EXPECT_TRUE(prefs.WaitForWrites());
        EXPECT_TRUE(prefs.Flush());
        EXPECT_TRUE(prefs.WaitForWrites());
        EXPECT_EQ(inner.Taken(), (std::vector<std::string>{"a", "a", "a"}));
        if (row.Mode == Waiting::None) {
            EXPECT_EQ(prefs.TakeNotices(), (std::vector<std::string>{"failed 1"}));
        }
        EXPECT_TRUE(prefs.TakeNotices().empty()) << "each notice is told once";
    }
}

// The frame loop's save (a value set, the flush, the notices taken) while the writer is held
// inside a commit: it returns, and the held commit and the save after it land in order.
TEST(BackgroundFlushPreferencesTest, ASaveWaitsForNoCommitThatIsRunning) {
    NotingPreferences inner;
    BackgroundFlushPreferences prefs(inner);
    EXPECT_FALSE(prefs.HasKey("VL"));  // read before the commit holds the store
    inner.Hold();
    prefs.SetString("VL", "held");
    ASSERT_TRUE(prefs.Flush());
    inner.WaitEntered(1);
    auto save = std::async(std::launch::async, [&] {
        prefs.SetString("VL", "next");
        const bool flushed = prefs.Flush();
        const bool told = prefs.TakeNotices().empty();
        return flushed && told && prefs.GetString("VL") == "next";
    });
    const bool returned = save.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    inner.Release();  // also frees a save that did wait, so the test ends either way
    EXPECT_TRUE(returned) << "the save waited for the commit";
    EXPECT_TRUE(save.get());
    EXPECT_TRUE(prefs.WaitForWrites());
    EXPECT_EQ(inner.Taken(), (std::vector<std::string>{"held", "next"}));
}

}  // namespace
}  // namespace velmora
