// What the renderer gathers follows every change of the tree between two frames (or inside
// one): objects switched on or off, components and children added, objects moved, destroyed or
// marked for destruction, a drawn component switched off.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/Scene.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/widgets/UIRoot.hpp"
#include "tests/TempFolder.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

using Names = std::vector<std::string>;

// Scene order under the UI root: A (a sprite), Group (nothing drawn) with its child B (a
// sprite), Off (inactive, a sprite), Bare (nothing drawn, no children).
struct World {
    Scene scene;
    SceneObject& root = scene.CreateObject("UI Root");
    SceneObject& a = scene.CreateObject("A", &root);
    SceneObject& group = scene.CreateObject("Group", &root);
    SceneObject& b = scene.CreateObject("B", &group);
    SceneObject& off = scene.CreateObject("Off", &root);
    SceneObject& bare = scene.CreateObject("Bare", &root);
    World() {
        root.AddComponent<UIRoot>().DesignHeight = 200;
        scene.SetScreenSize(100, 100);
        for (SceneObject* o : {&a, &b, &off}) Draw(*o);
        off.SetActive(false);
    }
    static Sprite& Draw(SceneObject& o) {
        auto& s = o.AddComponent<Sprite>();
        s.SpriteName = "White";
        s.Width = s.Height = 20;
        return s;
    }
};

struct Row {
    const char* name;
    std::function<void(World&)> change;
    Names gathered;
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class GatheredTree : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        std::ofstream(folder / "sprites.json") << R"({"sprites": {}})";
        surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
        software = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(software, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (software) SDL_DestroyRenderer(software);
        SDL_FreeSurface(surface);
    }
    static Names Gathered(const SdlRenderer& renderer) {
        Names out;
        for (const auto& item : renderer.Items()) out.push_back(item.Source->Object().Name());
        return out;
    }

    LogCapture log;
    velmora::testing::UniqueTempFolder folder{"velmora-gathered"};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* software = nullptr;
};

TEST_P(GatheredTree, TheNextCollectSeesTheChange) {
    World w;
    SdlRenderer renderer(software, folder.Path());
    renderer.Collect(w.scene);
    ASSERT_EQ(Gathered(renderer), (Names{"A", "B"}));
    GetParam().change(w);
    renderer.Collect(w.scene);
    EXPECT_EQ(Gathered(renderer), GetParam().gathered);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, GatheredTree,
    ::testing::Values(Row{"GroupSwitchedOff", [](World& w) { w.group.SetActive(false); }, {"A"}},
                      Row{"OffSwitchedOn", [](World& w) { w.off.SetActive(true); }, {"A", "B", "Off"}},
                      Row{"SpriteAddedToBare", [](World& w) { World::Draw(w.bare); }, {"A", "B", "Bare"}},
                      Row{"ChildWithASpriteUnderBare", [](World& w) { World::Draw(w.scene.CreateObject("Child", &w.bare)); },
                          {"A", "B", "Child"}},
                      Row{"SpriteAddedToGroup", [](World& w) { World::Draw(w.group); }, {"A", "Group", "B"}},
                      Row{"BMovedUnderOff", [](World& w) { w.b.SetParent(&w.off); }, {"A"}},
                      Row{"AMovedUnderBare", [](World& w) { w.a.SetParent(&w.bare); }, {"B", "A"}},
                      Row{"GroupDestroyed", [](World& w) { w.scene.Destroy(w.group); }, {"A"}},
                      Row{"BSpriteSwitchedOff", [](World& w) { w.b.GetComponent<Sprite>()->Enabled = false; }, {"A"}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Gathered during a frame (a screenshot taken by a posted task): an object marked for
// destruction there is no longer drawn, though it goes only at the end of the frame.
TEST_F(GatheredTree, AnObjectMarkedForDestructionIsNotGathered) {
    World w;
    SdlRenderer renderer(software, folder.Path());
    renderer.Collect(w.scene);
    Names during;
    w.scene.Post([&] {
        w.scene.Destroy(w.group);
        renderer.Collect(w.scene);
        during = Gathered(renderer);
    });
    w.scene.Frame(0.1);
    EXPECT_EQ(during, (Names{"A"}));
    EXPECT_EQ(w.scene.Find("Group"), nullptr);
}

}  // namespace
}  // namespace velmora::test
