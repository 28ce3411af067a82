#pragma once
// The scene's use of Ads::SetBottomOffset: while a network's banner is on screen, the bottom
// part of the UI is raised by Offset (a fraction of the screen's height) so the strip covers
// nothing; without a banner it goes back down.
#include "platform/Component.hpp"

namespace velmora {

class Ads;
template <class T> class FieldTable;

class AdBannerSpace : public Component {
public:
    velmora::Ads* Ads = nullptr;
    float Offset = 0.075f;

    void Update() override;
    static void Describe(FieldTable<AdBannerSpace>& f);

private:
    bool _raised = false;
};

}  // namespace velmora
