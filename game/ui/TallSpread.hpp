#pragma once
// On a screen taller than the design's 1100 units (a tall phone, a window stretched upwards)
// the extra height goes to the spaces between the cards of a page, not above and below them:
// the page area (y 300 … −272 from the centre, under the header and over the action button,
// less what a raised Navigation takes) is stretched, and each card's centre moves with it,
// its size kept. Groups are the objects whose direct children are the cards. Followed every
// frame, so a window resized at any moment keeps it.
#include <vector>

#include "game/engine/Script.hpp"

namespace velmora {

class Anchor;

class SceneObject;
template <class T> class FieldTable;

class TallSpread : public Script {
public:
    static constexpr float AreaTop = 300;
    static constexpr float AreaBottom = -272;
    static constexpr float DesignHeight = 1100;

    std::vector<SceneObject*> Groups;
    SceneObject* Navigation = nullptr;  // raised on very tall screens (ScreenManager)
    Anchor* Bottom = nullptr;           // raised over an ad banner (its share is not spread)

    void Start() override;
    void Update() override;
    static void Describe(FieldTable<TallSpread>& f);

private:
    struct Card {
        SceneObject* Object;
        float Y;  // as the scene placed it
    };
    std::vector<Card> _cards;
    // What the cards were last spread for: the screen's height, the raised navigation, the strip.
    struct Layout {
        float Height = -1, Raised = 0, Banner = 0;
        bool operator==(const Layout&) const = default;
    } _applied;
};

}  // namespace velmora
