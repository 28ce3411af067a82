#pragma once
// A button bound to one key whose labels keep the texts the scene gives them; no refresh
// writes or enables it. Its release sends the key to the listener's up method, as a project
// button does.
#include "game/state/Data.hpp"
#include "game/ui/GameButton.hpp"

namespace velmora {

class Label;

class BuyLuxoryButton : public GameButton {
public:
    velmora::Data Data = velmora::Data::Split100;
    Label* Description = nullptr;
    Label* Price = nullptr;
    Label* Prestige = nullptr;

    // Sends ListenerMethodUp with the key as its one argument; Params is not used.
    void ActionUp() override;

    static void Describe(FieldTable<BuyLuxoryButton>& f);
};

}  // namespace velmora
