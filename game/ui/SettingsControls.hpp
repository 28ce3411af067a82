#pragma once
// The player's own settings on the settings page, kept in the preferences (not in the
// profile, so a cloud save or a reset leaves them):
// - the language: the system's (the default, through Engine::DetectLanguage), English or
//   Russian; NextLanguage steps through them and the screen changes at once;
// - the number notation of money texts (Notation.hpp): Classic (the default), Short names,
//   Scientific; NextNotation steps through them;
// - the version line (the long press on it is the controller's debug button, bound in the scene).
#include <string>

#include "game/engine/Script.hpp"

namespace velmora {

class Engine;
class Label;
template <class T> class FieldTable;
template <class T> class MethodTable;

class SettingsControls : public Script {
public:
    // "" (the system's), "English" or "Russian".
    static constexpr const char* LanguagePreference = "Language";

    velmora::Engine* Engine = nullptr;
    Label* LanguageText = nullptr;
    Label* NotationText = nullptr;
    Label* VersionText = nullptr;

    void NextLanguage();
    void NextNotation();
    // The labels of the page, in the current language and notation.
    void Show();

    void Awake() override;
    void Start() override;
    static void Describe(FieldTable<SettingsControls>& f);
    static void BindMethods(MethodTable<SettingsControls>& m);

private:
    // Every text of the screen again, after the language or the notation changed.
    void Refresh();
};

}  // namespace velmora
