#include "game/ads/AdapterVungle.hpp"

#include "platform/scene/FieldTable.hpp"

namespace velmora {

void AdapterVungle::Describe(FieldTable<AdapterVungle>& f) {
    f.Field("WindowsKey", &AdapterVungle::WindowsKey);
    f.Field("WindowsPlacements", &AdapterVungle::WindowsPlacements);
}

}  // namespace velmora
