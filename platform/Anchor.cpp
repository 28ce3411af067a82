#include "platform/Anchor.hpp"

#include "platform/FieldTable.hpp"
#include "platform/Scene.hpp"

namespace velmora {

Vector3 Anchor::ScreenPoint() const {
    const Scene& s = GetScene();
    float halfHeight = s.ScreenHeight() * 0.5f * s.UnitsPerPixel();
    float halfWidth = s.ScreenWidth() * 0.5f * s.UnitsPerPixel();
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

void Anchor::Apply() { Object().SetWorldPosition(ScreenPoint() + Offset); }

void Anchor::Describe(FieldTable<Anchor>& f) {
    f.Field("Side", &Anchor::Side);
    f.Field("Offset", &Anchor::Offset);
}

}  // namespace velmora
