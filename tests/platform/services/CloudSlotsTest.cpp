// The slot folder: copies per machine, the longest-played-time rule, atomic writes under a
// kill, and whatever else a synced folder may hold.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
    EXPECT_EQ(list[1].Machine, "bbbbbbbbbbbbbbbb");
    EXPECT_EQ(list[1].PlayedSeconds, 20);
    EXPECT_EQ(list[2].Name, "Old");
    // The list is metadata; the bytes are read when a slot is opened.
    for (const SlotCopy& slot : list) EXPECT_TRUE(slot.Bytes.empty()) << slot.Name;
    EXPECT_EQ(Text(*home.Resolve("VL")), "3");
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
    EXPECT_EQ(list[0].Name, "VL");
    // The flipped copy looks as good as the good one until its bytes are read at the open.
    EXPECT_EQ(Text(*slots.Resolve("VL")), "good");
    // Each file's own line gives its own reason.
    for (const Case& c : cases) {
        const std::string path = (Root / c.File).string() + " skipped: ";
        EXPECT_TRUE(std::any_of(Lines.begin(), Lines.end(), [&](const std::string& l) {
            return l.find(path) != std::string::npos && l.find(c.Log) != std::string::npos;
        })) << c.File;
    }
}

// Names from the folder and from a copy's metadata are outside text: one line each in the log,
// control characters shown as '?', however they were made.
TEST_F(CloudSlotsTest, OutsideNamesStayOnOneLogLine) {
    CloudSlots slots(Root, "aaaaaaaaaaaaaaaa");
    ASSERT_TRUE(slots.Write("VL", Bytes("good"), "d", 10, DateTime(2026, 1, 1)));
    SlotCopy forged = *slots.Resolve("VL");
    forged.Name = "VL\nforged line";
    WriteRaw(Root / "Odd" / "cccccccccccccccc.slot", CloudSlots::Encode(forged));
    WriteRaw(Root / "Odd" / "two\nlines\r.slot", "x");
    WriteRaw(Root / "new\nline" / "x.slot", "x");
    EXPECT_EQ(slots.List().size(), 1u);
    ASSERT_FALSE(Lines.empty());
    for (const std::string& line : Lines) EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << line;
    EXPECT_TRUE(Logged("Odd/two?lines?.slot skipped: not a saved game"));
    EXPECT_TRUE(Logged("new?line skipped: not a saved game"));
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
    // The other machine's copy is a folder: its temporary is written whole, but the rename over
    // a folder fails.
    CloudSlots work(Root, "bbbbbbbbbbbbbbbb");
    fs::create_directories(Root / "VL" / "bbbbbbbbbbbbbbbb.slot");
    EXPECT_FALSE(work.Write("VL", Bytes("new"), "d", 20, DateTime(2026, 1, 2)));
    EXPECT_TRUE(Logged("not written"));
    EXPECT_EQ(Text(*slots.Resolve("VL")), "old");
    // Nothing of the failed write is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Root / "VL"), fs::directory_iterator()), 2);
}

// A delete removes only this machine's file and leaves a record: every copy it knew of is gone
// for all machines (the other machine's file stays until that machine's sync), a copy it never
// knew stays, and later saves of either machine count again.
TEST_F(CloudSlotsTest, DeleteLeavesARecordTheKnownCopiesHonour) {
    CloudSlots home(Root, "aaaaaaaaaaaaaaaa"), work(Root, "bbbbbbbbbbbbbbbb"), away(Root, "cccccccccccccccc");
    ASSERT_TRUE(home.Write("VL", Bytes("1"), "d", 10, DateTime(2026, 1, 1)));
    ASSERT_TRUE(work.Write("VL", Bytes("2"), "d", 20, DateTime(2026, 1, 1)));
    ASSERT_TRUE(home.Write("Keep", Bytes("3"), "d", 10, DateTime(2026, 1, 1)));
    EXPECT_TRUE(work.Delete("VL"));
    EXPECT_TRUE(fs::is_regular_file(Root / "VL" / "aaaaaaaaaaaaaaaa.slot"));
    EXPECT_FALSE(fs::exists(Root / "VL" / "bbbbbbbbbbbbbbbb.slot"));
    EXPECT_TRUE(fs::is_regular_file(Root / "VL" / "bbbbbbbbbbbbbbbb.deleted"));
    for (const CloudSlots* machine : {&home, &work}) {
        EXPECT_FALSE(machine->Resolve("VL"));
        ASSERT_EQ(machine->List().size(), 1u);
        EXPECT_EQ(machine->List()[0].Name, "Keep");
    }
    EXPECT_EQ(home.Copies("VL").size(), 1u);  // still there, replaced by the record

    // A copy the delete never saw (synced in after it) is a save of its own.
    ASSERT_TRUE(away.Write("VL", Bytes("away"), "d", 5, DateTime(2026, 1, 2)));
    EXPECT_EQ(Text(*home.Resolve("VL")), "away");
    // The deleting machine saves again, opened from nothing it sees: its new copy counts.
    ASSERT_TRUE(work.Write("VL", Bytes("work again"), "d", 30, DateTime(2026, 1, 3)));
    EXPECT_EQ(Text(*home.Resolve("VL")), "work again");
    // A second delete keeps what the first knew (the home copy stays gone) and adds the rest.
    EXPECT_TRUE(work.Delete("VL"));
    EXPECT_FALSE(away.Resolve("VL"));
    // Nothing to delete is no failure; a name that is not plain is refused.
    EXPECT_TRUE(home.Delete("Nothing"));
    EXPECT_FALSE(home.Delete(".."));
    EXPECT_TRUE(fs::exists(Root));
}

// Each case: machines write in order, each opened from the copy an open would have given it then
// (or from nothing); the open at the end keeps the copy named. Played time only decides between
// copies of which neither descends from the other.
TEST_F(CloudSlotsTest, LineageDecidesBeforePlayedTime) {
    struct Step {
        char Machine;
        bool Opened;  // opened from the slot as it resolves, else from nothing
        int64_t Played;
        std::string Text;
    };
    struct Case {
        std::string Name;
        std::vector<Step> Steps;
        std::string Kept;
    };
    const Case cases[] = {
        // The younger profile saves on top of the older one it opened: it replaces it.
        {"younger on top", {{'a', true, 7200, "1111"}, {'b', true, 10, "2222"}}, "2222"},
        // Neither saw the other: a real conflict, the longer played wins whoever came last.
        {"diverged", {{'a', false, 7200, "1111"}, {'b', false, 10, "2222"}}, "1111"},
        {"diverged, longer last", {{'b', false, 10, "2222"}, {'a', false, 7200, "1111"}}, "1111"},
        // c descends from a through b, though b's copy that linked them is gone: a is replaced.
        {"through a lost copy",
         {{'a', true, 9000, "a"}, {'b', true, 10, "b1"}, {'c', true, 5, "c"}, {'b', false, 1, "b2"}},
         "c"},
        // Back and forth between two machines, each opening the other's copy.
        {"back and forth",
         {{'a', true, 100, "a1"}, {'b', true, 50, "b1"}, {'a', true, 40, "a2"}, {'b', true, 30, "b2"}},
         "b2"},
        // A machine's second copy opened from nothing still replaces its own first one.
        {"own copy again", {{'a', true, 100, "a1"}, {'a', false, 1, "a2"}}, "a2"},
    };
    for (const Case& c : cases) {
        fs::remove_all(Root / "VL");
        for (const Step& step : c.Steps) {
            const CloudSlots machine(Root, std::string(16, step.Machine));
            std::optional<SlotCopy> opened = step.Opened ? machine.Resolve("VL") : std::nullopt;
            ASSERT_TRUE(machine.Write("VL", Bytes(step.Text), "d", step.Played, DateTime(2026, 1, 1),
                                      opened ? &*opened : nullptr))
                << c.Name;
        }
        for (char m : {'a', 'b', 'c'}) {
            auto kept = CloudSlots(Root, std::string(16, m)).Resolve("VL");
            ASSERT_TRUE(kept) << c.Name;
            EXPECT_EQ(Text(*kept), c.Kept) << c.Name << " on " << m;
        }
        ASSERT_EQ(CloudSlots(Root, "zzzzzzzzzzzzzzzz").List().size(), 1u) << c.Name;
        EXPECT_EQ(CloudSlots(Root, "zzzzzzzzzzzzzzzz").List()[0].PlayedSeconds,
                  CloudSlots(Root, "zzzzzzzzzzzzzzzz").Resolve("VL")->PlayedSeconds)
            << c.Name;
    }
}

// The player's saves from before lineage: they load, and a copy opened from one replaces it.
TEST_F(CloudSlotsTest, CopiesWithoutLineageStillLoad) {
    const std::vector<uint8_t> bytes = Bytes("old save");
    char checksum[17];
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    std::snprintf(checksum, sizeof checksum, "%016llx", static_cast<unsigned long long>(hash));
    WriteRaw(Root / "VL" / "aaaaaaaaaaaaaaaa.slot",
             "VELMORA-SLOT 1\n{\"checksum\":\"" + std::string(checksum) +
                 "\",\"description\":\"old\",\"machine\":\"aaaaaaaaaaaaaaaa\",\"modifiedTicks\":0,\"name\":\"VL\","
                 "\"playedSeconds\":9000,\"size\":8}\nold save");
    const CloudSlots work(Root, "bbbbbbbbbbbbbbbb");
    auto old = work.Resolve("VL");
    ASSERT_TRUE(old);
    EXPECT_EQ(Text(*old), "old save");
    EXPECT_EQ(old->Version, 0);
    ASSERT_TRUE(work.Write("VL", Bytes("new"), "d", 1, DateTime(2026, 1, 1), &*old));
    EXPECT_EQ(Text(*work.Resolve("VL")), "new");
    const auto copies = work.Copies("VL");
    ASSERT_EQ(copies.size(), 2u);
    const SlotCopy& mine = copies[0].Machine == "bbbbbbbbbbbbbbbb" ? copies[0] : copies[1];
    EXPECT_EQ(mine.BaseMachine, "aaaaaaaaaaaaaaaa");
    EXPECT_EQ(mine.BaseVersion, 0);
    EXPECT_EQ(mine.Version, 1);
}

// Links planted in the cloud folder: nothing is written through them, and a victim file they
// point at stays byte for byte as it was.
TEST_F(CloudSlotsTest, LinksInTheCloudFolderAreNeverFollowed) {
    const fs::path victim = Root.parent_path() / (Root.filename().string() + "-victim");
    const fs::path victimDir = Root.parent_path() / (Root.filename().string() + "-victim-dir");
    const std::string precious = "the player's other file\n";
    std::ofstream(victim) << precious;
    fs::create_directories(victimDir);
    auto unchanged = [&] {
        std::ifstream in(victim, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == precious &&
               fs::is_empty(victimDir);
    };
    const fs::path cloud = Root / "cloud";
    const CloudSlots slots(cloud, "aaaaaaaaaaaaaaaa", CloudSlots::DefaultSizeLimit, Root / "temporaries");
    const CloudSlots inside(cloud, "aaaaaaaaaaaaaaaa");  // temporaries in the slot folder itself
    fs::create_directories(cloud / "VL");
    // The older game's temporary name and this machine's copy, both links to the victim.
    fs::create_symlink(victim, cloud / "VL" / ".aaaaaaaaaaaaaaaa.slot.tmp");
    fs::create_symlink(victim, cloud / "VL" / "aaaaaaaaaaaaaaaa.slot");
    EXPECT_FALSE(slots.Resolve("VL"));
    EXPECT_TRUE(Logged("a link, not followed"));
    for (const CloudSlots* machine : {&slots, &inside}) {
        ASSERT_TRUE(machine->Write("VL", Bytes("save"), "d", 1, DateTime(2026, 1, 1)));
        EXPECT_TRUE(unchanged());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cloud / "VL" / "aaaaaaaaaaaaaaaa.slot")));
        EXPECT_EQ(Text(*machine->Resolve("VL")), "save");
    }
    // A slot folder that is a link: refused for writing, reading, listing and deleting.
    fs::create_directory_symlink(victimDir, cloud / "Elsewhere");
    Lines.clear();
    EXPECT_FALSE(slots.Write("Elsewhere", Bytes("save"), "d", 1, DateTime(2026, 1, 1)));
    EXPECT_TRUE(Logged("a link, not followed"));
    EXPECT_FALSE(slots.Delete("Elsewhere"));
    EXPECT_FALSE(slots.Resolve("Elsewhere"));
    ASSERT_EQ(slots.List().size(), 1u);
    EXPECT_TRUE(unchanged());
    // A deletion record is no way through either.
    fs::create_symlink(victim, cloud / "VL" / "aaaaaaaaaaaaaaaa.deleted");
    EXPECT_TRUE(slots.Delete("VL"));
    EXPECT_TRUE(unchanged());
    fs::remove(victim);
    fs::remove_all(victimDir);
}

// The temporaries of writes stay out of the synced folder when the game's own folder is on its
// file system; after kills they are cleared, and in the slot folder only this machine's.
TEST_F(CloudSlotsTest, TemporariesStayOutOfTheSyncedFolderAndStaleOnesGo) {
    const fs::path cloud = Root / "cloud", temporaries = Root / "temporaries";
    const size_t size = 2 * 1024 * 1024;
    const CloudSlots slots(cloud, "aaaaaaaaaaaaaaaa", size, temporaries);
    ASSERT_TRUE(slots.Write("VL", std::vector<uint8_t>(size, 'A'), "d", 1, DateTime(2026, 1, 1)));
    for (int round = 0; round < 6; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            for (int i = 0;; ++i) slots.Write("VL", std::vector<uint8_t>(size, 'B'), "d", 2 + i, DateTime(2026, 1, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // The synced folder only ever holds whole copies.
        for (const auto& entry : fs::directory_iterator(cloud / "VL"))
            EXPECT_EQ(entry.path().filename(), "aaaaaaaaaaaaaaaa.slot");
    }
    // Stale temporaries: the killed writes' ones, and in the slot folder the older game's name and
    // a write of the fallback form; another machine's is left to it.
    const std::string mine = std::string(CloudSlots::TemporaryPrefix) + "aaaaaaaaaaaaaaaa-0123456789abcdef.tmp";
    const std::string theirs = std::string(CloudSlots::TemporaryPrefix) + "bbbbbbbbbbbbbbbb-0123456789abcdef.tmp";
    WriteRaw(temporaries / mine, "half");
    WriteRaw(cloud / "VL" / mine, "half");
    WriteRaw(cloud / "VL" / theirs, "half");
    WriteRaw(cloud / "VL" / ".aaaaaaaaaaaaaaaa.slot.tmp", "half");
    slots.ClearTemporaries();
    EXPECT_TRUE(fs::is_empty(temporaries));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(cloud / "VL")) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{theirs, "aaaaaaaaaaaaaaaa.slot"}));
    EXPECT_EQ(slots.Resolve("VL")->Bytes.size(), size);
}

// The game's own folder on another file system than the cloud folder: a rename from there could
// not be atomic, so the temporary goes into the slot folder under its hidden name instead.
TEST_F(CloudSlotsTest, TemporariesOnAnotherFileSystemFallBackToTheSlotFolder) {
    std::string pattern = "/dev/shm/velmora_slots_XXXXXX";
    struct stat shm{}, here{};
    if (mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "no /dev/shm";
    if (stat(pattern.c_str(), &shm) != 0 || stat(Root.c_str(), &here) != 0 || shm.st_dev == here.st_dev) {
        fs::remove_all(pattern);
        GTEST_SKIP() << "/dev/shm is no second file system";
    }
    const fs::path temporaries = pattern;
    const CloudSlots slots(Root, "aaaaaaaaaaaaaaaa", CloudSlots::DefaultSizeLimit, temporaries);
    EXPECT_TRUE(slots.Write("VL", Bytes("save"), "d", 1, DateTime(2026, 1, 1)));
    EXPECT_EQ(Text(*slots.Resolve("VL")), "save");
    EXPECT_TRUE(fs::is_empty(temporaries));
    EXPECT_EQ(std::distance(fs::directory_iterator(Root / "VL"), fs::directory_iterator()), 1);
    fs::remove_all(temporaries);
}

// A copy that cannot be read (a folder in its place, a link to a file whose reads fail) is
// skipped like a damaged one: the other copies of its slot and every other slot still list and
// open.
TEST_F(CloudSlotsTest, UnreadableCopyIsSkippedWithALogLine) {
    CloudSlots home(Root, "aaaaaaaaaaaaaaaa"), work(Root, "bbbbbbbbbbbbbbbb");
    ASSERT_TRUE(home.Write("VL", Bytes("home"), "d", 10, DateTime(2026, 1, 1)));
    ASSERT_TRUE(home.Write("One", Bytes("1"), "d", 10, DateTime(2026, 1, 2)));
    ASSERT_TRUE(home.Write("Two", Bytes("2"), "d", 10, DateTime(2026, 1, 3)));
    fs::create_directories(Root / "VL" / "bbbbbbbbbbbbbbbb.slot");
    fs::create_directories(Root / "Bad" / "bbbbbbbbbbbbbbbb.slot");
    fs::create_symlink("/proc/self/mem", Root / "One" / "bbbbbbbbbbbbbbbb.slot");
    const auto list = work.List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(Logged("cannot be read: not a regular file"));
    EXPECT_TRUE(Logged("cannot be read: a link, not followed"));
    EXPECT_EQ(Text(*work.Resolve("One")), "1");
    EXPECT_EQ(Text(*work.Resolve("VL")), "home");
    EXPECT_FALSE(work.Write("VL", Bytes("work"), "d", 99, DateTime(2026, 1, 4)));
    EXPECT_FALSE(work.Read(Root / "VL" / "bbbbbbbbbbbbbbbb.slot"));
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
