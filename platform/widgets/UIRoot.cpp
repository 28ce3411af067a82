#include "platform/widgets/UIRoot.hpp"

#include "platform/scene/FieldTable.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

UIRoot* UIRoot::Find() {
    Scene* scene = Scene::CurrentOrNull();
    return scene ? scene->FindObjectOfType<UIRoot>() : nullptr;
}

void UIRoot::Describe(FieldTable<UIRoot>& f) { f.Field("DesignHeight", &UIRoot::DesignHeight); }

}  // namespace velmora
