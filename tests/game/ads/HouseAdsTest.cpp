// What the ad screens show a player: "Advertisement" and what the countdown leads to, in the
// player's language; a house ad from the cross-promotion list (its icon and text, a press opens
// its store link), entries in turn, or the game's own card while the list is empty; the
// network's name as a small caption.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ads/Ads.hpp"
#include "game/services/AdShare.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/ads/AdScreen.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Texture.hpp"
#include "tests/game/ads/AdsFixture.hpp"

namespace velmora::testing {
namespace {

class HouseAdsTest : public AdsFixture {
protected:
    void TearDown() override {
        AdShare::AdParamsList.clear();
        AdsFixture::TearDown();
    }
    static AdShare::AdParams Entry(const std::string& text, const std::string& link, uint8_t shade) {
        AdShare::AdParams entry;
        entry.Text = text;
        entry.GooglePlay = link;
        auto picture = std::make_shared<Picture>();
        picture->Width = picture->Height = 2;
        picture->Rgba.assign(16, shade);
        entry.Texture = picture;
        return entry;
    }
    AdScreen& Screen() { return Get<AdScreen>("AdScreen"); }
};

TEST_F(HouseAdsTest, TheAdScreensShowHouseAdsInTurnOrTheGamesOwnCard) {
    LoadGameScene();
    Run(3);
    AdScreen& screen = Screen();
    // No list yet: the banner is the game's own card, the network a caption under it.
    ASSERT_TRUE(screen.Banner->ActiveSelf());
    EXPECT_EQ(screen.BannerText->GetText(), Text("%HouseAdOwn%"));
    EXPECT_TRUE(screen.BannerOwnPicture->ActiveSelf());
    EXPECT_FALSE(screen.BannerIcon->Object().ActiveSelf());
    EXPECT_EQ(screen.BannerTitle->GetText(), "AdMob");
    screen.OpenBannerAd();  // the own card opens nothing
    EXPECT_TRUE(Opener.Opened.empty());

    AdShare::AdParamsList = {Entry("Tax Haven Tycoon", "https://play.example/haven", 40),
                             Entry("Mayor Simulator", "https://play.example/mayor", 200),
                             Entry("No link, never shown", "", 90)};
    Get<Ads>("Ads").ShowAdVideo();
    Run(0.1);
    ASSERT_TRUE(screen.Screen->ActiveSelf());
    EXPECT_EQ(screen.Heading->GetText(), "Advertisement");
    EXPECT_EQ(screen.Title->GetText(), "AdMob");
    EXPECT_EQ(screen.Text->GetText(), "Tax Haven Tycoon");
    EXPECT_TRUE(screen.Icon->Object().ActiveSelf());
    EXPECT_FALSE(screen.OwnPicture->ActiveSelf());
    EXPECT_EQ(screen.Icon->Pixels(), std::vector<uint8_t>(16, 40));
    EXPECT_EQ(screen.Countdown->GetText(), "Reward in 30 s");
    Run(2);
    EXPECT_EQ(screen.Countdown->GetText(), "Reward in 28 s");
    screen.OpenHouseAd();
    EXPECT_EQ(Opener.Opened, (std::vector<std::string>{"https://play.example/haven"}));
    AdDisplay::Instance().Close(true);
    Run(1.5);

    // The next ad takes the next entry, in the language the player chose.
    Table.SetLanguage("Russian");
    Get<Ads>("Ads").ShowAdVideo();
    Run(0.1);
    ASSERT_TRUE(screen.Screen->ActiveSelf());
    EXPECT_EQ(screen.Heading->GetText(), "Реклама");
    EXPECT_EQ(screen.Text->GetText(), "Mayor Simulator");
    EXPECT_EQ(screen.Countdown->GetText(), "Награда через 30 с");
    screen.OpenHouseAd();
    EXPECT_EQ(Opener.Opened.back(), "https://play.example/mayor");
    AdDisplay::Instance().Close(true);
    Run(1.5);
    // Once the ad is gone its press opens nothing more.
    screen.OpenHouseAd();
    EXPECT_EQ(Opener.Opened.size(), 2u);
}

}  // namespace
}  // namespace velmora::testing
