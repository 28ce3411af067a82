#include "game/ui/GameButton.hpp"

#include <optional>

#include "game/engine/Engine.hpp"
#include "game/engine/Finder.hpp"

#include "platform/widgets/Camera.hpp"
#include "platform/Clock.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/scene/Dispatch.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/widgets/TweenColor.hpp"
#include "platform/widgets/TweenScale.hpp"
#include "platform/widgets/Widget.hpp"

namespace velmora {

GameButton::GameButton() : _timed(CurrentClock().LocalNow()), _timeu(_timed) {}

Sprite* GameButton::GetSprite() {
    if (_sprite == nullptr) _sprite = GetComponent<velmora::Sprite>();
    return _sprite;
}

Collider* GameButton::GetCollider() const {
    if (_collider == nullptr) _collider = GetComponent<Collider>();
    return _collider;
}

bool GameButton::GetEnabled() const {
    const Collider* collider = GetCollider();
    return collider != nullptr && collider->Enabled;
}

void GameButton::SetEnabled(bool value) {
    Collider* collider = GetCollider();
    if (collider == nullptr || collider->Enabled == value) return;
    collider->Enabled = value;
    TweenEnabled(value, 0.05f);
}

void GameButton::SetEnabledFast(bool value) {
    if (Collider* collider = GetCollider()) collider->Enabled = value;
    if (velmora::Sprite* sprite = GetSprite()) sprite->Tint = value ? GetColor() : ColorDisabled;
}

velmora::Color GameButton::GetColor() {
    if (_color.SqrMagnitude() < 1e-10f) PickColor();
    return _color;
}

void GameButton::PickColor() {
    // The sprite's tint, else the texture's, else the label's; white with none of them.
    const Widget* widget = TweenColor::ColorTarget(Object());
    _color = widget != nullptr ? widget->Tint.Get() : velmora::Color{1, 1, 1, 1};
}

void GameButton::Awake() { PickColor(); }

void GameButton::TweenEnabled(bool value, float duration) {
    TweenColor::Begin(Object(), duration, value ? GetColor() : ColorDisabled);
}

void GameButton::Tween(bool down) {
    if (down) {
        TweenColor::Begin(Object(), TweenTimeDown, ColorDown);
        TweenScale::Begin(Object(), TweenTimeDown, Vector3{ScaleDown, ScaleDown, ScaleDown});
    } else {
        TweenColor::Begin(Object(), TweenTimeUp, GetColor());
        TweenScale::Begin(Object(), TweenTimeUp, Vector3{1, 1, 1});
    }
}

bool GameButton::AutoClicker(bool down) {
    const Vector3 position = GetScene().GetInput().PointerPosition();
    if ((position - _click).SqrMagnitude() < 1e-10f) ++_count;
    else _count = 0;
    _click = position;
    if (_count > 100) {
        // Said once a run: a mouse that does not move is the likeliest cause for a person.
        if (_count == 101)
            if (auto* engine = Finder::FindObjectOfType<Engine>()) engine->ShowComment("%Сдвиньте_указатель%");
        return true;
    }

    // The device's local time, as the press clocks always were.
    const DateTime now = CurrentClock().LocalNow();
    DateTime& last = down ? _timed : _timeu;
    if (now < last + TimeSpan::FromMilliseconds(100)) return true;
    last = now;
    return false;
}

void GameButton::OnPress(bool down) {
    if (!Enabled) return;
    if (AutoClicker(down)) return;
    // Only touches press game buttons. On a desktop the window front end turns the left mouse
    // button into touch 0 (its press, drag and release become TouchDown, TouchMove and TouchUp
    // of id 0, and SDL's own mouse-made finger events are not used), so a click counts here as
    // one touch on the screen, and a mouse moving with no button held presses nothing.
    if (GetScene().GetInput().TouchCount() == 0) return;
    Tween(down);
    if (Listener != nullptr) {
        if (down && !ListenerMethodDown.empty()) ActionDown();
        if (!down && !ListenerMethodUp.empty() && _down) ActionUp();
    }
    _down = down;
    if (_down) WantsUpdate(true);
}

void GameButton::Update() {
    if (!_down) {
        WantsUpdate(false);  // until the next press: a screen has a hundred buttons
        return;
    }
    const Collider* collider = GetCollider();
    const Scene& scene = GetScene();
    const Vector3 pointer = scene.GetInput().PointerPosition();
    const Camera* camera = Camera::Main();
    const Vector3 world = camera != nullptr ? camera->ScreenToWorld(pointer) : scene.ScreenToWorld(pointer);
    if (collider == nullptr || !collider->Contains(world)) {
        Tween(false);
        _down = false;
    }
}

void GameButton::Send(const std::string& method) {
    if (Listener == nullptr || method.empty()) return;
    SendMessage(*Listener, method, Params.empty() ? std::nullopt : std::optional<std::string>(Params));
}

void GameButton::ActionDown() { Send(ListenerMethodDown); }

void GameButton::ActionUp() { Send(ListenerMethodUp); }

void GameButton::Describe(FieldTable<GameButton>& f) {
    f.Field("ColorDown", &GameButton::ColorDown);
    f.Field("ColorDisabled", &GameButton::ColorDisabled);
    f.Field("Listener", &GameButton::Listener);
    f.Field("ListenerMethodDown", &GameButton::ListenerMethodDown);
    f.Field("ListenerMethodUp", &GameButton::ListenerMethodUp);
    f.Field("Params", &GameButton::Params);
}

}  // namespace velmora
