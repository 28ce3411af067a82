#include "platform/widgets/Anchor.hpp"

#include "platform/scene/FieldTable.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

Vector3 Anchor::ScreenPoint() const { return ScreenPoint(GetScene().UnitsPerPixel()); }

Vector3 Anchor::ScreenPoint(float unitsPerPixel) const {
    const Scene& s = GetScene();
    float halfHeight = s.ScreenHeight() * 0.5f * unitsPerPixel;
    float halfWidth = s.ScreenWidth() * 0.5f * unitsPerPixel;
    switch (Side) {
        case AnchorSide::Center: return {0, 0, 0};
        case AnchorSide::Top: return {0, halfHeight, 0};
        case AnchorSide::Bottom: return {0, -halfHeight, 0};
        case AnchorSide::Left: return {-halfWidth, 0, 0};
        case AnchorSide::Right: return {halfWidth, 0, 0};
        case AnchorSide::TopLeft: return {-halfWidth, halfHeight, 0};
        case AnchorSide::TopRight: return {halfWidth, halfHeight, 0};
        case AnchorSide::BottomLeft: return {-halfWidth, -halfHeight, 0};
        case AnchorSide::BottomRight: return {halfWidth, -halfHeight, 0};
    }
    return {};
}

void Anchor::Apply() {
    const Scene& s = GetScene();
    // Asked once: every frame runs each anchor.
    const float k = s.UnitsPerPixel();
    Vector3 relative{RelativeOffset.x * s.ScreenWidth() * k, RelativeOffset.y * s.ScreenHeight() * k, 0};
    Object().SetWorldPosition(ScreenPoint(k) + Offset + relative);
}

void Anchor::Describe(FieldTable<Anchor>& f) {
    f.Field("Side", &Anchor::Side);
    f.Field("Offset", &Anchor::Offset);
    f.Field("RelativeOffset", &Anchor::RelativeOffset);
}

}  // namespace velmora
