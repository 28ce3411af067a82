#pragma once
// The December corporate party: one hour in which kickbacks are doubled, started from its
// button and restartable as soon as it ends. Its end time is kept in the profile
// (ChristmasTree), so a party runs on while the game is closed.
#include "game/engine/Script.hpp"

namespace velmora {

class Engine;
class GameButton;
class Label;
class Sprite;
template <class T> class FieldTable;
template <class T> class MethodTable;

class ChristmasTree : public Script {
public:
    // The kickback multiplier while a party runs.
    static constexpr int ChristmasTreeBonus = 2;
    static constexpr int CorporateDurationSeconds = 3600;

    velmora::Engine* Engine = nullptr;
    GameButton* ChristmasTreeButton = nullptr;
    Sprite* ChristmasTreeProgress = nullptr;  // the share of the party gone by
    Label* ChristmasTreeTimer = nullptr;      // the time left, empty when no party runs

    // The device's local date is in December.
    static bool ChristmasTreeEvent();

    // The button's parent is shown only in December; decided once, here.
    void Start() override;
    // The button: a party from now for an hour.
    void CreateChristmasTree();
    // Every status refresh: the button opens when no party runs; the bar and the timer follow
    // the running one.
    void UpdateChristmasTree();

    static void Describe(FieldTable<ChristmasTree>& f);
    static void BindMethods(MethodTable<ChristmasTree>& m);
};

}  // namespace velmora
