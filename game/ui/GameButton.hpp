#pragma once
// The game's one pressable control. A touch that goes down on its collider gives feedback (a
// quick tint and shrink), sends ListenerMethodDown to the listener, and the matching release
// sends ListenerMethodUp, each by name, with Params as the one argument when it is set.
// Presses that look machine-made are dropped without feedback: repeated within 0.1 s, or more
// than 100 events in a row at exactly the same point (the first such drop of a run says in the
// comment line to move the pointer). A finger that slides off cancels the press.
#include <string>

#include "game/engine/Script.hpp"
#include "game/ui/ColorHelper.hpp"
#include "platform/Color.hpp"
#include "platform/Vector3.hpp"
#include "runtime/DateTime.hpp"

namespace velmora {

class Collider;
class Sprite;
template <class T> class FieldTable;

class GameButton : public Script {
public:
    static constexpr float ScaleDown = 0.9f;
    static constexpr float TweenTimeDown = 0.05f;
    static constexpr float TweenTimeUp = 0.05f;

    velmora::Color ColorDown{1, 1, 1, 1};
    velmora::Color ColorDisabled = ColorHelper::GetColor(255, 255, 255, 100);
    Component* Listener = nullptr;
    std::string ListenerMethodDown;
    std::string ListenerMethodUp;
    std::string Params;

    GameButton();

    // The `Sprite` property: the sprite on the button's object, cached once found.
    velmora::Sprite* GetSprite();
    // The `Enabled` property: whether the collider takes touches. Setting it to a new value
    // fades the tint; setting it to the current one does nothing.
    bool GetEnabled() const;
    void SetEnabled(bool value);
    // The `EnabledFast` property: the same without a fade, the sprite's tint set at once.
    void SetEnabledFast(bool value);
    // The `Color` property: the normal tint, picked from the widget while still unset.
    velmora::Color GetColor();
    void SetColor(velmora::Color value) { _color = value; }

    virtual void ActionDown();
    virtual void ActionUp();
    virtual void Tween(bool down);
    void TweenEnabled(bool value, float duration);
    void PickColor();
    // True when the event is to be dropped; the counters are updated either way.
    bool AutoClicker(bool down);

    bool IsDown() const { return _down; }

    void Awake() override;
    void OnPress(bool down) override;
    void Update() override;
    static void Describe(FieldTable<GameButton>& f);

protected:
    Collider* GetCollider() const;

private:
    void Send(const std::string& method);

    velmora::Color _color{0, 0, 0, 0};
    bool _down = false;
    velmora::Sprite* _sprite = nullptr;
    // Found once: a component is never taken off its object, and one added later comes after it.
    mutable Collider* _collider = nullptr;
    Vector3 _click;
    int _count = 0;
    DateTime _timed;
    DateTime _timeu;
};

}  // namespace velmora
