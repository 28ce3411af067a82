#pragma once
// The theft / buy / print switcher of the main screen: exactly one of its three faces is shown.
// The state is kept in the profile; only the Print face comes back at the next start.
#include "game/engine/ActionButtonState.hpp"
#include "game/engine/Script.hpp"

namespace velmora {

class SceneObject;
template <class T> class FieldTable;
template <class T> class MethodTable;

class ActionButton : public Script {
public:
    SceneObject* Theft = nullptr;
    SceneObject* Buy = nullptr;
    SceneObject* Print = nullptr;
    ActionButtonState State = ActionButtonState::Theft;

    // Hides all three faces, shows the one of `state` and stores it in Последнее_действие.
    void Switch(ActionButtonState state);

    // Only the Print face is restored; Theft and Buy leave the scene's face as it is.
    void Start() override;
    static void Describe(FieldTable<ActionButton>& f);
    static void BindMethods(MethodTable<ActionButton>& m);
};

}  // namespace velmora
