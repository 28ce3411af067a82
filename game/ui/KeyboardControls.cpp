#include "game/ui/KeyboardControls.hpp"

#include "game/engine/ActionButton.hpp"
#include "game/engine/Engine.hpp"
#include "game/ui/GameButton.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/Dispatch.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

void KeyboardControls::Start() { Ask(false); }

bool KeyboardControls::Asking() const { return QuitQuestion != nullptr && QuitQuestion->ActiveSelf(); }

void KeyboardControls::Ask(bool asking) {
    if (QuitQuestion != nullptr) QuitQuestion->SetActive(asking);
}

bool KeyboardControls::CaptchaUp() const { return Engine != nullptr && Engine->CaptchaNeeded(); }

void KeyboardControls::Update() {
    Input& input = GetScene().GetInput();
    // Keys and touches are all it answers: without them it waits out of the frame loop.
    if (input.KeysDown().empty() && input.Touches().empty()) return GetScene().SleepUntilInput(*this);
    // A touch of the player's own leaves the question.
    if (Asking())
        for (const Touch& touch : input.Touches())
            if (touch.Id != KeyTouchId && touch.Phase == TouchPhase::Began) Ask(false);
    for (const std::string& key : input.KeysDown()) Key(key);
}

bool KeyboardControls::Overlay(const std::string& name) {
    if (AdScreen != nullptr && AdScreen->ActiveInHierarchy()) {
        if (AdSkipQuestion != nullptr && AdSkipQuestion->ActiveInHierarchy()) {
            if (name == "Escape") Press(AdKeepWatching);
            if (name == "Return") Press(AdSkip);
        } else if (name == "Escape" && AdClose != nullptr) {
            Press(AdClose);  // nothing while it has none
        }
        return true;
    }
    if (AwayPanel != nullptr && AwayPanel->ActiveInHierarchy()) {
        if (name == "Escape") Press(AwayClose);
        return true;
    }
    // The question before progress is replaced: Escape keeps the progress.
    if (ReplacePanel != nullptr && ReplacePanel->ActiveInHierarchy()) {
        if (name == "Escape") Press(ReplaceNo);
        return true;
    }
    return GetScene().GetInput().HeldByOverlay();
}

void KeyboardControls::Key(const std::string& name) {
    Input& input = GetScene().GetInput();
    if (Overlay(name)) return;
    if (Asking()) {
        Ask(false);
        if (name == "Escape" || name == "Return") input.PressBack();
        return;
    }
    if (name == "Escape") {
        Ask(true);
        // Where the question cannot be seen (no question, or the error screen is up) Escape
        // is the back key itself.
        if (!Asking() || !QuitQuestion->ActiveInHierarchy()) {
            Ask(false);
            input.PressBack();
        }
        return;
    }
    const bool digit = name.size() == 1 && name[0] >= '0' && name[0] <= '9';
    if (CaptchaUp()) {
        if (digit && static_cast<size_t>(name[0] - '0') < CaptchaKeys.size()) return Press(CaptchaKeys[name[0] - '0']);
        if (name == "Return") return Press(CaptchaSubmit);
        if (name == "Backspace") {
            if (Engine != nullptr) SendMessage(*Engine, "CaptchaErase");
            return;
        }
    }
    if (name == "Space" || name == "Return") {
        if (ActionButton == nullptr) return;
        for (SceneObject* face : {ActionButton->Theft, ActionButton->Buy, ActionButton->Print})
            if (face != nullptr && face->ActiveSelf()) return Press(face->GetComponent<GameButton>());
        return;
    }
    const int pages = static_cast<int>(PageButtons.size());
    if (pages == 0 || Engine == nullptr) return;
    if (name == "Left") return Press(PageButtons[(Engine->PageShown() + pages - 1) % pages]);
    if (name == "Right") return Press(PageButtons[(Engine->PageShown() + 1) % pages]);
    if (digit && name[0] >= '1' && name[0] - '1' < pages) return Press(PageButtons[name[0] - '1']);
}

void KeyboardControls::Press(GameButton* button) {
    if (button == nullptr || !button->Object().ActiveInHierarchy()) return;
    const Collider* collider = button->GetComponent<Collider>();
    if (collider == nullptr) return;
    Scene& scene = GetScene();
    // Touches are given in screen coordinates, so the collider's centre is converted from the
    // world first.
    const Vector3 at = scene.WorldToScreen(collider->WorldBounds().Center());
    // Down in the next frame, up in the one after: a press as short as a quick click.
    scene.GetInput().TouchDown(KeyTouchId, at);
    scene.GetInput().TouchUp(KeyTouchId, at);
}

void KeyboardControls::Describe(FieldTable<KeyboardControls>& f) {
    f.Field("Engine", &KeyboardControls::Engine);
    f.Field("ActionButton", &KeyboardControls::ActionButton);
    f.Field("PageButtons", &KeyboardControls::PageButtons);
    f.Field("CaptchaKeys", &KeyboardControls::CaptchaKeys);
    f.Field("CaptchaSubmit", &KeyboardControls::CaptchaSubmit);
    f.Field("QuitQuestion", &KeyboardControls::QuitQuestion);
    f.Field("AdScreen", &KeyboardControls::AdScreen);
    f.Field("AdClose", &KeyboardControls::AdClose);
    f.Field("AdSkipQuestion", &KeyboardControls::AdSkipQuestion);
    f.Field("AdKeepWatching", &KeyboardControls::AdKeepWatching);
    f.Field("AdSkip", &KeyboardControls::AdSkip);
    f.Field("AwayPanel", &KeyboardControls::AwayPanel);
    f.Field("AwayClose", &KeyboardControls::AwayClose);
    f.Field("ReplacePanel", &KeyboardControls::ReplacePanel);
    f.Field("ReplaceNo", &KeyboardControls::ReplaceNo);
}

}  // namespace velmora
