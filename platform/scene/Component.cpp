#include "platform/scene/Component.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Scene.hpp"

namespace velmora {

void Component::WantsUpdate(bool wanted) {
    if (_updateUnwanted == !wanted) return;
    _updateUnwanted = !wanted;
    if (_object) _object->GetScene().UpdateWanted(wanted);
}

bool Component::IsActiveAndEnabled() const { return Enabled && _object && _object->ActiveInHierarchy(); }

std::string Component::TypeName() const {
    if (const ComponentType* type = ComponentRegistry::Instance().TypeOf(*this)) return type->Name;
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace velmora
