#pragma once
// A group of widgets with one opacity: Alpha multiplies into every widget on this object and
// under it (the game screen fades in through it).
#include "platform/Component.hpp"

namespace velmora {

template <class T> class FieldTable;

class Panel : public Component {
public:
    float Alpha = 1;

    static void Describe(FieldTable<Panel>& f);
};

}  // namespace velmora
