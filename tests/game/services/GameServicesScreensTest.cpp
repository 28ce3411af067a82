// The game services' screens in the game's own scene, used by touch as a player would: the
// slot picker (pick, delete with a confirmation, close), and the backdrop that keeps touches
// off the game underneath.
#include <gtest/gtest.h>

#include "game/economy/Notation.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/services/GameServicesScreens.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/services/ServicesFixture.hpp"

namespace velmora::testing {
namespace {

class GameServicesScreensTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        LoadGameScene();
        Frames(1);
    }
    Engine& Controller() { return Get<Engine>("Engine"); }

    // The screen's button whose caption is `text`, or nullptr.
    SceneObject* Button(std::string_view text) {
        for (SceneObject* o : World->AllObjects(false)) {
            if (o->Name() != "GameServicesButton" || o->IsDestroyed()) continue;
            for (SceneObject* child : o->Children())
                if (auto* label = child->GetComponent<Label>(); label && label->Text == text) return o;
        }
        return nullptr;
    }
    // A touch down and up at the centre of `object`'s collider, or at a world point.
    void Tap(Vector3 world) {
        const Vector3 at = World->WorldToScreen(world);
        World->GetInput().TouchDown(0, at);
        Frames(1);
        World->GetInput().TouchUp(0, at);
        Frames(2);
    }
    void Tap(SceneObject& object) { Tap(object.GetComponent<Collider>()->WorldBounds().Center()); }

    void SaveTwoSlots() {
        Controller().CloudSave();
        Frames(5);
        ASSERT_TRUE(CloudSlots(Root / "data" / "cloud", Services->MachineName())
                        .Write("Old", Profile::GetBytes(), "an old save", 60, DateTime(2026, 1, 1)));
        Controller().CloudLoad();
        Frames(2);
        ASSERT_EQ(Services->Shown(), LocalGameServices::Screen::Picker);
    }
};

TEST_F(GameServicesScreensTest, TappingASlotLoadsIt) {
    Profile::Set(Data::Деньги, 900);
    SaveTwoSlots();
    Profile::Set(Data::Деньги, 1);
    SceneObject* slot = Button("Saved game at 6/1/2026 12:00:00 PM");
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(Button("an old save"), nullptr);
    // Under each slot its played time and its date, each told by name.
    std::vector<std::string> lines;
    for (SceneObject* o : World->AllObjects(false))
        if (auto* label = o->GetComponent<Label>(); label && label->Text.Get().starts_with("Played ")) lines.push_back(label->Text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Played 00:00:00   saved 6/1/2026 12:00:00 PM", "Played 00:01:00   saved 1/1/2026 12:00:00 AM"}));
    Tap(*slot);
    Frames(3);
    EXPECT_EQ(Services->Shown(), LocalGameServices::Screen::None);
    EXPECT_EQ(Button("an old save"), nullptr);  // the screen went
    // The slot replaces the progress only once the player says yes to the question.
    EXPECT_EQ(Profile::Get(Data::Деньги), 1);
    ASSERT_TRUE(World->Find("ReplacePanel")->ActiveInHierarchy());
    Tap(*World->Find("ReplaceYesButton"));
    EXPECT_FALSE(World->Find("ReplacePanel")->ActiveInHierarchy());
    EXPECT_EQ(Profile::Get(Data::Деньги), 900);
}

// The question shows both progresses (balance, level, played time), in the player's language;
// "Keep mine", Escape or a touch beside its buttons keep the progress as it is.
TEST_F(GameServicesScreensTest, APickedSlotAsksBeforeItReplacesTheProgress) {
    Profile::Set(Data::Деньги, 1);
    SaveTwoSlots();  // "VL" holds this progress; "Old" was saved with 60 s played
    // The progress played now: 5 M earned in all (level 3), started 2 h 3 min ago.
    Profile::Set(Data::Деньги, 2500000);
    Profile::Set(Data::Украдено, 5000000);
    Profile::Set(Data::StartTime, Decimal(TimeHelper::TimeSecondsUtc() - 7380));
    const Decimal money = Profile::Get(Data::Деньги);
    Table.SetLanguage("Russian");
    auto pickOld = [&] {
        if (Services->Shown() != LocalGameServices::Screen::Picker) {
            Profile::Set(Data::GameLoadTime, 0);
            Controller().CloudLoad();
            Frames(2);
        }
        ASSERT_TRUE(Services->PickSlot(1));  // "Old", the second by date
        Frames(3);
        ASSERT_TRUE(World->Find("ReplacePanel")->ActiveInHierarchy());
    };
    pickOld();
    EXPECT_EQ(Get<Label>("ReplaceTitle").Text.Get(), "Заменить ваш прогресс?");
    EXPECT_EQ(Get<Label>("ReplaceText").Text.Get(),
              "Сейчас: 2.5kk руб., уровень 3, в игре 2 ч 3 мин\n"
              "Сохранение: 1 руб., уровень 1, в игре 1 мин");
    for (const char* answer : {"keep", "Escape", "beside"}) {
        SCOPED_TRACE(answer);
        if (std::string(answer) != "keep") pickOld();
        if (std::string(answer) == "keep") Tap(*World->Find("ReplaceNoButton"));
        if (std::string(answer) == "Escape") {
            World->GetInput().PressKey("Escape");
            Frames(4);  // the key, then the press and release it makes
        }
        if (std::string(answer) == "beside") Tap(Vector3{0, 400, 0});  // the dimmed game behind
        EXPECT_EQ(Profile::Get(Data::Деньги), money);
        const bool open = World->Find("ReplacePanel")->ActiveInHierarchy();
        EXPECT_EQ(open, std::string(answer) == "beside");
        if (open) Tap(*World->Find("ReplaceNoButton"));
        EXPECT_FALSE(World->Find("QuitQuestion")->ActiveInHierarchy()) << "Escape reached the game behind";
    }
    EXPECT_EQ(Get<Label>("Comment").Text.Get(), "[505050]" + Text("%ReplaceKept%") + "[-]");
}

TEST_F(GameServicesScreensTest, DeleteAsksFirst) {
    SaveTwoSlots();
    ASSERT_EQ(Services->PickerSlots().size(), 2u);
    SceneObject* del = Button(Text("%DeleteSlot%"));
    ASSERT_NE(del, nullptr);
    Tap(*del);
    Frames(1);
    EXPECT_EQ(Services->PickerSlots().size(), 2u);
    ASSERT_NE(Button(Text("%DeleteNo%")), nullptr);
    Tap(*Button(Text("%DeleteNo%")));
    Frames(1);
    EXPECT_EQ(Button(Text("%DeleteNo%")), nullptr);
    Tap(*Button(Text("%DeleteSlot%")));
    Frames(1);
    Tap(*Button(Text("%DeleteYes%")));
    Frames(1);
    ASSERT_EQ(Services->PickerSlots().size(), 1u);
    EXPECT_EQ(Services->PickerSlots()[0].Filename, "Old");  // the newest, VL, went
    EXPECT_EQ(Services->Shown(), LocalGameServices::Screen::Picker);
}

TEST_F(GameServicesScreensTest, CloseReportsCancelledAndTheGameGetsNoTouch) {
    SaveTwoSlots();
    const Decimal taps = Profile::Get(Data::Кликер);
    // Where the theft button lies under the screen.
    Collider* theft = World->Find("Theft")->GetComponent<Collider>();
    ASSERT_NE(theft, nullptr);
    Tap(theft->WorldBounds().Center());
    EXPECT_EQ(Profile::Get(Data::Кликер), taps);
    SceneObject* close = Button(Text("%CloseScreen%"));
    ASSERT_NE(close, nullptr);
    Tap(*close);
    Frames(2);
    EXPECT_EQ(Services->Shown(), LocalGameServices::Screen::None);
    EXPECT_NE(Controller().Comment->GetText().find(Text("%Cancelled%")), std::string::npos);
    EXPECT_FALSE(GamesServicesClient::Busy());
}

// A drag across the pages while a screen is up does not slide the pages under it; once the
// screen is closed the same drag does.
TEST_F(GameServicesScreensTest, ASwipeOnAScreenLeavesThePagesUnderIt) {
    SaveTwoSlots();
    const int page = Controller().PageShown();
    const Vector3 middle = World->Find("SwipeArea")->WorldPosition();
    auto swipe = [&] {
        const Vector3 from = World->WorldToScreen(middle + Vector3{150, 0, 0});
        World->GetInput().TouchDown(0, from);
        Frames(1);
        World->GetInput().TouchMove(0, from - Vector3{200, 0, 0});
        Frames(1);
        World->GetInput().TouchUp(0, from - Vector3{200, 0, 0});
        Frames(30);
    };
    swipe();
    EXPECT_EQ(Controller().PageShown(), page);
    EXPECT_EQ(Services->Shown(), LocalGameServices::Screen::Picker);
    Tap(*Button(Text("%CloseScreen%")));
    Frames(2);
    ASSERT_EQ(Services->Shown(), LocalGameServices::Screen::None);
    swipe();
    EXPECT_EQ(Controller().PageShown(), page + 1);
}

// Escape answers the screen on top as its buttons would (a delete question first, then the
// screen itself), and the game under it never sees the key: no quit question, no quitting.
TEST_F(GameServicesScreensTest, EscapeClosesTheScreenOnTopAndNeverReachesTheGame) {
    SaveTwoSlots();
    auto escape = [&] {
        World->GetInput().PressKey("Escape");
        Frames(2);
    };
    Tap(*Button(Text("%DeleteSlot%")));
    Frames(1);
    ASSERT_NE(Button(Text("%DeleteNo%")), nullptr);
    escape();
    EXPECT_EQ(Button(Text("%DeleteNo%")), nullptr);
    EXPECT_EQ(Services->Shown(), LocalGameServices::Screen::Picker);
    EXPECT_EQ(Services->PickerSlots().size(), 2u);
    escape();
    EXPECT_EQ(Services->Shown(), LocalGameServices::Screen::None);
    EXPECT_NE(Controller().Comment->GetText().find(Text("%Cancelled%")), std::string::npos);
    EXPECT_FALSE(World->Find("QuitQuestion")->ActiveSelf());
    EXPECT_FALSE(World->QuitRequested());
    // With no screen up, Escape is the game's own again: it asks first.
    escape();
    EXPECT_TRUE(World->Find("QuitQuestion")->ActiveSelf());
    EXPECT_FALSE(World->QuitRequested());
}

// A description from the synced folder with tabs and line breaks stays one field of one row.
TEST_F(GameServicesScreensTest, ControlCharactersOfADescriptionAreBlanks) {
    ASSERT_TRUE(CloudSlots(Root / "data" / "cloud", Services->MachineName())
                    .Write("Odd", Profile::GetBytes(), "two\tparts\nand a line\r", 10, DateTime(2026, 1, 1)));
    Controller().CloudLoad();
    Frames(2);
    const auto lines = DescribeScreen(*Services);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "slot\t0\tOdd\ttwo parts and a line \t00:00:10\t1/1/2026 12:00:00 AM");
    EXPECT_NE(Button("two parts and a line "), nullptr);
}

// Dates of the synced folder at the ends of the calendar stay in it in local time.
TEST_F(GameServicesScreensTest, LocalDatesStayInTheCalendar) {
    const CloudSlots slots(Root / "data" / "cloud", Services->MachineName());
    ASSERT_TRUE(slots.Write("First", Profile::GetBytes(), "first", 10, DateTime(0)));
    ASSERT_TRUE(slots.Write("Last", Profile::GetBytes(), "last", 10, DateTime(DateTime::MaxTicks)));
    struct Case {
        int OffsetHours;
        std::string First, Last;
    };
    for (const Case& c : {Case{3, "1/1/0001 3:00:00 AM", "12/31/9999 11:59:59 PM"},
                          Case{-5, "1/1/0001 12:00:00 AM", "12/31/9999 6:59:59 PM"}}) {
        Clock.SetOffset(TimeSpan::FromSeconds(c.OffsetHours * 3600));
        Controller().CloudLoad();
        Frames(2);
        const auto lines = DescribeScreen(*Services);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], "slot\t0\tLast\tlast\t00:00:10\t" + c.Last);
        EXPECT_EQ(lines[2], "slot\t1\tFirst\tfirst\t00:00:10\t" + c.First);
        Services->CloseScreen();
        Frames(2);
    }
}

TEST_F(GameServicesScreensTest, AchievementsAndLeaderboardsListTheConsole) {
    Profile::Set(Data::RacketPerformed, 30);
    Controller().GameServicesAchievements();
    Advance(1);
    const auto lines = DescribeScreen(*Services);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "screen\tachievements\tAchievements");
    EXPECT_EQ(lines[1], "achievement\tAnti-corruption fighter\tRemove 1000 points of corruption in all.\tLocked");
    EXPECT_EQ(lines[7], "achievement\tGangster\tRun the racket 30 times.\tUnlocked 6/1/2026 12:00:00 PM");
    Tap(*Button(Text("%CloseScreen%")));
    Controller().GameServicesLeaderboard();
    Advance(1);
    const auto boards = DescribeScreen(*Services);
    ASSERT_EQ(boards.size(), 10u);
    EXPECT_EQ(boards[1], "leaderboard\tForbes list\t0\t6/1/2026 12:00:01 PM");
    EXPECT_EQ(boards[2], "leaderboard\tForbes list (VIP)\tNo score yet\t");
}

// A board's best score is written as the player's other amounts are, its date in the language's
// own form; levels stay plain numbers.
TEST_F(GameServicesScreensTest, BestScoresFollowTheNotationAndDatesTheLanguage) {
    // The screen reports the scores of the profile first: 1033000 earned in all, level 1.
    Profile::Set(Data::Украдено, Decimal(1033000));
    struct Case {
        const char* language;
        Notation notation;
        const char* forbes;
        const char* level;
    };
    for (const Case& c : {Case{"English", Notation::Classic, "leaderboard\tForbes list\t1.033.000\t6/1/2026 12:00:00 PM",
                                "leaderboard\tLevel\t1\t6/1/2026 12:00:00 PM"},
                          Case{"Russian", Notation::ShortNames, "leaderboard\tСписок Forbes\t1,03 млн\t01.06.2026 12:00:00",
                                "leaderboard\tУровень\t1\t01.06.2026 12:00:00"},
                          Case{"English", Notation::Scientific, "leaderboard\tForbes list\t1.0330e6\t6/1/2026 12:00:00 PM",
                                "leaderboard\tLevel\t1\t6/1/2026 12:00:00 PM"}}) {
        Table.SetLanguage(c.language);
        NumberNotation::SetCurrent(c.notation);
        Controller().GameServicesLeaderboard();
        Advance(1);
        const auto boards = DescribeScreen(*Services);
        ASSERT_EQ(boards.size(), 10u);
        EXPECT_EQ(boards[1], c.forbes);
        EXPECT_EQ(boards[7], c.level);
        Services->CloseScreen();
        Frames(2);
    }
    NumberNotation::SetCurrent(Notation::Classic);
}

// "Play on another computer" is shown with a server only; where it stands on the settings page
// no other button lies under it, so a tap on it reaches it.
TEST_F(GameServicesScreensTest, TheLinkButtonSharesItsPlaceWithNoOtherButton) {
    SceneObject* link = World->Find("LinkButton");
    ASSERT_NE(link, nullptr);
    const Bounds mine = link->GetComponent<Collider>()->WorldBounds();
    int buttons = 0;
    for (SceneObject* o : World->AllObjects(false)) {
        const Collider* other = o->GetComponent<Collider>();
        if (o == link || other == nullptr) continue;
        const Bounds b = other->WorldBounds();
        if (b.Max.x - b.Min.x > 400 || b.Max.y - b.Min.y > 400) continue;  // a page or a backdrop, not a button
        ++buttons;
        const bool overlap = b.Min.x < mine.Max.x && mine.Min.x < b.Max.x && b.Min.y < mine.Max.y && mine.Min.y < b.Max.y;
        EXPECT_FALSE(overlap) << o->Name();
    }
    EXPECT_GT(buttons, 10);
}

// The settings card's second achievements entry only opens the screen: nothing is saved or
// reported first, unlike the big achievements button beside it.
TEST_F(GameServicesScreensTest, TheSecondAchievementsButtonOnlyOpensTheScreen) {
    Profile::Set(Data::RacketPerformed, 30);  // Gangster is earned, not reported yet
    Controller().ShowPage7();
    Frames(30);
    const int saves = Prefs.FlushCount();
    SceneObject* button = World->Find("ViewAchievementsButton");
    ASSERT_NE(button, nullptr);
    Tap(*button);
    Frames(2);
    EXPECT_EQ(Services->Shown(), LocalGameServices::Screen::Achievements);
    EXPECT_EQ(Prefs.FlushCount(), saves);
    const auto lines = DescribeScreen(*Services);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Unlocked") != std::string::npos; }), 0)
        << "nothing reported";
}

// The controller's identifiers are the console's: a report to an unknown one is refused.
TEST_F(GameServicesScreensTest, ControllerIdentifiersAreOnTheConsole) {
    const auto& screens = Get<GameServicesScreens>("GameServicesScreens");
    const Engine& e = Controller();
    for (const std::string* id : {&e.Anticorruption, &e.Trader, &e.Gastarbeiter, &e.Nobleman, &e.Lord, &e.Emperor, &e.Gangster})
        EXPECT_NE(std::find(screens.Achievements.begin(), screens.Achievements.end(), *id), screens.Achievements.end()) << *id;
    for (const std::string* id : {&e.LeaderbordForbes, &e.LeaderbordVip, &e.LeaderbordVarkosh, &e.LeaderbordClicker,
                                  &e.LeaderbordThief, &e.LeaderbordKickback, &e.LeaderbordLevel, &e.LeaderbordLevelVip,
                                  &e.LeaderbordCharity})
        EXPECT_NE(std::find(screens.Leaderboards.begin(), screens.Leaderboards.end(), *id), screens.Leaderboards.end()) << *id;
    Controller().ShowAchievements();
    Frames(2);
    bool answered = false, accepted = true;
    Services->ReportScore(1, "leaderboard_nobody", [&](bool ok) { answered = true; accepted = ok; });
    EXPECT_FALSE(answered);
    Frames(1);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(accepted);
}

// Every key the screens show has both texts.
TEST_F(GameServicesScreensTest, EveryConsoleTextIsTranslated) {
    const auto& screens = Get<GameServicesScreens>("GameServicesScreens");
    std::vector<std::string> keys = {"%NoSavedGames%", "%DeleteSlot%", "%DeleteYes%", "%DeleteNo%", "%CloseScreen%",
                                     "%AchievementsTitle%", "%AchievementUnlocked%", "%AchievementLocked%",
                                     "%LeaderboardsTitle%", "%NoScore%"};
    for (const std::string& id : screens.Achievements) {
        keys.push_back("%" + id + "%");
        keys.push_back("%" + id + "_line%");
    }
    for (const std::string& id : screens.Leaderboards) keys.push_back("%" + id + "%");
    EXPECT_EQ(keys.size(), 10u + 14u + 9u);
    for (const std::string& key : keys)
        for (std::string_view language : LocalizationTable::Languages) EXPECT_NE(Table.Get(key, language), key) << key;
}

}  // namespace
}  // namespace velmora::testing
