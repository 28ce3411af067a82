#include "platform/widgets/Widget.hpp"

#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Panel.hpp"

namespace velmora {

float Widget::PanelAlpha() const {
    float alpha = 1;
    for (const SceneObject* o = &Object(); o; o = o->Parent())
        if (const Panel* panel = o->GetComponent<Panel>()) alpha *= panel->Alpha;
    return alpha;
}

Color Widget::FinalColor() const {
    Color c = Tint;
    c.a *= PanelAlpha();
    return c;
}

void Widget::Describe(FieldTable<Widget>& f) {
    f.Field("Tint", &Widget::Tint);
    f.Field("Width", &Widget::Width);
    f.Field("Height", &Widget::Height);
    f.Field("Depth", &Widget::Depth);
}

}  // namespace velmora
