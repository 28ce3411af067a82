#pragma once
// A box that takes touches: Center and Size in the object's local space. Enabled (the
// component flag) says whether it takes touches; an enabled collider on an active object is a
// candidate for press events, the top-most one under the touch wins.
#include "platform/scene/Component.hpp"
#include "platform/Vector3.hpp"

namespace velmora {

template <class T> class FieldTable;

struct Bounds {
    Vector3 Min;
    Vector3 Max;
    Vector3 Center() const { return (Min + Max) * 0.5f; }
    // Inside or on the edge, in x and y.
    bool Contains(Vector3 point) const {
        return point.x >= Min.x && point.x <= Max.x && point.y >= Min.y && point.y <= Max.y;
    }
};

class Collider : public Component {
public:
    Vector3 Center;
    Vector3 Size{100, 100, 0};
    // Above colliders of a lower depth; equal depths: later in scene order is on top.
    int Depth = 0;

    // The box in world (UI) units, scaled by the object's world scale.
    Bounds WorldBounds() const;
    bool Contains(Vector3 worldPoint) const { return WorldBounds().Contains(worldPoint); }

    static void Describe(FieldTable<Collider>& f);
};

}  // namespace velmora
