#include "game/ui/ErrorPanel.hpp"

#include "platform/scene/Scene.hpp"

namespace velmora {

void ErrorPanel::Update() {
    if (GetScene().GetInput().BackKeyDown()) GetScene().Quit();
}

}  // namespace velmora
