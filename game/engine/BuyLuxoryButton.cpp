#include "game/engine/BuyLuxoryButton.hpp"

#include <string>

#include "platform/scene/Dispatch.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"

namespace velmora {

void BuyLuxoryButton::ActionUp() {
    if (Listener == nullptr || ListenerMethodUp.empty()) return;
    SendMessage(*Listener, ListenerMethodUp, DataName(Data));
}

void BuyLuxoryButton::Describe(FieldTable<BuyLuxoryButton>& f) {
    f.Field("Data", &BuyLuxoryButton::Data);
    f.Field("Description", &BuyLuxoryButton::Description);
    f.Field("Price", &BuyLuxoryButton::Price);
    f.Field("Prestige", &BuyLuxoryButton::Prestige);
}

}  // namespace velmora
