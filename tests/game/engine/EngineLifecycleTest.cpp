// The controller's life: what creation, the first frame, pause, resume, the back key and a
// stopped game do, and in which order.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/engine/Engine.hpp"
#include "game/engine/TaskScheduler.hpp"
#include "game/state/CRandom.hpp"
#include "game/state/Md5.hpp"
#include "game/state/Profile.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Panel.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

constexpr std::string_view ControllerScene = R"({
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "TaskScheduler", "components": [{"type": "TaskScheduler"}]},
    {"name": "Engine", "components": [{"type": "Engine", "TaskScheduler": "TaskScheduler",
      "GamePanel": "GamePanel", "ErrorPanel": "ErrorPanel", "Vodka": "Vodka", "Comment": "Comment",
      "Balance": "Balance", "Inflation": "Inflation", "Corruption": "Corruption",
      "SupportAddress": "desk@velmora.example"}]},
    {"name": "GamePanel", "components": [{"type": "Panel"}], "children": [
      {"name": "Vodka"},
      {"name": "Comment", "components": [{"type": "Label"}]},
      {"name": "Balance", "components": [{"type": "Label"}]},
      {"name": "Inflation", "components": [{"type": "Label"}]},
      {"name": "Corruption", "components": [{"type": "Label"}]}]},
    {"name": "ErrorPanel", "active": false, "components": [{"type": "ErrorPanel"}]}
  ]})";

class EngineLifecycleTest : public GameFixture {
protected:
    Engine& Controller() { return Get<Engine>("Engine"); }
    const std::string& CommentText() { return Get<Label>("Comment").Text; }
    // The comment line as ShowComment writes a key: grey, translated.
    std::string Grey(std::string_view key) { return "[505050]" + Text(key) + "[-]"; }
    bool Stopped() {
        return World->Find("ErrorPanel")->ActiveSelf() && !World->Find("GamePanel")->ActiveSelf() &&
               !Controller().Enabled;
    }
    int Clicks() { return static_cast<int>(Prefs.GetInt(Md5::Encode("CaptchaKey"), 0)); }
};

TEST_F(EngineLifecycleTest, CreationLoadsAndPreparesTheScreenForANewPlayer) {
    NewScene();
    World->TargetFrameRate = 60;
    SceneLoader::LoadText(*World, ControllerScene, "test.json");
    World->AwakeAll();

    EXPECT_TRUE(World->FullScreen);
    EXPECT_TRUE(World->MultiTouch);
    EXPECT_EQ(World->TargetFrameRate, 30);
    EXPECT_EQ(Get<Panel>("GamePanel").Alpha, 0.0f);
    EXPECT_EQ(CurrentLocalization().Language(), "English");
    // The profile was loaded (a first run stamps Время) and the screen filled from it.
    EXPECT_EQ(Profile::Get(Data::Время), Decimal(TimeHelper::TimeSecondsUtc()));
    EXPECT_EQ(Get<Label>("Inflation").Text, "0%");
    EXPECT_NE(Get<Label>("Balance").Text->find(Text("%Рублей%")), std::string::npos);
    // A player who never stole gets the first hint.
    EXPECT_NE(CommentText().find(Text("%Hint0%")), std::string::npos) << CommentText();
    EXPECT_FALSE(Stopped());
}

TEST_F(EngineLifecycleTest, AReturningPlayerGetsARandomHintAndTheHintButtonGoesOnFromIt) {
    SaveProfileAgo(60, {{Data::Украдено, 5}});
    const std::array<uint8_t, 4> seven{7, 0, 0, 0};  // the draw 7 of 0 ... 20
    CRandom::SetBufferForTest(seven);
    Load(ControllerScene);
    EXPECT_EQ(CommentText(), Grey("%Hint7%"));
    Controller().ShowHint();
    EXPECT_EQ(CommentText(), Grey("%Hint8%"));
}

TEST_F(EngineLifecycleTest, TheHintButtonWrapsAfterTheLastHint) {
    Load(ControllerScene);
    Controller().ShowHint(20);
    Controller().ShowHint();
    EXPECT_EQ(CommentText(), Grey("%Hint0%"));
}

TEST_F(EngineLifecycleTest, TheFirstFrameShowsTheFirstCommentAndFadesTheGameIn) {
    Load(ControllerScene);
    Frames(1);
    EXPECT_EQ(CommentText(), Grey("%Подсказка%"));
    Advance(0.4);
    EXPECT_EQ(Get<Panel>("GamePanel").Alpha, 0.0f);  // the fade waits half a second
    Advance(0.4);
    EXPECT_GT(Get<Panel>("GamePanel").Alpha, 0.0f);
    EXPECT_LT(Get<Panel>("GamePanel").Alpha, 1.0f);
    Advance(0.4);
    EXPECT_EQ(Get<Panel>("GamePanel").Alpha, 1.0f);
}

TEST_F(EngineLifecycleTest, TheVodkaElementIsHiddenUpToItsDateByTheLocalClock) {
    struct Row {
        const char* utc;
        int offsetHours;
        bool shown;
    };
    for (const Row& row : {Row{"2021-07-25T23:59:59Z", 0, false}, Row{"2021-07-26T00:00:00Z", 0, true},
                           Row{"2021-07-25T22:00:00Z", 3, true}, Row{"2021-07-26T01:00:00Z", -2, false},
                           Row{"2019-01-01T00:00:00Z", 0, false}}) {
        SCOPED_TRACE(row.utc);
        Clock.SetUtc(*DateTime::ParseIso8601(row.utc));
        Clock.SetOffset(TimeSpan::FromSeconds(row.offsetHours * 3600));
        Load(ControllerScene);
        Frames(1);
        EXPECT_EQ(World->Find("Vodka")->ActiveSelf(), row.shown);
    }
}

TEST_F(EngineLifecycleTest, PauseSavesThenSchedulesAndResumeLoads) {
    Load(ControllerScene);
    Frames(1);
    Profile::Set(Data::Деньги, 5);
    Journal.clear();
    World->Pause();
    EXPECT_EQ(Journal, (std::vector<std::string>{"save", "schedule"}));

    Profile::Set(Data::Деньги, 999);  // not saved: the resume brings back what was
    World->Resume();
    EXPECT_EQ(Profile::Get(Data::Деньги), 5);
    EXPECT_NE(Get<Label>("Balance").Text->find('5'), std::string::npos);
}

TEST_F(EngineLifecycleTest, ResumingWithADamagedSaveSaysSoInTheCommentLine) {
    Load(ControllerScene);
    Frames(1);
    Prefs.SetString("VL", "@@@ not a profile @@@");
    World->Pause();
    Prefs.SetString("VL", "@@@ not a profile @@@");
    World->Resume();
    // The backup made at the start replaces it.
    EXPECT_EQ(CommentText(), "[505050]The saved game was damaged. Restored from the backup of 6/1/2026 12:00:00 PM.[-]");
}

TEST_F(EngineLifecycleTest, BackKeySavesSchedulesAndQuitsInThatOrder) {
    Load(ControllerScene);
    Frames(1);
    Journal.clear();
    World->GetInput().PressBack();
    Frames(1);
    EXPECT_EQ(Journal, (std::vector<std::string>{"save", "schedule"}));
    EXPECT_TRUE(World->QuitRequested());
}

TEST_F(EngineLifecycleTest, AStoppedGameSavesNothingAndItsErrorScreenQuitsOnBack) {
    Load(ControllerScene);
    Frames(1);
    Controller().StopGame();
    EXPECT_TRUE(Stopped());
    Journal.clear();
    World->Pause();
    World->Resume();
    Controller().Save();
    Frames(1);
    EXPECT_FALSE(World->QuitRequested());
    World->GetInput().PressBack();
    Frames(1);
    EXPECT_TRUE(World->QuitRequested());
    EXPECT_EQ(Prefs.FlushCount(), 0);
    EXPECT_TRUE(Journal.empty()) << Journal.front();
}

// The earliest accepted clock is 31 December 2017 00:00 UTC; before it the game stops at once,
// the profile still loads, and back quits without a save.
TEST_F(EngineLifecycleTest, AClockBeforeTheEarliestDateStopsTheGame) {
    struct Row {
        const char* utc;
        bool stopped;
    };
    for (const Row& row : {Row{"2017-12-30T12:00:00Z", true}, Row{"2017-12-30T23:59:59Z", true},
                           Row{"2017-12-31T00:00:00Z", false}}) {
        SCOPED_TRACE(row.utc);
        Clock.SetUtc(*DateTime::ParseIso8601(row.utc));
        Journal.clear();
        Load(ControllerScene);
        EXPECT_EQ(Stopped(), row.stopped);
        EXPECT_EQ(Profile::Get(Data::Время), Decimal(TimeHelper::TimeSecondsUtc()));
        Frames(1);
        World->GetInput().PressBack();
        Frames(1);
        EXPECT_TRUE(World->QuitRequested());
        EXPECT_EQ(Journal.empty(), row.stopped);
    }
}

TEST_F(EngineLifecycleTest, TheDebugButtonSendsTheLogOnlyAfterMoreThanFiveSeconds) {
    struct Row {
        int heldMilliseconds;
        size_t mails;
    };
    for (const Row& row : {Row{5000, 0}, Row{4000, 0}, Row{5001, 1}, Row{60000, 1}}) {
        SCOPED_TRACE(row.heldMilliseconds);
        Opener.Opened.clear();
        Load(ControllerScene);
        Controller().DebugButtonDown();
        Clock.Advance(TimeSpan::FromMilliseconds(row.heldMilliseconds));
        Controller().DebugButtonUp();
        ASSERT_EQ(Opener.Opened.size(), row.mails);
        if (row.mails) {
            EXPECT_EQ(Opener.Opened[0].rfind("mailto:desk@velmora.example?", 0), 0u) << Opener.Opened[0];
        }
    }
}

TEST_F(EngineLifecycleTest, SystemLanguagesOfTheRussianGroupPlayInRussian) {
    struct Row {
        const char* system;
        const char* language;
    };
    for (const Row& row : {Row{"uk", "Russian"}, Row{"ru", "Russian"}, Row{"be", "Russian"}, Row{"de", "English"},
                           Row{"en", "English"}}) {
        SCOPED_TRACE(row.system);
        SetSystemLanguage(row.system);
        Engine::DetectLanguage();
        EXPECT_EQ(CurrentLocalization().Language(), row.language);
    }
    EXPECT_EQ(Engine::LanguageFor(""), "English");
}

// A language the table refuses goes to the game log, and the game plays in English.
TEST_F(EngineLifecycleTest, ALanguageThatCannotBeSetFallsBackToEnglish) {
    class NoRussian final : public ILocalization {
    public:
        std::string Get(std::string_view key) const override { return std::string(key); }
        std::string Language() const override { return _language; }
        void SetLanguage(std::string_view language) override {
            if (language != "English") throw ArgumentError("no texts for " + std::string(language));
            _language = language;
        }

    private:
        std::string _language = "none";
    } table;
    SetCurrentLocalization(&table);
    SetSystemLanguage("uk");
    Engine::DetectLanguage();
    EXPECT_EQ(table.Language(), "English");
    EXPECT_TRUE(DebugLogHas("no texts for Russian"));
}

}  // namespace
}  // namespace velmora::testing
