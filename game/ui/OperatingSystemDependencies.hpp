#pragma once
// Three lists that the scene carries for other operating systems; nothing reads them.
#include <vector>

#include "game/engine/Script.hpp"
#include "platform/Vector3.hpp"

namespace velmora {

template <class T> class FieldTable;

class OperatingSystemDependencies : public Script {
public:
    std::vector<SceneObject*> AndroidOnly;
    std::vector<SceneObject*> MoveObjectsiOS;
    std::vector<Vector3> PositionsiOS;  // 2-D positions (z unused)

    static void Describe(FieldTable<OperatingSystemDependencies>& f);
};

}  // namespace velmora
