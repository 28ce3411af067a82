#pragma once
// The scene's use of Ads::SetBottomOffset: while a network's banner is on screen, the bottom
// part of the UI is raised by Offset (a fraction of the screen's height) so the strip covers
// nothing; without a banner it goes back down. The game is laid out to the whole screen's
// height, so with a strip up the screen is also made taller in UI units by Offset (everything a
// little smaller) and the centre goes up by half the strip: the game fits above the strip as it
// fits a screen without one.
#include <cstdint>

#include "platform/scene/Component.hpp"

namespace velmora {

class Ads;
class Anchor;
class UIRoot;
template <class T> class FieldTable;

class AdBannerSpace : public Component {
public:
    velmora::Ads* Ads = nullptr;
    float Offset = 0.075f;
    velmora::UIRoot* UIRoot = nullptr;
    Anchor* Center = nullptr;

    void Update() override;
    static void Describe(FieldTable<AdBannerSpace>& f);

private:
    bool _raised = false;
    // What the banners and the screen's shape were when last looked at.
    uint64_t _bannerSeen = ~uint64_t{0};
    bool _banner = false;
    int _screenWidth = -1, _screenHeight = -1, _shape = 0;
};

}  // namespace velmora
