#include "game/engine/BuyButton.hpp"

#include <string>

#include "game/engine/Engine.hpp"
#include "platform/scene/Dispatch.hpp"
#include "platform/Input.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Label.hpp"

namespace velmora {

BuyButton::~BuyButton() { Engine::ForgetBuyButton(this); }

void BuyButton::Initialize() {
    // Missing labels are only logged, and Description is not among those checked.
    if (Price != nullptr && Thief != nullptr && Rollback != nullptr && Count != nullptr) return;
    const SceneObject* parent = Object().Parent();
    LogFormat("BuyButton of \"{0}\" lacks one of its labels Price, Thief, Rollback, Count",
              {parent != nullptr ? parent->Name() : Object().Name()});
}

int BuyButton::PressAmount(unsigned modifiers) {
    if ((modifiers & CtrlModifier) != 0) return Engine::BulkMax;
    if ((modifiers & ShiftModifier) != 0) return 10;
    return Engine::BulkAmount();
}

void BuyButton::ActionUp() {
    if (Listener == nullptr || ListenerMethodUp.empty()) return;
    const int amount = PressAmount(GetScene().GetInput().Modifiers());
    if (amount == 1 || ListenerMethodBulk.empty()) {
        SendMessage(*Listener, ListenerMethodUp, DataName(Data));
        return;
    }
    SendMessage(*Listener, ListenerMethodBulk,
                DataName(Data) + " " + (amount == Engine::BulkMax ? std::string("Max") : std::to_string(amount)));
}

void BuyButton::Describe(FieldTable<BuyButton>& f) {
    f.Field("Data", &BuyButton::Data);
    f.Field("Description", &BuyButton::Description);
    f.Field("Price", &BuyButton::Price);
    f.Field("Thief", &BuyButton::Thief);
    f.Field("Rollback", &BuyButton::Rollback);
    f.Field("Count", &BuyButton::Count);
    f.Field("ListenerMethodBulk", &BuyButton::ListenerMethodBulk);
}

}  // namespace velmora
