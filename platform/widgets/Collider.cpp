#include "platform/widgets/Collider.hpp"

#include <cmath>

#include "platform/scene/FieldTable.hpp"

namespace velmora {

Bounds Collider::WorldBounds() const {
    const SceneObject& o = Object();
    Vector3 centre = o.TransformPoint(Center);
    Vector3 size = Vector3::Scale(o.WorldScale(), Size);
    Vector3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    return {centre - half, centre + half};
}

void Collider::Describe(FieldTable<Collider>& f) {
    f.Field("Center", &Collider::Center);
    f.Field("Size", &Collider::Size);
    f.Field("Depth", &Collider::Depth);
}

}  // namespace velmora
