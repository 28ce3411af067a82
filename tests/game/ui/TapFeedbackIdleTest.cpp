// The tap feedback reads the profile only after it changed and walks its texts only while one
// is in flight: a rise after any number of quiet frames still shows in the next frame.
#include <gtest/gtest.h>

#include <functional>

#include "game/ui/TapFeedback.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/Scene.hpp"
#include "tests/game/state/StateFixture.hpp"

namespace velmora {
namespace {

class TapFeedbackIdle : public testing::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        SceneObject& pool = scene.CreateObject("Pool");
        for (int i = 0; i < 2; ++i) {
            SceneObject& text = scene.CreateObject("Float" + std::to_string(i), &pool);
            floats[i] = &text.AddComponent<Label>();
        }
        scene.CreateObject("Feedback").AddComponent<TapFeedback>().Floats = {floats[0], floats[1]};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(0.1);
    }
    std::vector<std::string> Flying() const {
        std::vector<std::string> out;
        for (const Label* label : floats)
            if (label->Object().ActiveSelf()) out.push_back(label->Text);
        return out;
    }
    Scene scene;
    Label* floats[2] = {};
};

using Texts = std::vector<std::string>;

TEST_F(TapFeedbackIdle, ARiseAfterQuietFramesShowsInTheNextFrameAndItsFlightEnds) {
    Profile::Set(Data::Украдено, Decimal(1000));
    Frames(50);  // the first frame only takes the totals as they are
    EXPECT_EQ(Flying(), Texts{});
    Profile::Inc(Data::Украдено, Decimal(500));  // a print batch lands: no tap at all
    Frames(1);
    EXPECT_EQ(Flying(), Texts{"+500"});
    const float y = floats[0]->Object().LocalPosition->y;
    Frames(1);
    EXPECT_NEAR(floats[0]->Object().LocalPosition->y - y, TapFeedback::Rise * 0.1f / TapFeedback::Life, 1e-3);
    Frames(8);  // 0.9 s after it rose: past its life of 0.8 s
    EXPECT_EQ(Flying(), Texts{});
    Frames(30);
    Profile::Inc(Data::Украдено, Decimal(2000));
    Frames(1);
    EXPECT_EQ(Flying(), Texts{"+2k"});
}

TEST_F(TapFeedbackIdle, EveryWayOfChangingTheProfileMovesTheCountAndReadingDoesNot) {
    const struct {
        const char* what;
        bool changes;
        std::function<void()> act;
    } cases[] = {
        {"Set", true, [] { Profile::Set(Data::Деньги, Decimal(1)); }},
        {"Inc", true, [] { Profile::Inc(Data::Деньги, Decimal(1)); }},
        {"SetProfileData", true, [] { Profile::SetProfileData({{Data::Деньги, "5"}}); }},
        {"Load", true, [] { Profile::Load(); }},
        {"Get", false, [] { (void)Profile::Get(Data::Деньги); }},
        {"ProfileData", false, [] { (void)Profile::ProfileData().size(); }},
    };
    for (const auto& c : cases) {
        const uint64_t before = Profile::Changes();
        c.act();
        EXPECT_EQ(Profile::Changes() != before, c.changes) << c.what;
    }
}

}  // namespace
}  // namespace velmora
