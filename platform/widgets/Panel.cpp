#include "platform/Panel.hpp"

#include "platform/FieldTable.hpp"

namespace velmora {

void Panel::Describe(FieldTable<Panel>& f) {
    f.Field("Alpha", &Panel::Alpha);
    f.Field("ClipWidth", &Panel::ClipWidth);
}

}  // namespace velmora
