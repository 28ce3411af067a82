#pragma once
// Shows what is ready without the player looking for it:
// - a badge on a page's tab (Badges, one per page of the Engine, in order) while something on
//   that page can be taken: a project its buy button offers, or one of the Ready buttons
//   enabled (the racket, a forex step, the video reward), or the bribe's door open on a
//   bribe that was asked for;
// - for each timed button of Timed, once its wait has run out (the button enabled), a full
//   bar and the "Ready" caption (ReadyShown[i], the scene's own) over the bar the rules leave
//   empty and the timer they leave blank then.
#include <vector>

#include "game/engine/Script.hpp"

namespace velmora {

class BuyButton;
class Engine;
class GameButton;
class SceneObject;
template <class T> class FieldTable;

class ReadySignals : public Script {
public:
    // Looked at this often (seconds of game time): a badge a moment late is no loss, and the
    // look goes through every project button.
    static constexpr float Period = 0.25f;

    velmora::Engine* Engine = nullptr;
    std::vector<SceneObject*> Badges;
    std::vector<GameButton*> Ready;
    GameButton* BribeButton = nullptr;
    std::vector<GameButton*> Timed;
    std::vector<SceneObject*> ReadyShown;

    // Whether page `index` has something ready (what its badge shows).
    bool PageReady(size_t index) const;

    void Start() override;
    void Update() override;
    static void Describe(FieldTable<ReadySignals>& f);

private:
    std::vector<std::vector<BuyButton*>> _projects;  // by page
    float _wait = 0;
};

}  // namespace velmora
