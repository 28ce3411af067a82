// Switching the language on the settings page redoes every text of every page: each label of
// the scene, shown or not, reads as a fresh start in that language shows it, for a new player
// and for an advanced one (with the away report up).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/engine/Engine.hpp"
#include "game/ui/SettingsControls.hpp"
#include "platform/widgets/Label.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class LanguageSwitchTest : public GameFixture {
protected:
    // Every label of the scene by its place in the tree (names repeat across pages).
    std::map<std::string, std::string> Texts() {
        std::map<std::string, std::string> texts;
        for (Label* label : World->FindObjectsOfType<Label>(true)) {
            std::string path;
            for (const SceneObject* o = &label->Object(); o != nullptr; o = o->Parent()) path = o->Name() + "/" + path;
            // The comment line shows a hint drawn at random on every change of language.
            if (&label->Object() == &Get<Engine>("Engine").Comment->Object()) continue;
            std::string& slot = texts[path];
            if (!slot.empty()) slot += " | ";
            // A label not shown yet takes its key's text when it first shows.
            const bool unstarted = !label->Object().ActiveInHierarchy() && label->Text.Get().empty() && !label->Key.empty();
            slot += unstarted ? Table.Get(label->Key) : label->Text.Get();
        }
        return texts;
    }

    // A start of the game at the clock's moment `start`, played a few frames.
    void Start(DateTime start) {
        Clock.SetUtc(start);
        LoadGameScene();
        Frames(3);
    }

    void Advanced() {
        SaveProfileAgo(3 * 86400 + 3600 * 5 + 60 * 7,
                       {{Data::Деньги, Decimal::Parse("123456789012")}, {Data::Украдено, Decimal::Parse("98765432109876")},
                        {Data::Откачено, Decimal::Parse("5555555555")}, {Data::Инфляция, Decimal(40)},
                        {Data::Коррупция, Decimal(30)}, {static_cast<Data>(0), Decimal(25)},
                        {static_cast<Data>(1), Decimal(12)}, {static_cast<Data>(2), Decimal(3)}});
    }
};

TEST_F(LanguageSwitchTest, EveryLabelReadsAsAFreshStartInTheLanguageSwitchedTo) {
    for (const bool advanced : {false, true}) {
        // The settings' button steps system (English here) → English → Russian → system.
        for (const char* target : {"Russian", "English"}) {
            SCOPED_TRACE(std::string(advanced ? "advanced player, " : "new player, ") + "to " + target);
            Prefs.DeleteKey(SettingsControls::LanguagePreference);
            if (std::string(target) == "English") Prefs.SetString(SettingsControls::LanguagePreference, "Russian");
            const DateTime start = Clock.UtcNow();
            if (advanced) Advanced();
            Start(start);
            SettingsControls& settings = Get<SettingsControls>("SettingsControls");
            settings.NextLanguage();
            if (std::string(target) == "Russian") settings.NextLanguage();
            ASSERT_EQ(Table.Language(), target);
            const std::map<std::string, std::string> switched = Texts();

            Clock.SetUtc(start);
            if (advanced) Advanced();
            Start(start);
            ASSERT_EQ(Table.Language(), target);
            const std::map<std::string, std::string> fresh = Texts();
            ASSERT_EQ(switched.size(), fresh.size());
            for (const auto& [path, text] : fresh) EXPECT_EQ(switched.at(path), text) << path;
        }
    }
}

}  // namespace
}  // namespace velmora::testing
