#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/DebugLog.hpp"

namespace velmora {
namespace {

// The log is process-wide: each test stops the echo and restores it with no sink afterwards.
class DebugLogTest : public testing::Test {
protected:
    void SetUp() override { DebugLog::SetEcho(false); }
    void TearDown() override {
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
    }
};

TEST_F(DebugLogTest, TailEndsWithTheLatestLinesAndMarksTheLevel) {
    DebugLog::Log("first line");
    DebugLog::Warning("careful");
    DebugLog::Error("broken");
    // With their line breaks the lines take 11 + 17 + 14 = 42 characters, so the limit leaves out
    // whatever earlier tests logged.
    EXPECT_EQ(DebugLog::Tail(42), "first line\nWarning: careful\nError: broken\n");
    // The limit may cut into a line: the mark "Error: " is left out here.
    EXPECT_EQ(DebugLog::Tail(7), "broken\n");
    EXPECT_EQ(DebugLog::Tail(0), "");
}

TEST_F(DebugLogTest, TailCountsCharactersNotBytesAndNeverSplitsOne) {
    DebugLog::Log("Откат");  // five two-byte letters
    // The line break counts as a character: two letters and the break make 3, though they take 5
    // bytes.
    EXPECT_EQ(DebugLog::Tail(3), "ат\n");
    EXPECT_EQ(DebugLog::Tail(6), "Откат\n");
}

// Outside text in a log line: one line, valid UTF-8, cut between characters.
TEST_F(DebugLogTest, ShownTextIsOneLineOfWholeCharacters) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"two\nlines\r\x7f", "two?lines??"},
        {std::string("zero\0byte", 9), "zero?byte"},
        {"broken \xC3 and \xE2\x82 and \xFF here", "broken ? and ? and ? here"},
        {"overlong \xC0\xAF", "overlong ??"},
        {std::string(199, 'a') + "\xD0\x96" + "tail", std::string(199, 'a') + "..."},  // a two-byte letter across byte 200
        {std::string(200, 'a'), std::string(200, 'a')},
        {std::string(201, 'a'), std::string(200, 'a') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(DebugLog::Shown(c.text), c.shown) << c.text;
}

TEST_F(DebugLogTest, KeepsAtLeastTheLast50000CharactersAfterMuchLogging) {
    // 40 000 lines of 30 Cyrillic letters and a line break: far past what is kept.
    std::string line;
    // With the digit and the line break each line has 32 characters in 62 bytes, so 1,280,000
    // characters are logged in all.
    for (int i = 0; i < 10; ++i) line += "абв";
    for (int i = 0; i < 40000; ++i) DebugLog::Log(line + std::to_string(i % 10));
    const std::string tail = DebugLog::Tail(50000);
    size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character; counting the others counts
    // characters.
    for (unsigned char c : tail) characters += (c & 0xC0) != 0x80;
    EXPECT_EQ(characters, 50000u);
    // The last line has i = 39999 and so ends in 9; the letter takes two bytes, the digit and the
    // break one each.
    EXPECT_EQ(tail.substr(tail.size() - 4), "в9\n");
    EXPECT_NE(static_cast<unsigned char>(tail[0]) & 0xC0, 0x80);  // starts on a whole character
}

TEST_F(DebugLogTest, SinkReceivesEveryLineWithItsLevel) {
    std::vector<std::pair<DebugLog::Level, std::string>> seen;
    DebugLog::SetSink([&](DebugLog::Level level, std::string_view message) { seen.emplace_back(level, message); });
    DebugLog::Log("a");
    DebugLog::Write(DebugLog::Level::Error, "b");
    // The sink refers to the local list, so it is removed before the list goes; "c" must not
    // arrive.
    DebugLog::SetSink(nullptr);
    DebugLog::Log("c");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(DebugLog::Level::Info, std::string("a")));
    // The sink gets the bare message; the "Error: " mark appears in the tail.
    EXPECT_EQ(seen[1], std::make_pair(DebugLog::Level::Error, std::string("b")));
}

TEST_F(DebugLogTest, LinesFromManyThreadsStayWhole) {
    constexpr int Threads = 8;
    constexpr int Lines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < Lines; ++i) DebugLog::Log("thread " + std::to_string(t) + " line");
        });
    for (auto& thread : threads) thread.join();
    // A line is 13 characters and a break, so 8 * 500 lines take 56,000. Asking for 15 per line,
    // 60,000, covers them all and may bring in older text, which the search below skips.
    const std::string tail = DebugLog::Tail(Threads * Lines * 15);
    size_t start = tail.find("thread ");
    int whole = 0;
    // If nothing was found, start is npos, the loop does not run and the count at the end fails.
    for (size_t pos = start; pos < tail.size();) {
        const size_t end = tail.find('\n', pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = tail.substr(pos, end - pos);
        ASSERT_EQ(line.size(), 13u) << line;
        ASSERT_EQ(line.substr(0, 7), "thread ");
        ++whole;
        pos = end + 1;
    }
    EXPECT_EQ(whole, Threads * Lines);
}

}  // namespace
}  // namespace velmora
