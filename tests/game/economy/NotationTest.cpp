// The three number notations of money texts on the same amounts, in both languages: Classic is
// the game's own texts; Short names and Scientific change the texts only, never Price.Value.
// The settings page steps through them and the languages, kept in the preferences.
#include <gtest/gtest.h>

#include <string>

#include "game/economy/Extensions.hpp"
#include "game/economy/Notation.hpp"
#include "game/economy/Price.hpp"
#include "game/engine/Engine.hpp"
#include "game/ui/SettingsControls.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class NotationTest : public GameFixture {
protected:
    void TearDown() override {
        NumberNotation::SetCurrent(Notation::Classic);
        GameFixture::TearDown();
    }
};

TEST_F(NotationTest, ThreeNotationsOnTheSameAmountsInBothLanguages) {
    struct Case {
        const char* amount;
        Notation notation;
        const char* language;
        const char* shortText;
        const char* longText;
    };
    const char* max = "79228162514264337593543950335";
    const Case cases[] = {
        {"999", Notation::Classic, "English", "999", "999"},
        {"1000", Notation::Classic, "English", "1k", "1.000"},
        {"1234", Notation::Classic, "English", "1.2k", "1.234"},
        {"1234567", Notation::Classic, "Russian", "1.2kk", "1.234.567"},
        {"1000000000000", Notation::Classic, "English", "1kkkk", "1.000.000.000.000"},
        {max, Notation::Classic, "Russian", "79.2kkkkkkkkk", "79.228.162.514.264.337.593.543.950.335"},
        {"-1500", Notation::Classic, "English", "-1.5k", "-1.500"},

        {"999", Notation::ShortNames, "English", "999", "999"},
        {"1000", Notation::ShortNames, "English", "1 K", "1 K"},
        {"1234", Notation::ShortNames, "English", "1.2 K", "1.23 K"},
        {"1234567", Notation::ShortNames, "English", "1.2 M", "1.23 M"},
        {"12345678", Notation::ShortNames, "English", "12.3 M", "12.35 M"},
        {"1000000000000", Notation::ShortNames, "English", "1 T", "1 T"},
        {max, Notation::ShortNames, "English", "79.2 Oc", "79.23 Oc"},
        {"-1500", Notation::ShortNames, "English", "-1.5 K", "-1.5 K"},
        {"999", Notation::ShortNames, "Russian", "999", "999"},
        {"1000", Notation::ShortNames, "Russian", "1 тыс.", "1 тыс."},
        {"1234", Notation::ShortNames, "Russian", "1,2 тыс.", "1,23 тыс."},
        {"1234567", Notation::ShortNames, "Russian", "1,2 млн", "1,23 млн"},
        {"12345678", Notation::ShortNames, "Russian", "12,3 млн", "12,35 млн"},
        {"1000000000000", Notation::ShortNames, "Russian", "1 трлн", "1 трлн"},
        {max, Notation::ShortNames, "Russian", "79,2 октлн", "79,23 октлн"},
        {"-1500", Notation::ShortNames, "Russian", "-1,5 тыс.", "-1,5 тыс."},

        {"999", Notation::Scientific, "English", "999", "999"},
        {"1000", Notation::Scientific, "English", "1.00e3", "1.0000e3"},
        {"1234", Notation::Scientific, "English", "1.20e3", "1.2340e3"},
        {"1234567", Notation::Scientific, "Russian", "1.20e6", "1.2346e6"},
        {"12345678", Notation::Scientific, "English", "1.23e7", "1.2346e7"},
        {"1000000000000", Notation::Scientific, "Russian", "1.00e12", "1.0000e12"},
        {max, Notation::Scientific, "English", "7.92e28", "7.9228e28"},
        {"-1500", Notation::Scientific, "Russian", "-1.50e3", "-1.5000e3"},
    };
    for (const Case& c : cases) {
        Table.SetLanguage(c.language);
        NumberNotation::SetCurrent(c.notation);
        const Decimal amount = Decimal::Parse(c.amount);
        const Price price(amount);
        const std::string what = std::string(c.amount) + " " + c.language + " notation " + std::to_string(static_cast<int>(c.notation));
        EXPECT_EQ(price.ShortString, c.shortText) << what;
        EXPECT_EQ(Extensions::ToPriceLong(amount), c.longText) << what;
        NumberNotation::SetCurrent(Notation::Classic);
        EXPECT_EQ(price.Value, Price(amount).Value) << what << ": the notation changed what a price is worth";
    }
}

TEST_F(NotationTest, TheSettingsPageStepsThroughNotationsAndLanguagesKeptInThePreferences) {
    LoadGameScene();
    Frames(2);
    SettingsControls& settings = Get<SettingsControls>("SettingsControls");
    Label& notation = Get<Label>("SettingsNotationText");
    Label& language = Get<Label>("SettingsLanguageText");
    EXPECT_EQ(notation.Text, "Numbers: Classic");
    EXPECT_EQ(language.Text, "Language: system");
    Profile::Set(Data::Деньги, Decimal(1234567));
    settings.NextNotation();
    EXPECT_EQ(notation.Text, "Numbers: Named");
    EXPECT_EQ(Get<Engine>("Engine").Balance->Text, "1.23 M rub.");
    EXPECT_EQ(Prefs.GetInt(NumberNotation::Preference), 1);
    settings.NextNotation();
    EXPECT_EQ(Get<Engine>("Engine").Balance->Text, "1.2346e6 rub.");
    settings.NextNotation();
    EXPECT_EQ(Get<Engine>("Engine").Balance->Text, "1.234.567 rub.");

    settings.NextLanguage();  // English, chosen
    EXPECT_EQ(language.Text, "Language: English");
    settings.NextLanguage();  // Russian: the whole screen at once
    EXPECT_EQ(language.Text, "Язык: Русский");
    EXPECT_EQ(Get<Engine>("Engine").Balance->Text, "1.234.567 руб.");
    EXPECT_EQ(Label::StripTags(Get<Label>("CorruptionButtonText").Text.Get()), Table.Get("%Бороться_подпись%", "Russian"));
    EXPECT_EQ(Prefs.GetString(SettingsControls::LanguagePreference), "Russian");
    // A new start keeps the choices: they live in the preferences, not in the profile.
    LoadGameScene();
    Frames(2);
    EXPECT_EQ(Table.Language(), "Russian");
    EXPECT_EQ(Get<Label>("SettingsLanguageText").Text, "Язык: Русский");
    Get<SettingsControls>("SettingsControls").NextLanguage();  // back to the system's (English here)
    EXPECT_EQ(Table.Language(), "English");
    EXPECT_FALSE(Prefs.HasKey(SettingsControls::LanguagePreference));
}

}  // namespace
}  // namespace velmora::testing
