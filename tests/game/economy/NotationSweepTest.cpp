// Every amount the player sees follows the chosen notation: a sweep over every label of every
// page (the project tiles and cards, the away report, the comment line and the rest) of a
// fresh start with an advanced player, in each notation and both languages. Classic shows no
// other notation's forms, and the others show no classic form ("1.2kk", "1.234.567").
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "game/economy/Notation.hpp"
#include "game/engine/Engine.hpp"
#include "game/ui/SettingsControls.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class NotationSweepTest : public GameFixture {
protected:
    void TearDown() override {
        NumberNotation::SetCurrent(Notation::Classic);
        GameFixture::TearDown();
    }

    // A player with every kind of amount on screen, back after three days.
    void StartAdvanced(const char* language, Notation notation) {
        Prefs.SetString(SettingsControls::LanguagePreference, language);
        Prefs.SetInt(NumberNotation::Preference, static_cast<int>(notation));
        std::vector<std::pair<Data, Decimal>> entries = {
            {Data::Деньги, Decimal::Parse("123456789012")}, {Data::Украдено, Decimal::Parse("98765432109876")},
            {Data::Откачено, Decimal::Parse("5555555555")}, {Data::Инфляция, Decimal(40)}, {Data::Коррупция, Decimal(30)}};
        for (int project = 0; project < 40; ++project) entries.emplace_back(static_cast<Data>(project), Decimal(3 + project % 7));
        SaveProfileAgo(3 * 86400, entries);
        NumberNotation::SetCurrent(Notation::Classic);  // as a new process starts
        LoadGameScene();
        Frames(3);
        // A tap: the comment line shows what it brought.
        Get<Engine>("Engine").Thief();
        Frames(1);
    }
};

TEST_F(NotationSweepTest, EveryAmountLabelFollowsTheNotation) {
    const std::regex classic(R"((^|[^\d.,])\d{1,3}(\.\d{3})+(?![\d.])|\d(\.\d)?k+\b)");
    const std::regex others(R"(\d e\d|\d(\.|,)?\d* ?(K|M|B|T|тыс\.|млн|млрд|трлн)(\s|$|[^\w])|\d\.\d{2,4}e\d)");
    struct Case {
        Notation notation;
        const char* language;
    };
    for (const Case c : {Case{Notation::Classic, "English"}, Case{Notation::Classic, "Russian"}, Case{Notation::ShortNames, "English"},
                         Case{Notation::ShortNames, "Russian"}, Case{Notation::Scientific, "English"},
                         Case{Notation::Scientific, "Russian"}}) {
        SCOPED_TRACE(std::string(c.language) + " notation " + std::to_string(static_cast<int>(c.notation)));
        auto sweep = [&](const char* how, bool switched) {
            SCOPED_TRACE(how);
            int amounts = 0;
            for (Label* label : World->FindObjectsOfType<Label>(true)) {
                // A tap's float made before the switch fades out with what that tap brought.
                if (switched && label->Object().Name().starts_with("TapFloat")) continue;
                const std::string text = Label::StripTags(label->Text.Get());
                const bool classicForm = std::regex_search(text, classic), otherForm = std::regex_search(text, others);
                if (c.notation == Notation::Classic) {
                    EXPECT_FALSE(otherForm) << label->Object().Name() << ": " << text;
                    amounts += classicForm;
                } else {
                    EXPECT_FALSE(classicForm) << label->Object().Name() << ": " << text;
                    amounts += otherForm;
                }
            }
            // The sweep saw the amounts it is about: the header, the tiles, the report.
            EXPECT_GT(amounts, 20);
        };
        StartAdvanced(c.language, c.notation);
        sweep("a fresh start", false);
        // The same chosen on the settings page, from the other notations round to this one.
        StartAdvanced(c.language, static_cast<Notation>((static_cast<int>(c.notation) + 1) % 3));
        for (int i = 0; i < 2; ++i) Get<SettingsControls>("SettingsControls").NextNotation();
        ASSERT_EQ(NumberNotation::Current(), c.notation);
        sweep("switched on the settings page", true);
    }
}

}  // namespace
}  // namespace velmora::testing
