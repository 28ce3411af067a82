#pragma once
// The one flat list of component types, by the name the scene file uses. Each type is
// registered once, with its base type when it derives from another registered component:
//     registry.Register<GameButton>("GameButton");
//     registry.Register<BuyButton, GameButton>("BuyButton");   // inherits fields and methods
// The type's fields come from its static Describe(FieldTable<T>&) and its methods from its
// static BindMethods(MethodTable<T>&), when it declares them. Instance() comes with the
// platform's own types (widgets, tweens, camera, UI root) already registered.
#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/ComponentType.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/MethodTable.hpp"

namespace velmora {

class ComponentRegistry {
public:
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The process-wide registry, with the platform's types in it.
    static ComponentRegistry& Instance();

    // Registering the same type under the same name again does nothing; a name or a type used
    // twice otherwise, or a base that is not registered yet, is a programmer's mistake
    // (std::logic_error).
    template <class T, class Base = Component> requires std::derived_from<T, Base>
    const ComponentType& Register(std::string name);

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    // The registered type of the component's dynamic type, or nullptr.
    const ComponentType* TypeOf(const Component& component) const;
    const std::vector<std::unique_ptr<ComponentType>>& Types() const { return _types; }

private:
    const ComponentType* Existing(const std::string& name, std::type_index type) const;
    const ComponentType& Add(std::unique_ptr<ComponentType> type);

    std::vector<std::unique_ptr<ComponentType>> _types;
};

template <class T, class Base> requires std::derived_from<T, Base>
const ComponentType& ComponentRegistry::Register(std::string name) {
    if (const ComponentType* existing = Existing(name, typeid(T))) return *existing;
    auto type = std::make_unique<ComponentType>();
    type->Name = std::move(name);
    type->Type = typeid(T);
    if constexpr (!std::is_same_v<Base, Component>) {
        type->Base = Find(typeid(Base));
        if (!type->Base) throw std::logic_error("component type " + type->Name + ": its base is not registered");
    }
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        type->Add = [](SceneObject& o) -> Component& { return o.AddComponent<T>(); };
    type->IsInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    // &T::Start names the class that declares the Start T uses.
    type->FrameHooks = !std::is_same_v<decltype(&T::Start), void (Component::*)()> ||
                       !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    if constexpr (requires(FieldTable<T>& f) { T::Describe(f); }) {
        FieldTable<T> table(type->Fields);
        T::Describe(table);
    }
    if constexpr (requires(MethodTable<T>& m) { T::BindMethods(m); }) {
        MethodTable<T> table(type->Methods);
        T::BindMethods(table);
    }
    return Add(std::move(type));
}

// Adds the platform's component types (Label, Sprite, Texture, Collider, Camera, UIRoot,
// Anchor, Panel and the tweens) to `registry`.
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace velmora
