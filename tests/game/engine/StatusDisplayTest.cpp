// The main screen: the multiplier suffixes, the bonus figures, the earnings bars, the racket
// before its unlock, the pages with their marker, and the action switcher.
#include <gtest/gtest.h>

#include <string>

#include "game/engine/ActionButton.hpp"
#include "game/engine/Engine.hpp"
#include "game/state/Profile.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/widgets/Sprite.hpp"
#include "tests/game/engine/CoreGameFixture.hpp"

namespace velmora::testing {
namespace {

class StatusDisplayTest : public CoreGameFixture {
protected:
    float Fill(std::string_view bar) { return Get<Sprite>(bar).FillAmount; }
    float X(std::string_view object) { return World->Find(object)->LocalPosition->x; }
    bool Shown(std::string_view object) { return World->Find(object)->ActiveSelf(); }
};

TEST_F(StatusDisplayTest, MaskBoostAndPartyWriteTheirMultiplierAfterTheFigures) {
    struct Row {
        bool mask, boost, party;
        const char* theft;  // 1000 a tap, three times that with the mask
        const char* theftSuffix;
        const char* kickback;  // 100 a second, doubled by the boost and again by the party
        const char* kickbackSuffix;
    };
    const Row rows[] = {
        {false, false, false, "1.000", "", "100", ""},       {true, false, false, "3.000", " (x3)", "100", ""},
        {false, true, false, "1.000", "", "200", " (x2)"},   {false, false, true, "1.000", "", "200", " (x2)"},
        {true, true, true, "3.000", " (x3)", "400", " (x4)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.mask << row.boost << row.party);
        LoadCore();
        Profile::Set(Data::Mask, row.mask ? Now() + 1 : Now());
        Profile::Set(Data::Boost, row.boost ? Now() + 1 : Now());
        Profile::Set(Data::ChristmasTree, row.party ? Now() + 1 : Now());
        Engine::CachedRollbackValue = 100;
        Controller().UpdateState();
        const std::string theft = row.theft;
        const std::string kickback = row.kickback;
        EXPECT_EQ(LabelText("ThiefTotal0"), theft + " rub." + row.theftSuffix);
        EXPECT_EQ(LabelText("ThiefTotal1"), theft + " rub. per tap");
        EXPECT_EQ(LabelText("ThiefSkill"), theft + " rub." + row.theftSuffix);
        EXPECT_EQ(LabelText("RollbackTotal0"), kickback + " rub." + row.kickbackSuffix);
        EXPECT_EQ(LabelText("RollbackTotal1"), kickback + " rub. per second");
        EXPECT_EQ(LabelText("RollbackSkill"), kickback + " rub." + row.kickbackSuffix);
    }
}

TEST_F(StatusDisplayTest, BonusFiguresNetAmountsAndPercentages) {
    Clock.SetOffset(TimeSpan::FromSeconds(-9 * 3600));  // local 03:00: the night bonus
    LoadCore();
    Profile::Set(Data::VIP, 1);
    Profile::Set(Data::Инфляция, 10);
    Profile::Set(Data::Коррупция, 25);
    Engine::CachedThiefBonus = Decimal::Parse("0.0125");
    Engine::CachedRollbackValue = 1000;
    Engine::CachedRollbackBonus = Decimal::Parse("0.25");
    Controller().UpdateState();
    // Theft 1000 with 2.512: 2512 of bonus; net 1000 × 3.512 × 0.9.
    EXPECT_EQ(LabelText("ThiefBonus"), "2.512 rub. (251.2%)");
    EXPECT_EQ(LabelText("ThiefTotal1"), "3.161 rub. per tap");
    // Kickbacks 1000 with 0.75: net 1000 × 1.75 × 0.75 = 1312.5, half to even.
    EXPECT_EQ(LabelText("RollbackBonus"), "750 rub. (75%)");
    EXPECT_EQ(LabelText("RollbackTotal1"), "1.312 rub. per second");
    EXPECT_EQ(LabelText("Inflation"), "10%");
    EXPECT_EQ(LabelText("Corruption"), "25%");
}

TEST_F(StatusDisplayTest, TheBarsShowTheSharesOfTheEarningsAndStayWithoutAny) {
    struct Row {
        int stolen, bribes, kickbacks, forex, racket;
        float bar0, bar1, bar2, bar3;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0, 0.3f, 0.3f, 0.3f, 0.3f},          // nothing earned: the scene's fill stays
        {5000, 0, 0, 0, 0, 1, 1, 1, 0},                   // theft alone fills the three stacked bars
        {1000, 1000, 2000, 0, 4000, 0.25f, 0.5f, 0.5f, 0.5f},
        {1000, 0, 1000, 1000, 1000, 0.25f, 0.5f, 0.75f, 0.25f},
        {500, 0, 0, 0, 0, 1, 1, 1, 0},                    // below a thousand still counts
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.stolen << " " << row.bribes << " " << row.kickbacks << " " << row.forex
                                          << " " << row.racket);
        LoadCore();
        Profile::Set(Data::Украдено, row.stolen);
        Profile::Set(Data::Взятка, row.bribes);
        Profile::Set(Data::Откачено, row.kickbacks);
        Profile::Set(Data::Фондовый_рынок_получено, row.forex);
        Profile::Set(Data::Отжато, row.racket);
        Controller().UpdateState();
        EXPECT_FLOAT_EQ(Fill("Bar0"), row.bar0);
        EXPECT_FLOAT_EQ(Fill("Bar1"), row.bar1);
        EXPECT_FLOAT_EQ(Fill("Bar2"), row.bar2);
        EXPECT_FLOAT_EQ(Fill("Bar3"), row.bar3);
    }
}

TEST_F(StatusDisplayTest, BeforeItsUnlockTheRacketIsUnavailableAndItsButtonOff) {
    LoadCore();
    Profile::Set(Data::Украдено, 1000000000);  // one billion is not yet above it
    Controller().UpdateState();
    EXPECT_EQ(LabelText("RacketTimer"), Text("%Недоступно%"));
    EXPECT_EQ(LabelText("RacketSkill"), Text("%Недоступно%"));
    EXPECT_FALSE(Get<GameButton>("RacketButton").GetEnabled());
}

TEST_F(StatusDisplayTest, PagesSlideInFromTheSideTheyComeFromAndTheMarkerFollows) {
    LoadCore();
    Frames(1);
    Engine& engine = Controller();
    engine.ShowPage(3);
    Advance(0.6);
    EXPECT_FLOAT_EQ(X("Page3"), 0);
    EXPECT_FLOAT_EQ(X("Page0"), -800);
    EXPECT_FLOAT_EQ(World->Find("Page3")->LocalPosition->y, 20);  // the first page's height
    EXPECT_FLOAT_EQ(X("LineBlue"), 3 * 60 - 210);
    engine.ShowPage(1);
    Advance(0.1);
    EXPECT_GT(X("Page1"), -800);  // coming in from the left
    EXPECT_LT(X("Page1"), 0);
    Advance(0.5);
    EXPECT_FLOAT_EQ(X("Page1"), 0);
    EXPECT_FLOAT_EQ(X("Page3"), 800);
    EXPECT_FLOAT_EQ(X("LineBlue"), -150);
}

TEST_F(StatusDisplayTest, SlidingWrapsRoundAndThePageShownStays) {
    LoadCore();
    Frames(1);
    Engine& engine = Controller();
    // The side follows the page numbers, not the swipe: a higher page comes in from the right.
    engine.SlidePrevious();  // from the first page to the last
    Advance(0.6);
    EXPECT_FLOAT_EQ(X("Page7"), 0);
    EXPECT_FLOAT_EQ(X("Page0"), -800);
    engine.SlideNext();  // from the last page to the first
    Advance(0.6);
    EXPECT_FLOAT_EQ(X("Page0"), 0);
    EXPECT_FLOAT_EQ(X("Page7"), 800);
    engine.SlideNext();
    Advance(0.6);
    EXPECT_FLOAT_EQ(X("Page1"), 0);
    // Showing the page shown again moves nothing, not even a page put out of place.
    World->Find("Page1")->LocalPosition.Set(&Vector3::x, 5);
    engine.ShowPage1();
    Advance(0.6);
    EXPECT_FLOAT_EQ(X("Page1"), 5);
    EXPECT_FLOAT_EQ(X("LineBlue"), -150);
}

TEST_F(StatusDisplayTest, ChangingPagesTurnsTheBuyFaceBackToTheft) {
    LoadCore();
    ActionButton& button = Get<ActionButton>("ActionButton");
    button.Switch(ActionButtonState::Buy);
    EXPECT_TRUE(Shown("BuyFace"));
    EXPECT_FALSE(Shown("TheftFace"));
    EXPECT_EQ(Profile::Get(Data::Последнее_действие), 1);
    Controller().ShowPage(2);
    EXPECT_EQ(button.State, ActionButtonState::Theft);
    EXPECT_TRUE(Shown("TheftFace"));
    EXPECT_FALSE(Shown("BuyFace"));
    button.Switch(ActionButtonState::Print);
    Controller().ShowPage(3);  // the Print face stays
    EXPECT_EQ(button.State, ActionButtonState::Print);
    EXPECT_TRUE(Shown("PrintFace"));
}

TEST_F(StatusDisplayTest, AtStartOnlyThePrintFaceComesBack) {
    struct Row {
        int saved;
        const char* shown;
    };
    const Row rows[] = {{2, "PrintFace"}, {1, "TheftFace"}, {0, "TheftFace"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.saved);
        SaveProfileAgo(5, {{Data::Последнее_действие, row.saved}});
        LoadCore();
        Frames(1);
        for (const char* face : {"TheftFace", "BuyFace", "PrintFace"})
            EXPECT_EQ(Shown(face), std::string(face) == row.shown) << face;
    }
}

}  // namespace
}  // namespace velmora::testing
