#pragma once
// What the registry knows of one component type: its name, its base type, how to add one to an
// object, its scene-file fields and its methods callable by name. Made by
// ComponentRegistry::Register from the type's Describe and BindMethods.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora {

class Component;
class SceneObject;

// A field's value read generically (the scripted host, dumps): plain values as the scene file
// writes them, references as the objects and components they point to (array order, nulls kept).
struct FieldValue {
    nlohmann::json Json;
    std::vector<Component*> Components;
    std::vector<SceneObject*> Objects;
    bool IsArray = false;
};

// What a field reader needs from the loader: the object of a name (active or not), or nullptr.
struct FieldContext {
    std::function<SceneObject*(std::string_view)> FindObject;
};

// A field value that does not fit; the loader adds the file, object, component and field.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FieldInfo {
    std::string Name;
    bool IsEnum = false;
    // Sets the field of `component` from the scene file's value; throws FieldError.
    std::function<void(Component&, const nlohmann::json&, const FieldContext&)> Read;
    std::function<FieldValue(const Component&)> Get;
};

struct MethodInfo {
    std::string Name;
    bool TakesArgument = false;
    // Calls the method; false (nothing called) when it needs an argument that is missing or
    // does not parse. An argument given to a method that takes none is dropped.
    std::function<bool(Component&, const std::optional<std::string>&)> Invoke;
};

struct ComponentType {
    std::string Name;
    std::type_index Type = typeid(void);
    const ComponentType* Base = nullptr;  // nullptr: derives from Component directly
    // Adds a new component of this type to the object; empty for types that cannot be made.
    std::function<Component&(SceneObject&)> Add;
    std::function<bool(const Component&)> IsInstance;  // the component is of this type or derived
    std::vector<FieldInfo> Fields;    // this type's own; bases' come through Base
    std::vector<MethodInfo> Methods;  // this type's own
    // False when the type keeps Component's empty Start and Update: the scene need never call
    // them, so such a component has nothing to wait for while it is disabled.
    bool FrameHooks = true;

    // Looked up in this type, then in its bases.
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    // Every field, the bases' first.
    std::vector<const FieldInfo*> AllFields() const;
    bool IsA(const ComponentType& other) const;
};

}  // namespace velmora
