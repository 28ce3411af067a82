#pragma once
// The swipe area of the main screen: a press that begins inside this object's collider and
// moves more than 100 pixels sideways sends one message to the listener, ListenerMethodLeft
// when the finger moved left, ListenerMethodRight when it moved right.
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/Vector3.hpp"

namespace velmora {

template <class T> class FieldTable;

class TouchSlider : public Component {
public:
    // Pixels the finger must travel, strictly more, before a swipe counts.
    static constexpr float Threshold = 100;

    Component* Listener = nullptr;
    std::string ListenerMethodLeft;
    std::string ListenerMethodRight;

    bool Pressed() const { return _pressed; }

    void Update() override;
    static void Describe(FieldTable<TouchSlider>& f);

private:
    bool _pressed = false;
    Vector3 _position;  // screen position where the press began
};

}  // namespace velmora
