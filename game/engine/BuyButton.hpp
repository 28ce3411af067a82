#pragma once
// A project button: a GameButton bound to one project key, with the labels the status refresh
// writes (the project's name, the next price, what one more unit adds, the units owned). Its
// release sends the key to the listener's up method; a release that buys more than one unit
// (the bulk amount chosen, Shift for ten, Ctrl for as many as pass) sends the key and the
// amount to the bulk method instead.
#include <string>

#include "game/state/Data.hpp"
#include "game/ui/GameButton.hpp"

namespace velmora {

class Label;

class BuyButton : public GameButton {
public:
    velmora::Data Data = velmora::Data::Split100;
    Label* Description = nullptr;
    Label* Price = nullptr;     // the next unit's price, or "Max"
    Label* Thief = nullptr;     // what one unit adds to theft per tap
    Label* Rollback = nullptr;  // what one unit adds to kickbacks per second
    Label* Count = nullptr;     // "x" and the units owned
    std::string ListenerMethodBulk = "BuyMany";  // takes "KEY 10", "KEY 100" or "KEY Max"

    // The label cache of the status refresh forgets a button that goes, so a new button made at
    // the same address gets its labels written.
    ~BuyButton() override;

    // Logs the parent object's name when a label the refresh writes is missing.
    void Initialize();
    // Sends ListenerMethodUp with the project key as its one argument; Params is not used. At
    // another amount than one, ListenerMethodBulk with the key and the amount.
    void ActionUp() override;
    // The amount a release buys with these modifier keys held (Input's KeyModifier bits): Ctrl
    // as many as pass, Shift ten, neither the amount chosen.
    static int PressAmount(unsigned modifiers);

    static void Describe(FieldTable<BuyButton>& f);
};

}  // namespace velmora
