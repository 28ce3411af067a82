#include "platform/scene/ComponentType.hpp"

namespace velmora {

const FieldInfo* ComponentType::FindField(std::string_view name) const {
    for (const ComponentType* t = this; t; t = t->Base)
        for (const FieldInfo& f : t->Fields)
            if (f.Name == name) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view name) const {
    for (const ComponentType* t = this; t; t = t->Base)
        for (const MethodInfo& m : t->Methods)
            if (m.Name == name) return &m;
    return nullptr;
}

std::vector<const FieldInfo*> ComponentType::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (Base) out = Base->AllFields();
    for (const FieldInfo& f : Fields) out.push_back(&f);
    return out;
}

bool ComponentType::IsA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->Base)
        if (t == &other) return true;
    return false;
}

}  // namespace velmora
