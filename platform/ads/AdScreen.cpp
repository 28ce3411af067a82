#include "platform/ads/AdScreen.hpp"

#include <cmath>
#include <string>

#include "platform/scene/FieldTable.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/MethodTable.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/ads/SdkThread.hpp"

namespace velmora {

void AdScreen::Awake() { SdkThread::AdvanceClock(GetScene().Time()); }

void AdScreen::Update() {
    SdkThread::AdvanceClock(GetScene().Time());
    AdDisplay::Instance().Advance(GetScene().DeltaTime());
    SdkThread::SettleAll();
    Refresh();
}

void AdScreen::Close() {
    AdDisplay::Instance().Close();
    SdkThread::SettleAll();
    Refresh();
}

void AdScreen::Refresh() {
    const AdDisplay& d = AdDisplay::Instance();
    if (Screen != nullptr && Screen->ActiveSelf() != d.Showing()) Screen->SetActive(d.Showing());
    if (d.Showing()) {
        if (Title != nullptr) Show(*Title, d.Network());
        if (Countdown != nullptr) Show(*Countdown, d.Ended() ? std::string() : std::to_string(static_cast<int>(std::ceil(d.SecondsLeft() - 1e-6))));
        if (CloseButton != nullptr && CloseButton->ActiveSelf() != d.Closable()) CloseButton->SetActive(d.Closable());
    }
    // The count first: a change after it is seen in the next frame.
    if (const uint64_t changes = d.BannerChanges(); changes != _bannerSeen) {
        _bannerSeen = changes;
        _banner = d.BannerNetwork();
    }
    const std::string& banner = _banner;
    if (Banner != nullptr && Banner->ActiveSelf() != !banner.empty()) Banner->SetActive(!banner.empty());
    if (BannerTitle != nullptr && !banner.empty()) Show(*BannerTitle, banner);
}

void AdScreen::Show(Label& label, const std::string& text) {
    // Every frame asks; only a new text is a change for the screen.
    if (label.Text != text) label.SetText(text);
}

void AdScreen::Describe(FieldTable<AdScreen>& f) {
    f.Field("Screen", &AdScreen::Screen);
    f.Field("Title", &AdScreen::Title);
    f.Field("Countdown", &AdScreen::Countdown);
    f.Field("CloseButton", &AdScreen::CloseButton);
    f.Field("Banner", &AdScreen::Banner);
    f.Field("BannerTitle", &AdScreen::BannerTitle);
}

void AdScreen::BindMethods(MethodTable<AdScreen>& m) { m.Bind("Close", &AdScreen::Close); }

}  // namespace velmora
