#include "game/engine/ActionButton.hpp"

#include "game/state/Profile.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/SceneObject.hpp"

namespace velmora {

void ActionButton::Switch(ActionButtonState state) {
    for (SceneObject* face : {Theft, Buy, Print})
        if (face != nullptr) face->SetActive(false);
    // A state other than Buy or Print falls back to the Theft face, but State and the profile
    // still get the value passed in.
    SceneObject* shown = state == ActionButtonState::Buy ? Buy : state == ActionButtonState::Print ? Print : Theft;
    if (shown != nullptr) shown->SetActive(true);
    State = state;
    Profile::Set(Data::Последнее_действие, Decimal(static_cast<int>(state)));
}

void ActionButton::Start() {
    if (Profile::Get(Data::Последнее_действие) == Decimal(static_cast<int>(ActionButtonState::Print)))
        Switch(ActionButtonState::Print);
}

void ActionButton::Describe(FieldTable<ActionButton>& f) {
    f.Field("Theft", &ActionButton::Theft);
    f.Field("Buy", &ActionButton::Buy);
    f.Field("Print", &ActionButton::Print);
    f.Field("State", &ActionButton::State);
}

void ActionButton::BindMethods(MethodTable<ActionButton>& m) {
    m.Bind("Switch", &ActionButton::Switch);
}

}  // namespace velmora
