#include "game/ui/OperatingSystemDependencies.hpp"

#include "platform/scene/FieldTable.hpp"

namespace velmora {

void OperatingSystemDependencies::Describe(FieldTable<OperatingSystemDependencies>& f) {
    f.Field("AndroidOnly", &OperatingSystemDependencies::AndroidOnly);
    f.Field("MoveObjectsiOS", &OperatingSystemDependencies::MoveObjectsiOS);
    f.Field("PositionsiOS", &OperatingSystemDependencies::PositionsiOS);
}

}  // namespace velmora
