#pragma once
// Draws what the simulated ad networks show (AdDisplay) in the game window, over everything: the
// full-screen ad with the network's name, our picture and its countdown, then its close button;
// and the banner strip at the bottom edge. Every frame it also moves the SDK clock on to game
// time and waits until the SDK threads have delivered what is due, so that ads, loads and fetches
// take seconds of game time and a scripted run is repeatable. Place it before the
// ThreadSaveExecutor in the scene, so what the SDKs queue runs in the same frame.
#include <cstdint>
#include <string>

#include "platform/scene/Component.hpp"

namespace velmora {

class Label;
class SceneObject;
template <class T> class FieldTable;
template <class T> class MethodTable;

class AdScreen : public Component {
public:
    SceneObject* Screen = nullptr;       // the full-screen ad; inactive while there is none
    Label* Title = nullptr;              // the network's name
    Label* Countdown = nullptr;          // whole seconds left; empty once over
    SceneObject* CloseButton = nullptr;  // shown when the ad can be closed
    SceneObject* Banner = nullptr;       // the banner strip; inactive while no banner shows
    Label* BannerTitle = nullptr;        // the banner network's name

    // The close button: closes the ad on screen if it can be closed.
    void Close();
    // The widgets follow the AdDisplay.
    void Refresh();

    // A new scene's game time starts again: so does the SDK clock, before any network starts.
    void Awake() override;
    void Update() override;
    static void Describe(FieldTable<AdScreen>& f);
    static void BindMethods(MethodTable<AdScreen>& m);

private:
    static void Show(Label& label, const std::string& text);
    // The banner network as of AdDisplay::BannerChanges() == _bannerSeen.
    uint64_t _bannerSeen = ~uint64_t{0};
    std::string _banner;
};

}  // namespace velmora
