// Screen adaptation and colour channels.
#include <gtest/gtest.h>

#include "game/ui/ColorHelper.hpp"
#include "game/ui/ScreenManager.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

class ScreenManagerTest : public GameFixture {};

// k = max(1, 0.5 / aspect) in single precision; 5 : 12 gives exactly 1.2, which is not above it.
TEST_F(ScreenManagerTest, TallScreensGetATallerDesignAndARaisedNavigation) {
    struct Row {
        int width, height;
        int designHeight;
        float navigation;
    };
    for (const Row& row : {Row{720, 1280, 1100, 0}, Row{500, 1000, 1100, 0}, Row{500, 1200, 1320, 0},
                           Row{900, 1950, 1191, 0}, Row{900, 2100, 1283, 0}, Row{900, 2200, 1344, 50},
                           Row{1280, 720, 1100, 0}}) {
        SCOPED_TRACE(::testing::Message() << row.width << " x " << row.height);
        NewScene().SetScreenSize(row.width, row.height);
        SceneLoader::LoadText(*World, R"({"objects": [
            {"name": "Camera", "components": [{"type": "Camera"}]},
            {"name": "Root", "components": [{"type": "UIRoot"},
              {"type": "ScreenManager", "UIRoot": "Root", "Navigation": "Navigation"}]},
            {"name": "Navigation", "position": [0, 20]}]})", "test.json");
        World->AwakeAll();
        EXPECT_EQ(Get<UIRoot>("Root").DesignHeight, row.designHeight);
        EXPECT_EQ(World->Find("Navigation")->LocalPosition, (Vector3{0, row.navigation, 0}));
    }
}

TEST(ColorHelperTest, ChannelsAreDividedNeitherClampedNorRounded) {
    EXPECT_EQ(ColorHelper::GetColor(255, 0, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(ColorHelper::GetColor(255, 255, 255, 100), (Color{1, 1, 1, 100.0f / 255.0f}));
    EXPECT_GT(ColorHelper::GetColor(510, 0, 0).r, 1.99f);
}

}  // namespace
}  // namespace velmora::testing
