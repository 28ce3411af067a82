#pragma once
// Draws what the simulated ad networks show (AdDisplay) in the game window, over everything: the
// full-screen ad ("Advertisement", a house ad, the network's name as a small caption, what its
// countdown leads to, then its close button) and the banner strip at the bottom edge. The close
// button of a video still running asks first, as a player's video does: the question pauses the
// countdown, and only its own close button skips the video (and its reward). A house
// ad is one of the game's cross-promotion entries (its icon and text; a press opens its store
// link), taken in turn, or the game's own card while there are none. Every frame it also moves the SDK clock on to game
// time and waits until the SDK threads have delivered what is due, so that ads, loads and fetches
// take seconds of game time and a scripted run is repeatable. Place it before the
// ThreadSaveExecutor in the scene, so what the SDKs queue runs in the same frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.hpp"

namespace velmora {

class Label;
struct Picture;
class SceneObject;
class Texture;
template <class T> class FieldTable;
template <class T> class MethodTable;

class AdScreen : public Component {
public:
    // A cross-promotion entry shown as an ad.
    struct HouseAd {
        std::string Text;
        std::shared_ptr<const Picture> Icon;
        std::string Link;  // a link the system may open
    };
    // The entries a house ad is taken from (the game's promotion list); none: the own card.
    static void SetHouseAds(std::function<std::vector<HouseAd>()> source);

    SceneObject* Screen = nullptr;       // the full-screen ad; inactive while there is none
    Label* Heading = nullptr;            // "Advertisement"
    Label* Title = nullptr;              // the network's name, a small caption
    Label* Text = nullptr;               // the house ad's text, or the own card's
    Texture* Icon = nullptr;             // the house ad's icon; inactive on the own card
    SceneObject* OwnPicture = nullptr;   // the own card's picture
    Label* Countdown = nullptr;          // "Reward in N s" (a video), "Close in N s"; empty once over
    SceneObject* CloseButton = nullptr;  // shown when the ad can be closed
    SceneObject* SkipQuestion = nullptr; // "Close the video? …", over the ad; inactive while not asking
    SceneObject* KeepWatchingButton = nullptr;  // the question's two answers
    SceneObject* SkipButton = nullptr;
    SceneObject* Banner = nullptr;       // the banner strip; inactive while no banner shows
    Label* BannerTitle = nullptr;        // the banner network's name, a small caption
    Label* BannerText = nullptr;
    Texture* BannerIcon = nullptr;
    SceneObject* BannerOwnPicture = nullptr;

    // The close button: closes the ad on screen if it can be closed; a video before its end
    // asks first (without the question in the scene it is closed at once).
    void Close();
    // The question's answers: back to the video where it stopped, or close it without its reward.
    void KeepWatching();
    void Skip();
    bool Asking() const;
    // A press on the full-screen ad's or the banner's house ad: its store link.
    void OpenHouseAd();
    void OpenBannerAd();
    // The widgets follow the AdDisplay.
    void Refresh();

    // A new scene's game time starts again: so does the SDK clock, before any network starts.
    void Awake() override;
    void Update() override;
    static void Describe(FieldTable<AdScreen>& f);
    static void BindMethods(MethodTable<AdScreen>& m);

private:
    static void Show(Label& label, const std::string& text);
    // The next entry in turn, or none (the own card).
    static std::optional<HouseAd> NextHouseAd();
    // The house ad's widgets: its icon (the pixels copied) or the own picture, and its text;
    // each given only when not null.
    static void Put(const std::optional<HouseAd>& ad, Label* text, Texture* icon, SceneObject* own);
    bool _screenShown = false;
    std::optional<HouseAd> _screenAd, _bannerAd;
    // The banner network as of AdDisplay::BannerChanges() == _bannerSeen.
    uint64_t _bannerSeen = ~uint64_t{0};
    std::string _banner;
};

}  // namespace velmora
