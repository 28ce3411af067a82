#include "game/ui/SettingsControls.hpp"

#include "game/economy/Extensions.hpp"
#include "game/economy/Notation.hpp"
#include "game/engine/AwayReport.hpp"
#include "game/engine/BuyButton.hpp"
#include "game/engine/Engine.hpp"
#include "game/shop/GameShop.hpp"
#include "game/ui/AudioPlayer.hpp"
#include "game/ui/SettingsPanel.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/Preferences.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

void SettingsControls::Awake() {
    NumberNotation::Load();
    // A caption of a button is one line: it shrinks to fit rather than wrap.
    for (Label* caption : {LanguageText, NotationText})
        if (caption != nullptr) caption->MaxLines = 1;
}

void SettingsControls::Start() { Show(); }

void SettingsControls::Show() {
    // A stored value other than the two named languages is shown as the system's.
    const std::string language = CurrentPreferences().GetString(LanguagePreference).value_or("");
    const char* languageKey = language == "English"   ? "%Язык_английский%"
                              : language == "Russian" ? "%Язык_русский%"
                                                      : "%Язык_системный%";
    if (LanguageText != nullptr)
        Extensions::SetLocalizedText(*LanguageText, "%Язык_подпись%", {Extensions::Localize(languageKey)});
    const Notation notation = NumberNotation::Current();
    const char* notationKey = notation == Notation::ShortNames   ? "%Числа_названия%"
                              : notation == Notation::Scientific ? "%Числа_научные%"
                                                                 : "%Числа_классика%";
    if (NotationText != nullptr)
        Extensions::SetLocalizedText(*NotationText, "%Числа_подпись%", {Extensions::Localize(notationKey)});
    if (VersionText != nullptr) Extensions::SetLocalizedText(*VersionText, "%Версия%", {std::string(VELMORA_VERSION)});
}

void SettingsControls::NextLanguage() {
    const std::string language = CurrentPreferences().GetString(LanguagePreference).value_or("");
    // An unrecognised stored value does not stick: the next step leads back to the system's
    // language.
    const std::string next = language == "" ? "English" : language == "English" ? "Russian" : "";
    // An empty choice is kept as an absent key, not as stored text.
    if (next.empty()) CurrentPreferences().DeleteKey(LanguagePreference);
    else CurrentPreferences().SetString(LanguagePreference, next);
    CurrentPreferences().Flush();
    // Has to come before Refresh, which localizes the labels again in whatever language is then
    // current.
    Engine::DetectLanguage();
    Refresh();
}

void SettingsControls::NextNotation() {
    // The remainder wraps the last notation to the first: (2 + 1) % 3 is 0. The 3 must match the
    // number of notations.
    const int next = (static_cast<int>(NumberNotation::Current()) + 1) % 3;
    CurrentPreferences().SetInt(NumberNotation::Preference, next);
    CurrentPreferences().Flush();
    // Follows the store, so that the notation loaded is the one just chosen and Refresh writes
    // with it.
    NumberNotation::Load();
    Refresh();
}

void SettingsControls::Refresh() {
    Scene& scene = GetScene();
    for (Label* label : scene.FindObjectsOfType<Label>(true)) label->Localize();
    if (Engine != nullptr) {
        // The projects' texts are written once per count, from prices kept with their texts;
        // made anew and forgotten, they are written again.
        Engine::UpdateCachedIncomes();
        Engine->InitializeBuyButtons(false);
        for (BuyButton* button : scene.FindObjectsOfType<BuyButton>(true)) Engine::ForgetBuyButton(button);
        Engine->UpdateState();
        Engine->ShowHint();
    }
    // Texts the components write themselves, from what they last showed.
    for (GameShop* shop : scene.FindObjectsOfType<GameShop>(true)) shop->UpdateView();
    for (AwayReport* report : scene.FindObjectsOfType<AwayReport>(true)) report->Refresh();
    for (AudioPlayer* player : scene.FindObjectsOfType<AudioPlayer>(true)) player->ShowHymnStatus();
    for (SettingsPanel* panel : scene.FindObjectsOfType<SettingsPanel>(true)) panel->Show();
    Show();
}

void SettingsControls::Describe(FieldTable<SettingsControls>& f) {
    f.Field("Engine", &SettingsControls::Engine);
    f.Field("LanguageText", &SettingsControls::LanguageText);
    f.Field("NotationText", &SettingsControls::NotationText);
    f.Field("VersionText", &SettingsControls::VersionText);
}

void SettingsControls::BindMethods(MethodTable<SettingsControls>& m) {
    m.Bind("NextLanguage", &SettingsControls::NextLanguage);
    m.Bind("NextNotation", &SettingsControls::NextNotation);
}

}  // namespace velmora
