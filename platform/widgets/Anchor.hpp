#pragma once
// Keeps its object at a side or corner of the screen plus an offset in UI units, every frame
// (the screen may change size).
#include "platform/scene/Component.hpp"
#include "platform/Vector3.hpp"

namespace velmora {

template <class T> class FieldTable;

enum class AnchorSide { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

class Anchor : public Component {
public:
    AnchorSide Side = AnchorSide::Center;
    Vector3 Offset;
    // A further offset in fractions of the screen's width (x) and height (y).
    Vector3 RelativeOffset;

    // The point of the screen's edge for Side, in world UI units.
    Vector3 ScreenPoint() const;
    // Moves the object there now.
    void Apply();

    void Start() override { Apply(); }
    void Update() override { Apply(); }
    static void Describe(FieldTable<Anchor>& f);

private:
    Vector3 ScreenPoint(float unitsPerPixel) const;
};

}  // namespace velmora
