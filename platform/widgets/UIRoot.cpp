#include "platform/UIRoot.hpp"

#include "platform/FieldTable.hpp"
#include "platform/Scene.hpp"

namespace velmora {

UIRoot* UIRoot::Find() {
    Scene* scene = Scene::CurrentOrNull();
    return scene ? scene->FindObjectOfType<UIRoot>() : nullptr;
}

void UIRoot::Describe(FieldTable<UIRoot>& f) { f.Field("DesignHeight", &UIRoot::DesignHeight); }

}  // namespace velmora
