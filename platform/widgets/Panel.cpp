#include "platform/widgets/Panel.hpp"

#include "platform/scene/FieldTable.hpp"

namespace velmora {

void Panel::Describe(FieldTable<Panel>& f) {
    f.Field("Alpha", &Panel::Alpha);
    f.Field("ClipWidth", &Panel::ClipWidth);
}

}  // namespace velmora
