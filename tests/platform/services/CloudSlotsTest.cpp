// The slot folder: copies per machine, the longest-played-time rule, atomic writes under a
// kill, and whatever else a synced folder may hold.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/services/CloudSlots.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class CloudSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora_slots_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        DebugLog::SetEcho(false);
        DebugLog::SetSink([this](DebugLog::Level, std::string_view line) { Lines.emplace_back(line); });
    }
    void TearDown() override {
        DebugLog::SetSink(nullptr);
        DebugLog::SetEcho(true);
        fs::remove_all(Root);
    }
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
    static std::string Text(const SlotCopy& copy) { return {copy.Bytes.begin(), copy.Bytes.end()}; }
    bool Logged(std::string_view part) const {
        for (const auto& l : Lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    void WriteRaw(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path Root;
    std::vector<std::string> Lines;
};

// Two machines share the folder: each writes its own copy, an open keeps the longest played
// time whoever wrote last, and both machines see the same slot.
TEST_F(CloudSlotsTest, LongestPlayedTimeWinsAcrossMachines) {
    CloudSlots home(Root, "aaaaaaaaaaaaaaaa"), work(Root, "bbbbbbbbbbbbbbbb");
    ASSERT_TRUE(home.Write("VL", Bytes("home"), "home save", 5000, DateTime(2026, 6, 1, 10, 0, 0)));
    ASSERT_TRUE(work.Write("VL", Bytes("work"), "work save", 4000, DateTime(2026, 6, 1, 11, 0, 0)));
    EXPECT_EQ(home.Copies("VL").size(), 2u);
    for (const CloudSlots* machine : {&home, &work}) {
        auto slot = machine->Resolve("VL");
        ASSERT_TRUE(slot);
        EXPECT_EQ(Text(*slot), "home");
        EXPECT_EQ(slot->PlayedSeconds, 5000);
        EXPECT_EQ(slot->Description, "home save");
    }
    // Equal played time: the newer copy.
    ASSERT_TRUE(work.Write("VL", Bytes("work2"), "work save", 5000, DateTime(2026, 6, 1, 12, 0, 0)));
    EXPECT_EQ(Text(*home.Resolve("VL")), "work2");
    // A machine's second write replaces only its own copy.
    ASSERT_TRUE(home.Write("VL", Bytes("home2"), "home save", 6000, DateTime(2026, 6, 1, 13, 0, 0)));
    EXPECT_EQ(home.Copies("VL").size(), 2u);
    EXPECT_EQ(Text(*work.Resolve("VL")), "home2");
}

TEST_F(CloudSlotsTest, ListIsNewestFirstOneEntryPerSlot) {
    CloudSlots home(Root, "aaaaaaaaaaaaaaaa"), work(Root, "bbbbbbbbbbbbbbbb");
    ASSERT_TRUE(home.Write("Old", Bytes("1"), "d", 10, DateTime(2026, 1, 1)));
    ASSERT_TRUE(home.Write("VL", Bytes("2"), "d", 10, DateTime(2026, 3, 1)));
    ASSERT_TRUE(work.Write("VL", Bytes("3"), "d", 20, DateTime(2026, 2, 1)));
    ASSERT_TRUE(home.Write("Mid", Bytes("4"), "d", 10, DateTime(2026, 2, 15)));
    const auto list = home.List();
    ASSERT_EQ(list.size(), 3u);
    // VL is the work copy (longer played), dated 1 February.
    EXPECT_EQ(list[0].Name, "Mid");
    EXPECT_EQ(list[1].Name, "VL");
    EXPECT_EQ(Text(list[1]), "3");
    EXPECT_EQ(list[2].Name, "Old");
}

TEST_F(CloudSlotsTest, NamesThatAreNotPlainFileNamesAreRefused) {
    CloudSlots slots(Root, "aaaaaaaaaaaaaaaa");
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "a/b", "../VL", "a\\b", std::string("a\nb"), std::string("a\x7f"),
                                   std::string(101, 'x')}) {
        EXPECT_FALSE(CloudSlots::IsPlainName(name)) << name;
        EXPECT_FALSE(slots.Write(name, Bytes("x"), "d", 1, DateTime(2026, 1, 1))) << name;
    }
    for (const std::string& name : std::vector<std::string>{"VL", "Сохранение 1", "a.b", std::string(100, 'x')})
        EXPECT_TRUE(CloudSlots::IsPlainName(name)) << name;
    EXPECT_TRUE(slots.List().empty());
    EXPECT_FALSE(fs::exists(Root.parent_path() / "VL"));
}

// A synced folder holds what it likes: the picker lists the good slots and logs the rest.
TEST_F(CloudSlotsTest, DamagedAndForeignFilesAreSkippedWithALogLine) {
    CloudSlots slots(Root, "aaaaaaaaaaaaaaaa", 64);
    ASSERT_TRUE(slots.Write("VL", Bytes("good"), "d", 10, DateTime(2026, 1, 1)));
    const std::string good = CloudSlots::Encode(*slots.Resolve("VL"));
    const size_t meta = good.find('\n', good.find('\n') + 1);
    struct Case {
        std::string File;
        std::string Content;
        std::string Log;
    };
    std::string flipped = good;
    flipped.back() ^= 1;
    // A played time no time span holds (above 922337203685 s) would win every conflict.
    SlotCopy endless = *slots.Resolve("VL");
    endless.Machine = "jjjjjjjjjjjjjjjj";
    endless.PlayedSeconds = 922337203686;
    endless.Bytes = Bytes("endless");
    // 65 bytes against the limit of 64, well within the room left for the metadata; with the
    // longer played time it would win the slot if it were read.
    SlotCopy oversized = *slots.Resolve("VL");
    oversized.Machine = "kkkkkkkkkkkkkkkk";
    oversized.PlayedSeconds = 20;
    oversized.Bytes = std::vector<uint8_t>(65, 'o');
    const Case cases[] = {
        {"VL/notes.txt", "hello", "not a saved game"},
        {"VL/cccccccccccccccc.slot", "hello\n", "not a saved game"},
        {"VL/dddddddddddddddd.slot", good.substr(0, meta) + "\n", "holds 0 bytes"},      // cut short
        {"VL/eeeeeeeeeeeeeeee.slot", flipped, "checksum"},                               // bit flip
        {"VL/ffffffffffffffff.slot", "VELMORA-SLOT 1\n{\"name\": 5}\nxx", "damaged metadata"},
        {"VL/gggggggggggggggg.slot", "VELMORA-SLOT 1\n{not json\nxx", "damaged metadata"},
        {"VL/hhhhhhhhhhhhhhhh.slot", std::string(64 + 16 * 1024 + 1, 'x'), "larger than the limit"},
        {"Other/iiiiiiiiiiiiiiii.slot", good, "belongs to the slot \"VL\""},
        {"VL/jjjjjjjjjjjjjjjj.slot", CloudSlots::Encode(endless), "played time out of range"},
        {"VL/kkkkkkkkkkkkkkkk.slot", CloudSlots::Encode(oversized), "larger than the limit of 64 bytes"},
        {"stray.bin", "x", "not a saved game"},
    };
    for (const Case& c : cases) WriteRaw(Root / c.File, c.Content);
    const auto list = slots.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Text(list[0]), "good");
    // Each file's own line gives its own reason.
    for (const Case& c : cases) {
        const std::string path = (Root / c.File).string() + " skipped: ";
        EXPECT_TRUE(std::any_of(Lines.begin(), Lines.end(), [&](const std::string& l) {
            return l.find(path) != std::string::npos && l.find(c.Log) != std::string::npos;
        })) << c.File;
    }
}

TEST_F(CloudSlotsTest, OversizedWriteFailsAndKeepsThePreviousCopy) {
    CloudSlots slots(Root, "aaaaaaaaaaaaaaaa", 8);
    ASSERT_TRUE(slots.Write("VL", Bytes("12345678"), "d", 10, DateTime(2026, 1, 1)));
    EXPECT_FALSE(slots.Write("VL", Bytes("123456789"), "d", 20, DateTime(2026, 1, 2)));
    EXPECT_EQ(Text(*slots.Resolve("VL")), "12345678");
}

TEST_F(CloudSlotsTest, FailedWriteKeepsThePreviousCopy) {
    CloudSlots slots(Root, "aaaaaaaaaaaaaaaa");
    ASSERT_TRUE(slots.Write("VL", Bytes("old"), "d", 10, DateTime(2026, 1, 1)));
    // The temporary file's place is taken by a folder: the write cannot even start.
    fs::create_directories(Root / "VL" / ".aaaaaaaaaaaaaaaa.slot.tmp");
    EXPECT_FALSE(slots.Write("VL", Bytes("new"), "d", 20, DateTime(2026, 1, 2)));
    EXPECT_EQ(Text(*slots.Resolve("VL")), "old");
}

TEST_F(CloudSlotsTest, DeleteRemovesEveryCopy) {
    CloudSlots home(Root, "aaaaaaaaaaaaaaaa"), work(Root, "bbbbbbbbbbbbbbbb");
    ASSERT_TRUE(home.Write("VL", Bytes("1"), "d", 10, DateTime(2026, 1, 1)));
    ASSERT_TRUE(work.Write("VL", Bytes("2"), "d", 10, DateTime(2026, 1, 1)));
    ASSERT_TRUE(home.Write("Keep", Bytes("3"), "d", 10, DateTime(2026, 1, 1)));
    EXPECT_TRUE(work.Delete("VL"));
    EXPECT_FALSE(home.Resolve("VL"));
    ASSERT_EQ(home.List().size(), 1u);
    EXPECT_FALSE(home.Delete(".."));
    EXPECT_TRUE(fs::exists(Root));
}

// A child writes big copies in a loop and is killed at a random moment: what is left is the
// old copy or a new one, whole, never a mix.
TEST_F(CloudSlotsTest, KillDuringWritesLeavesAWholeCopy) {
    const size_t size = 4 * 1024 * 1024;
    CloudSlots slots(Root, "aaaaaaaaaaaaaaaa", size);
    ASSERT_TRUE(slots.Write("VL", std::vector<uint8_t>(size, 'A'), "d", 1, DateTime(2026, 1, 1)));
    for (int round = 0; round < 16; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                const uint8_t fill = static_cast<uint8_t>('B' + i % 20);
                slots.Write("VL", std::vector<uint8_t>(size, fill), "d", 2 + i, DateTime(2026, 1, 1));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 5));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        auto slot = slots.Resolve("VL");
        ASSERT_TRUE(slot) << "round " << round;
        ASSERT_EQ(slot->Bytes.size(), size);
        EXPECT_EQ(std::count(slot->Bytes.begin(), slot->Bytes.end(), slot->Bytes[0]), static_cast<long>(size));
    }
    EXPECT_FALSE(Logged("checksum"));
}

}  // namespace
}  // namespace velmora
