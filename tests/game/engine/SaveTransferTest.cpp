// Export and import of the save as text: the round trip is byte for byte, the replaced profile
// is kept as a backup, and a text that does not decode changes nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "game/engine/Engine.hpp"
#include "game/engine/ReplaceQuestion.hpp"
#include "game/state/B64R.hpp"
#include "game/state/Profile.hpp"
#include "platform/Clipboard.hpp"
#include "platform/storage/DataFolder.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class SaveTransferTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string folder = (std::filesystem::temp_directory_path() / "velmora_transfer_XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        Folder = folder;
        DataFolder::SetOverride(Folder);
        SetCurrentClipboard(&Clipboard);
    }
    void TearDown() override {
        SetCurrentClipboard(nullptr);
        DataFolder::SetOverride("");
        std::filesystem::remove_all(Folder);
        GameFixture::TearDown();
    }
    Engine& Controller() { return *World->FindObjectsOfType<Engine>().front(); }
    std::string CommentText() { return Controller().Comment->Text; }
    std::map<Data, std::string> Store() {
        std::map<Data, std::string> out;
        for (const auto& [key, value] : Profile::ProfileData()) out[key] = value.String();
        return out;
    }
    std::string FileText(const std::string& name) {
        std::ifstream in(Folder + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string Folder;
    MemoryClipboard Clipboard;
};

TEST_F(SaveTransferTest, ExportThenImportGivesTheSameSaveByteForByte) {
    SaveProfileAgo(5, {{Data::Деньги, Decimal::Parse("1234.50")}, {Data::Ремонт_дорог, 3}, {Data::VIP, 1}});
    LoadGameScene();
    Frames(1);
    Controller().ExportSave();
    const std::string exported = *Prefs.GetString("VL");
    EXPECT_EQ(Clipboard.GetText(), exported);
    EXPECT_EQ(FileText("velmora-save-2026-06-01.txt"), exported);
    EXPECT_EQ(CommentText(), "[505050]The save is on the clipboard and in " + Folder + "/velmora-save-2026-06-01.txt.[-]");

    // Play on, then bring the exported save back within the same second.
    const Decimal rate = Engine::CachedRollbackValue;
    const std::string money = Profile::Get(Data::Деньги).ToString();  // with the first tick's kickbacks
    Profile::Set(Data::Деньги, 1);
    Profile::Set(Data::Ремонт_дорог, 9);
    Engine::UpdateCachedIncomes();
    ASSERT_NE(Engine::CachedRollbackValue, rate);
    const std::map<Data, std::string> replaced = Store();
    Audio.PlayedEffects.clear();
    Clipboard.SetText(exported + "\n");  // blanks around it, as mail and editors add
    Controller().ImportSave();
    // Nothing changes before the player has said yes.
    ReplaceQuestion& question = Get<ReplaceQuestion>("ReplaceQuestion");
    ASSERT_TRUE(question.Asking());
    EXPECT_EQ(Store(), replaced);
    EXPECT_TRUE(Audio.PlayedEffects.empty());
    question.Yes();
    EXPECT_FALSE(question.Asking());
    EXPECT_EQ(*Prefs.GetString("VL"), exported);
    EXPECT_EQ(Profile::Get(Data::Деньги).ToString(), money);
    EXPECT_EQ(Engine::CachedRollbackValue, rate) << "the income cache follows the import";
    EXPECT_EQ(CommentText(), "[505050]" + Text("%SaveImported%") + "[-]");
    ASSERT_EQ(Audio.PlayedEffects.size(), 1u);
    EXPECT_EQ(Audio.PlayedEffects[0].Name, "Audio/Special");
    // The replaced profile is the newest backup, durable with the import.
    const auto backups = Profile::Backups();
    ASSERT_FALSE(backups.empty());
    std::map<Data, std::string> backedUp;
    for (const auto& [key, value] : Profile::DecodeStrict(backups[0].Text)) backedUp[key] = value.String();
    EXPECT_EQ(backedUp, replaced);
    EXPECT_EQ(Journal.back(), "save");
}

// Files this process writes may not grow past `bytes` while it lives: as a full disk does, a
// write past it fails (EFBIG, its signal ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        _signal = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, _old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        signal(SIGXFSZ, _signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old{};
    sighandler_t _signal = SIG_DFL;
};

TEST_F(SaveTransferTest, AnExportThatCannotBeWrittenLeavesTheFolderAsItWas) {
    SaveProfileAgo(5, {{Data::Деньги, Decimal::Parse("1234.50")}});
    LoadGameScene();
    Frames(1);
    for (const bool earlier : {true, false}) {
        const std::string name = "velmora-save-2026-06-01.txt";
        std::filesystem::remove(Folder + "/" + name);
        if (earlier) std::ofstream(Folder + "/" + name, std::ios::binary) << "an export of this morning";
        std::vector<std::string> before;
        for (const auto& entry : std::filesystem::directory_iterator(Folder)) before.push_back(entry.path().filename());
        {
            const FileSizeLimit full(16);
            Controller().ExportSave();
        }
        std::vector<std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(Folder)) after.push_back(entry.path().filename());
        EXPECT_EQ(after, before) << "earlier export " << earlier;
        if (earlier) {
            EXPECT_EQ(FileText(name), "an export of this morning");
        }
        EXPECT_EQ(CommentText(), "[505050]" + Text("%SaveCopied%") + "[-]") << "the clipboard still has it";
        EXPECT_EQ(Clipboard.GetText(), *Prefs.GetString("VL"));
    }
}

// The export file is named for the local date, its month and day in two digits each.
TEST_F(SaveTransferTest, TheExportFileIsNamedForTheLocalDate) {
    struct Case {
        DateTime Utc;
        int OffsetHours;
        const char* Name;
    };
    const Case cases[] = {
        {DateTime(2026, 6, 1, 12, 0, 0), 0, "velmora-save-2026-06-01.txt"},
        {DateTime(2026, 9, 9, 12, 0, 0), 0, "velmora-save-2026-09-09.txt"},
        {DateTime(2026, 10, 10, 12, 0, 0), 0, "velmora-save-2026-10-10.txt"},
        {DateTime(2026, 11, 30, 12, 0, 0), 0, "velmora-save-2026-11-30.txt"},
        {DateTime(2026, 12, 31, 22, 0, 0), 3, "velmora-save-2027-01-01.txt"},  // already tomorrow here
        {DateTime(2026, 1, 1, 1, 0, 0), -3, "velmora-save-2025-12-31.txt"},
    };
    for (const Case& c : cases) {
        Clock.SetUtc(c.Utc);
        Clock.SetOffset(TimeSpan::FromSeconds(c.OffsetHours * 3600));
        EXPECT_EQ(Engine::ExportFileName(), c.Name);
    }
}

TEST_F(SaveTransferTest, ATextThatDoesNotDecodeChangesNothingAndSaysWhy) {
    SaveProfileAgo(5, {{Data::Деньги, 77}});
    LoadGameScene();
    Frames(1);
    Controller().Save();
    const std::string stored = *Prefs.GetString("VL");
    const std::map<Data, std::string> before = Store();
    const size_t backups = Profile::Backups().size();
    const int flushes = Prefs.FlushCount();
    struct Bad {
        std::string Text;
        const char* Why;
    };
    const Bad cases[] = {
        {"", "the profile holds no entry"},
        {"  not*base64 ", "Base64"},
        {B64R::Encode("Деньги=5|Money=1"), "unreadable"},
        {B64R::Encode("Деньги=5x|Время=63900000000"), "not a number"},
        {B64R::Encode("Ремонт_дорог=-4|Время=63900000000"), "not a value a game can reach"},
        {B64R::Encode("Деньги=5|StartTime=99999999999"), "more than a day ahead of the clock"},
        {std::string(Profile::MaxStoredTextSize + 4, 'A'), "characters long"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_FALSE(Controller().ImportText(c.Text));
        EXPECT_EQ(*Prefs.GetString("VL"), stored);
        EXPECT_EQ(Store(), before);
        EXPECT_EQ(Profile::Backups().size(), backups);
        EXPECT_EQ(Prefs.FlushCount(), flushes);
        EXPECT_TRUE(CommentText().starts_with("[505050]Nothing was imported: ")) << CommentText();
        EXPECT_NE(CommentText().find(c.Why), std::string::npos) << CommentText();
    }
    Clipboard = MemoryClipboard();
    Controller().ImportSave();
    EXPECT_EQ(CommentText(), "[505050]Nothing was imported: the clipboard holds no text[-]");
    EXPECT_EQ(Store(), before);

    // A stopped game saves nothing more, so it imports nothing either.
    Controller().StopGame();
    EXPECT_FALSE(Controller().ImportText(stored));
    EXPECT_EQ(Store(), before);
    EXPECT_EQ(Profile::Backups().size(), backups);
}

}  // namespace
}  // namespace velmora::testing
