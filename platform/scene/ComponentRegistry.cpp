#include "platform/scene/ComponentRegistry.hpp"

#include "platform/widgets/Anchor.hpp"
#include "platform/widgets/Camera.hpp"
#include "platform/widgets/Collider.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Panel.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/widgets/Texture.hpp"
#include "platform/widgets/TweenAlpha.hpp"
#include "platform/widgets/TweenColor.hpp"
#include "platform/widgets/TweenPosition.hpp"
#include "platform/widgets/TweenScale.hpp"
#include "platform/widgets/UIRoot.hpp"

namespace velmora {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry* registry = [] {
        auto* r = new ComponentRegistry();  // never destroyed: components may log at exit
        RegisterPlatformComponents(*r);
        return r;
    }();
    return *registry;
}

const ComponentType* ComponentRegistry::Existing(const std::string& name, std::type_index type) const {
    const ComponentType* byName = Find(name);
    const ComponentType* byType = Find(type);
    if (byName && byName == byType) return byName;
    if (byName) throw std::logic_error("component type name " + name + " is registered for another type");
    if (byType) throw std::logic_error("component type " + name + " is registered as " + byType->Name);
    return nullptr;
}

const ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
    _types.push_back(std::move(type));
    return *_types.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& t : _types)
        if (t->Name == name) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    for (const auto& t : _types)
        if (t->Type == type) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
    if (const ComponentType* exact = Find(typeid(component))) return exact;
    // An unregistered subclass: the most derived registered type it is an instance of.
    const ComponentType* best = nullptr;
    for (const auto& t : _types)
        if (t->IsInstance(component) && (!best || t->IsA(*best))) best = t.get();
    return best;
}

void RegisterPlatformComponents(ComponentRegistry& registry) {
    RegisterEnum<TextAlignment>({{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
    RegisterEnum<AnchorSide>({{"Center", AnchorSide::Center}, {"Top", AnchorSide::Top}, {"Bottom", AnchorSide::Bottom},
                              {"Left", AnchorSide::Left}, {"Right", AnchorSide::Right}, {"TopLeft", AnchorSide::TopLeft},
                              {"TopRight", AnchorSide::TopRight}, {"BottomLeft", AnchorSide::BottomLeft},
                              {"BottomRight", AnchorSide::BottomRight}});
    RegisterEnum<Easing>({{"Linear", Easing::Linear}, {"EaseIn", Easing::EaseIn}, {"EaseOut", Easing::EaseOut},
                          {"EaseInOut", Easing::EaseInOut}});
    registry.Register<Widget>("Widget");
    registry.Register<Label, Widget>("Label");
    registry.Register<Sprite, Widget>("Sprite");
    registry.Register<Texture, Widget>("Texture");
    registry.Register<Collider>("Collider");
    registry.Register<Camera>("Camera");
    registry.Register<UIRoot>("UIRoot");
    registry.Register<Anchor>("Anchor");
    registry.Register<Panel>("Panel");
    registry.Register<Tween>("Tween");
    registry.Register<TweenPosition, Tween>("TweenPosition");
    registry.Register<TweenScale, Tween>("TweenScale");
    registry.Register<TweenColor, Tween>("TweenColor");
    registry.Register<TweenAlpha, Tween>("TweenAlpha");
}

}  // namespace velmora
