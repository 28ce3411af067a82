#pragma once
// The base of the drawn widgets (Label, Sprite, Texture): a tint, a size in UI units centred
// on the object, and a drawing depth. What a window front end needs to draw it is here.
#include "platform/Color.hpp"
#include "platform/scene/Component.hpp"

namespace velmora {

template <class T> class FieldTable;

class Widget : public Component {
public:
    Watched<Color> Tint;
    Watched<float> Width = 100;
    Watched<float> Height = 100;
    // Drawn above widgets of a lower depth; equal depths draw in scene order (later on top).
    Watched<int> Depth = 0;

    // The tint with the alpha of every Panel on this object and above it multiplied in.
    Color FinalColor() const;
    // The product of the Panel alphas on this object and its parents (1 with none).
    float PanelAlpha() const;

    static void Describe(FieldTable<Widget>& f);

protected:
    Widget() = default;
};

}  // namespace velmora
