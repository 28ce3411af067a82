#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/AssetsFolder.hpp"
#include "platform/DebugLog.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class AssetsFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-assets-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs a writable buffer, and
        // pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        DebugLog::SetEcho(false);
    }
    void TearDown() override {
        AssetsFolder::SetOverride("");
        DebugLog::SetEcho(true);
        fs::remove_all(_root);
    }
    fs::path _root;
};

TEST_F(AssetsFolderTest, InstalledFolderFirstThenBesideTheBuildThenTheSourceFolder) {
    const fs::path exe = AssetsFolder::ExecutableDir();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fs::exists(exe / "velmora_platform_tests"));
    const auto list = AssetsFolder::Candidates();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (exe / ".." / "share" / "velmora").lexically_normal());
    EXPECT_EQ(list[1], exe / "assets");
    EXPECT_EQ(list[2], fs::path(VELMORA_ASSETS_DIR));
    // This build has neither an installed nor a copied folder, so the source folder serves.
    EXPECT_EQ(AssetsFolder::Find(), fs::path(VELMORA_ASSETS_DIR));
    EXPECT_EQ(AssetsFolder::Path(), fs::path(VELMORA_ASSETS_DIR));
}

TEST_F(AssetsFolderTest, OverrideIsTheOnlyPlaceLookedAtAndNeedsASceneFile) {
    AssetsFolder::SetOverride(_root.string());
    EXPECT_EQ(AssetsFolder::Candidates(), std::vector<fs::path>{_root});
    EXPECT_EQ(AssetsFolder::Find(), std::nullopt) << "a folder without scene.json holds no assets";
    fs::create_directories(_root / "scene.json");
    EXPECT_EQ(AssetsFolder::Find(), std::nullopt) << "scene.json must be a file";
    // The directory has to go first, or the stream below could not create a file of that name.
    fs::remove(_root / "scene.json");
    std::ofstream(_root / "scene.json") << "{}";
    EXPECT_EQ(AssetsFolder::Find(), _root);
    EXPECT_EQ(AssetsFolder::Path(), _root);
    AssetsFolder::SetOverride("");
    EXPECT_EQ(AssetsFolder::Path(), fs::path(VELMORA_ASSETS_DIR)) << "clearing the override searches again";
}

}  // namespace
}  // namespace velmora
