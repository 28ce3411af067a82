#include "platform/scene/Dispatch.hpp"

#include "platform/scene/ComponentRegistry.hpp"
#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

namespace {
const MethodInfo* Lookup(const Component& listener, std::string_view method) {
    const ComponentType* type = ComponentRegistry::Instance().TypeOf(listener);
    return type ? type->FindMethod(method) : nullptr;
}

std::string Describe(const Component& listener, std::string_view method) {
    return listener.TypeName() + "." + std::string(method) + " on \"" + listener.Object().Name() + "\"";
}
}  // namespace

bool SendMessage(Component& listener, std::string_view method, const std::optional<std::string>& argument) {
    const MethodInfo* info = Lookup(listener, method);
    if (!info) {
        DebugLog::Log("SendMessage: no method " + Describe(listener, method));
        return false;
    }
    bool called = true;
    Scene::Guard(&listener, "Message " + std::string(method), [&] { called = info->Invoke(listener, argument); });
    if (!called)
        DebugLog::Warning("SendMessage: " + Describe(listener, method) +
                          (argument ? " cannot take the argument \"" + *argument + "\"" : " needs an argument"));
    return called;
}

bool HasMethod(const Component& listener, std::string_view method) { return Lookup(listener, method) != nullptr; }

}  // namespace velmora
