// The scene loader's limits: deep nesting, long include chains, devices and huge files are
// refused with an error that names the file, before the stack or the memory runs out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/SceneLoader.hpp"
#include "tests/platform/scene/SceneTestTypes.hpp"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

class SceneLimits : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        std::string pattern = (fs::temp_directory_path() / "velmora-scene-limits-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // The error of loading main.json: its file and its reason.
    std::pair<std::string, std::string> Error() {
        Scene scene;
        try {
            SceneLoader::Load(scene, dir / "main.json");
        } catch (const SceneError& e) {
            EXPECT_EQ(std::string(e.what()).find(e.File()), 0u) << e.what();
            return {e.File(), e.Reason()};
        }
        return {"", "loaded"};
    }
    fs::path dir;
};

std::string Nested(int levels) { return "{\"objects\": " + std::string(levels, '[') + std::string(levels, ']') + "}"; }

TEST_F(SceneLimits, DeepNestingIsRefusedInTheFileThatHoldsIt) {
    Write("main.json", Nested(10000));
    EXPECT_EQ(Error(), std::make_pair((dir / "main.json").string(), std::string("nested 10001 levels deep, more than 200")));
    Write("main.json", R"({"include": ["deep.json"]})");
    Write("deep.json", Nested(300));
    EXPECT_EQ(Error(), std::make_pair((dir / "deep.json").string(), std::string("nested 301 levels deep, more than 200")));
}

TEST_F(SceneLimits, BracketsInsideTextsAreNoNesting) {
    const std::string name = std::string(500, '[') + "\\\"{" + std::string(500, '{');
    Write("main.json", "{\"objects\": [{\"name\": \"" + name + "\"}]}");
    Scene scene;
    SceneLoader::Load(scene, dir / "main.json");
    EXPECT_NE(scene.Find(std::string(500, '[') + "\"{" + std::string(500, '{')), nullptr);
}

TEST_F(SceneLimits, LongIncludeChainIsRefused) {
    for (int i = 0; i < 40; ++i)
        Write(i == 0 ? "main.json" : "part" + std::to_string(i) + ".json",
              "{\"include\": [\"part" + std::to_string(i + 1) + ".json\"]}");
    Write("part40.json", "{}");
    EXPECT_EQ(Error(), std::make_pair((dir / "part32.json").string(), std::string("included more than 32 files deep")));
}

TEST_F(SceneLimits, IncludeOfADeviceOrAHugeFileIsRefused) {
    struct Row {
        std::string include, file, reason;
    };
    {
        std::ofstream huge(dir / "huge.json");
        huge.seekp(17 * 1024 * 1024);
        huge << "}";
    }
    const Row rows[] = {
        {"/dev/zero", "/dev/zero", "not a regular file"},
        {".", (dir / ".").string(), "not a regular file"},
        {"huge.json", (dir / "huge.json").string(), "larger than 16777216 bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.include);
        Write("main.json", "{\"include\": [\"" + row.include + "\"]}");
        EXPECT_EQ(Error(), std::make_pair(row.file, row.reason));
    }
}

}  // namespace
}  // namespace velmora
