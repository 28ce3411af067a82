#include "platform/ads/AdScreen.hpp"

#include <cmath>
#include <string>

#include "platform/Localization.hpp"
#include "platform/Picture.hpp"
#include "platform/SystemServices.hpp"
#include "platform/scene/FieldTable.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Texture.hpp"
#include "runtime/Format.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/ads/SdkThread.hpp"

namespace velmora {

namespace {

std::function<std::vector<AdScreen::HouseAd>()> g_houseAds;
size_t g_nextHouseAd = 0;

std::string T(std::string_view key) { return CurrentLocalization().Get(key); }

}  // namespace

void AdScreen::SetHouseAds(std::function<std::vector<HouseAd>()> source) { g_houseAds = std::move(source); }

std::optional<AdScreen::HouseAd> AdScreen::NextHouseAd() {
    if (!g_houseAds) return std::nullopt;
    std::vector<HouseAd> ads = g_houseAds();
    if (ads.empty()) return std::nullopt;
    return ads[g_nextHouseAd++ % ads.size()];
}

void AdScreen::Put(const std::optional<HouseAd>& ad, Label* text, Texture* icon, SceneObject* own) {
    const bool house = ad && ad->Icon;
    if (icon != nullptr) {
        if (house) icon->SetPicture(*ad->Icon);
        if (icon->Object().ActiveSelf() != house) icon->Object().SetActive(house);
    }
    if (own != nullptr && own->ActiveSelf() == house) own->SetActive(!house);
    // The own card's line follows the language; an entry's text is the list's own.
    if (text != nullptr) Show(*text, ad ? ad->Text : T("%HouseAdOwn%"));
}

void AdScreen::OpenHouseAd() {
    if (AdDisplay::Instance().Showing() && _screenAd) SystemServices::OpenUrl(_screenAd->Link);
}

void AdScreen::OpenBannerAd() {
    if (!_banner.empty() && _bannerAd) SystemServices::OpenUrl(_bannerAd->Link);
}

void AdScreen::Awake() { SdkThread::AdvanceClock(GetScene().Time()); }

void AdScreen::Update() {
    SdkThread::AdvanceClock(GetScene().Time());
    // The video waits while its player is asked whether to close it.
    if (!Asking()) AdDisplay::Instance().Advance(GetScene().DeltaTime());
    SdkThread::SettleAll();
    Refresh();
}

bool AdScreen::Asking() const { return SkipQuestion != nullptr && SkipQuestion->ActiveSelf(); }

void AdScreen::Close() {
    const AdDisplay& d = AdDisplay::Instance();
    if (d.Closable() && d.Rewarded() && !d.Ended() && SkipQuestion != nullptr) {
        SkipQuestion->SetActive(true);
        return Refresh();
    }
    Skip();
}

void AdScreen::KeepWatching() {
    if (SkipQuestion != nullptr) SkipQuestion->SetActive(false);
    Refresh();
}

void AdScreen::Skip() {
    if (SkipQuestion != nullptr) SkipQuestion->SetActive(false);
    AdDisplay::Instance().Close();
    SdkThread::SettleAll();
    Refresh();
}

void AdScreen::Refresh() {
    const AdDisplay& d = AdDisplay::Instance();
    if (Screen != nullptr && Screen->ActiveSelf() != d.Showing()) Screen->SetActive(d.Showing());
    // The question goes with its video, and comes up again only for the next one's close.
    if (Asking() && !(d.Showing() && d.Rewarded() && !d.Ended())) SkipQuestion->SetActive(false);
    // Each full-screen ad takes the next house ad as it comes up.
    if (d.Showing() && !_screenShown) {
        _screenAd = NextHouseAd();
        Put(_screenAd, nullptr, Icon, OwnPicture);
    }
    _screenShown = d.Showing();
    if (d.Showing()) {
        if (Heading != nullptr) Show(*Heading, T("%AdHeading%"));
        if (Title != nullptr) Show(*Title, d.Network());
        Put(_screenAd, Text, nullptr, nullptr);
        const int left = static_cast<int>(std::ceil(d.SecondsLeft() - 1e-6));
        if (Countdown != nullptr)
            Show(*Countdown, d.Ended() ? std::string() : Format(T(d.Rewarded() ? "%AdRewardIn%" : "%AdCloseIn%"), {left}));
        if (CloseButton != nullptr && CloseButton->ActiveSelf() != d.Closable()) CloseButton->SetActive(d.Closable());
    }
    // The count first: a change after it is seen in the next frame.
    if (const uint64_t changes = d.BannerChanges(); changes != _bannerSeen) {
        _bannerSeen = changes;
        const std::string network = d.BannerNetwork();
        // A banner that comes up (or moves to another network) takes the next house ad.
        if (network != _banner && !network.empty()) {
            _bannerAd = NextHouseAd();
            Put(_bannerAd, nullptr, BannerIcon, BannerOwnPicture);
        }
        _banner = network;
    }
    const std::string& banner = _banner;
    if (Banner != nullptr && Banner->ActiveSelf() != !banner.empty()) Banner->SetActive(!banner.empty());
    if (BannerTitle != nullptr && !banner.empty()) Show(*BannerTitle, banner);
    if (!banner.empty()) Put(_bannerAd, BannerText, nullptr, nullptr);
}

void AdScreen::Show(Label& label, const std::string& text) {
    // Every frame asks; only a new text is a change for the screen.
    if (label.Text != text) label.SetText(text);
}

void AdScreen::Describe(FieldTable<AdScreen>& f) {
    f.Field("Screen", &AdScreen::Screen);
    f.Field("Heading", &AdScreen::Heading);
    f.Field("Title", &AdScreen::Title);
    f.Field("Text", &AdScreen::Text);
    f.Field("Icon", &AdScreen::Icon);
    f.Field("OwnPicture", &AdScreen::OwnPicture);
    f.Field("Countdown", &AdScreen::Countdown);
    f.Field("CloseButton", &AdScreen::CloseButton);
    f.Field("SkipQuestion", &AdScreen::SkipQuestion);
    f.Field("KeepWatchingButton", &AdScreen::KeepWatchingButton);
    f.Field("SkipButton", &AdScreen::SkipButton);
    f.Field("Banner", &AdScreen::Banner);
    f.Field("BannerTitle", &AdScreen::BannerTitle);
    f.Field("BannerText", &AdScreen::BannerText);
    f.Field("BannerIcon", &AdScreen::BannerIcon);
    f.Field("BannerOwnPicture", &AdScreen::BannerOwnPicture);
}

void AdScreen::BindMethods(MethodTable<AdScreen>& m) {
    m.Bind("Close", &AdScreen::Close);
    m.Bind("KeepWatching", &AdScreen::KeepWatching);
    m.Bind("Skip", &AdScreen::Skip);
    m.Bind("OpenHouseAd", &AdScreen::OpenHouseAd);
    m.Bind("OpenBannerAd", &AdScreen::OpenBannerAd);
}

}  // namespace velmora
