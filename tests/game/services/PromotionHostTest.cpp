// The scripted host downloads the promotion list from a local server: netwait makes the run
// the same every time (the start, the list, the icons: one netwait each).
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/services/AdShare.hpp"
#include "tests/game/services/AdShareFixture.hpp"
#include "tests/LocalHttpServer.hpp"

namespace velmora::testing {
namespace {

class PromotionHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora_promo_host_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(Root); }

    // Standard output of the host running `script` on a scene of an AdShare with two buttons.
    std::vector<std::string> Run(const std::string& script) {
        std::ofstream(Root / "scene.json") << R"({"objects": [
            {"name": "Share", "components": [{"type": "AdShare", "DataLink": ")" << Server.Url("/list.json") << R"(",
                "AdButtons": ["AdButton0", "AdButton1"]}]},
            {"name": "AdButton0", "components": [{"type": "Texture"}, {"type": "Collider"}, {"type": "GameButton"}],
             "children": [{"name": "AdText0", "components": [{"type": "Label", "Text": "default"}]}]},
            {"name": "AdButton1", "position": [200, 0], "components": [{"type": "Texture"}, {"type": "Collider"}, {"type": "GameButton"}],
             "children": [{"name": "AdText1", "components": [{"type": "Label", "Text": "default"}]}]}]})";
        std::ofstream(Root / "run.script") << script;
        const std::string command = std::string(VELMORA_BINARY) + " --headless --scene " + (Root / "scene.json").string() +
                                    " --script " + (Root / "run.script").string() + " --data-dir " + (Root / "data").string();
        FILE* out = popen(command.c_str(), "r");
        if (out == nullptr) return {};
        std::string text;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
        EXPECT_EQ(pclose(out), 0);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path Root;
    LocalHttpServer Server;
};

TEST_F(PromotionHostTest, NetwaitHandsTheListAndThenItsIconsToTheGame) {
    Server.Set("/list.json", R"([{"Text": "Alpha", "GooglePlay": "https://store.example/alpha", "Icon": ")" +
                                 Server.Url("/a.png") + R"("}, {"Text": "Beta", "GooglePlay": "https://store.example/beta", "Icon": ")" +
                                 Server.Url("/b.png") + R"("}])");
    Server.Set("/a.png", PngBytes(2, 2, 255, 0, 0));
    Server.Set("/b.png", PngBytes(2, 2, 0, 0, 255));
    const std::string key = AdShare::UpdateTimeKey();
    std::vector<std::string> lines = Run("netwait\nnetwait\nlabel AdShare.AdButtons[0]\nnetwait\n"
                                         "label AdShare.AdButtons[0]\nlabel AdShare.AdButtons[1]\npref " + key + "\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "AdShare.AdButtons[0]\tdefault");  // the list is in, its icons are not
    std::vector<std::string> captions{lines[1].substr(lines[1].find('\t') + 1), lines[2].substr(lines[2].find('\t') + 1)};
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{"Alpha", "Beta"}));
    // Stored three frames after 2026-06-01 12:00:00 UTC.
    EXPECT_EQ(lines[3], key + "\t639159120001000000");
    EXPECT_TRUE(std::filesystem::exists(Root / "data" / "Data.json"));
    EXPECT_TRUE(std::filesystem::exists(Root / "data" / "b.png"));
}

}  // namespace
}  // namespace velmora::testing
