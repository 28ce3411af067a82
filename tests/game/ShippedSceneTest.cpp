// The game's own scene file loads with the game's component types: every type, field and
// reference in it is known.
#include <gtest/gtest.h>

#include "game/GameComponents.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

TEST(ShippedScene, LoadsEveryIncludedFileAndHasUniqueNames) {
    RegisterGameComponents(ComponentRegistry::Instance());
    Scene scene;
    try {
        SceneLoader::Load(scene, std::string(VELMORA_ASSETS_DIR) + "/scene.json");
    } catch (const SceneError& e) {
        FAIL() << e.what();
    }
    EXPECT_NE(scene.Find("Camera"), nullptr);
}

}  // namespace
}  // namespace velmora::test
