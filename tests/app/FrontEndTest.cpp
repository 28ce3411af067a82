// The velmora program's picture and window modes, run as a player or a script would run them,
// with SDL's dummy drivers (no display, no sound device): pictures of the main page and the
// shop that show the game where the scene puts it, Cyrillic texts drawn, a window that
// presents frames and saves when it is closed, and a clear refusal without a display.
#include <gtest/gtest.h>
#include <png.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/GameComponents.hpp"
#include "game/engine/Engine.hpp"
#include "game/ui/ScreenManager.hpp"
#include "platform/widgets/Anchor.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/storage/SqlitePreferences.hpp"
#include "platform/widgets/UIRoot.hpp"
#include "tests/ChildProcess.hpp"
#include "tests/TempFolder.hpp"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ReadWhole;
using velmora::testing::WaitOrKill;

constexpr int Width = 450;
constexpr int Height = 900;

struct Outcome {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The environment every run gets: dummy video and sound.
const std::map<std::string, std::string>& QuietEnvironment() {
    static const std::map<std::string, std::string> env{{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    return env;
}

// For a run that opens a window. (The dummy video driver leaks nothing; a real display's
// driver would need leak suppressions under the sanitizers.)
std::map<std::string, std::string> WindowEnvironment(const char* firstFrame) {
    auto env = QuietEnvironment();
    env["VELMORA_FIRST_FRAME"] = firstFrame;
    // The reminders of a quitting window reach neither the tester's desktop nor their service manager.
    env["XDG_RUNTIME_DIR"] = "/nonexistent-velmora-runtime";
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent-velmora-runtime/bus";
    return env;
}

// A child process of the velmora binary; `unset` names variables taken out of its environment.
// Everything the child needs is made before the fork: it only redirects and executes.
pid_t Start(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
            const std::map<std::string, std::string>& env = QuietEnvironment(), const std::vector<std::string>& unset = {}) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (env.count(name) || std::find(unset.begin(), unset.end(), name) != unset.end()) continue;
        environment.push_back(entry);
    }
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{VELMORA_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(o, 1);
        dup2(e, 2);
        execve(VELMORA_BINARY, argv.data(), envp.data());
        _exit(127);
    }
    close(o);
    close(e);
    return pid;
}

class FrontEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder no other process shares; kept after a failure to look into.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string pattern = (fs::temp_directory_path() / (std::string("velmora-frontend-") + info->name() + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
        work = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!HasFailure()) fs::remove_all(work, ignored);
    }
    Outcome Velmora(const std::vector<std::string>& args, double seconds = 60,
                const std::map<std::string, std::string>& env = QuietEnvironment(), const std::vector<std::string>& unset = {}) {
        static int count = 0;
        const fs::path out = work / ("out" + std::to_string(++count)), err = work / ("err" + std::to_string(count));
        Outcome run;
        run.Status = WaitOrKill(Start(args, out, err, env, unset), seconds);
        run.Out = ReadWhole(out);
        run.Err = ReadWhole(err);
        return run;
    }
    // A picture of the game after two seconds (the screen has faded in), in a data folder of its own.
    fs::path Picture(const std::string& name, const std::vector<std::string>& more) {
        const fs::path file = work / (name + ".png");
        std::vector<std::string> args{"--screenshot", file.string(), "--after", "2", "--clock", "2026-06-01T12:00:00Z",
                                      "--size", std::to_string(Width) + "x" + std::to_string(Height)};
        args.insert(args.end(), more.begin(), more.end());
        const Outcome run = Velmora(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        return file;
    }
    fs::path work;
};

struct Image {
    int W = 0, H = 0;
    std::vector<uint8_t> Rgba;
    const uint8_t* At(int x, int y) const { return &Rgba[(static_cast<size_t>(y) * W + x) * 4]; }
};

Image ReadPng(const fs::path& file) {
    Image image;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return image;
    png.format = PNG_FORMAT_RGBA;
    image.Rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.Rgba.data(), 0, nullptr)) return {};
    image.W = static_cast<int>(png.width);
    image.H = static_cast<int>(png.height);
    return image;
}

struct Box {
    int Left, Top, Right, Bottom;  // pixels, right and bottom excluded
};

// Where the scene file puts things on a Width x Height screen: the UI adapted to the aspect
// and the anchors applied, as at the first frame, without running the game.
class SceneLayout {
public:
    SceneLayout() {
        RegisterGameComponents(ComponentRegistry::Instance());
        _scene.SetScreenSize(Width, Height);
        SceneLoader::Load(_scene, fs::path(VELMORA_ASSETS_DIR) / "scene.json");
        if (UIRoot* root = _scene.FindObjectOfType<UIRoot>())
            root->DesignHeight = ScreenManager::DesignHeightFor(static_cast<float>(Width) / Height);
        for (Anchor* anchor : _scene.FindObjectsOfType<Anchor>()) anchor->Apply();
        _engine = _scene.FindObjectOfType<Engine>();
    }
    Engine& Game() { return *_engine; }
    // A label's box in screen pixels.
    Box Of(const Label& label) const {
        const float k = _scene.UnitsPerPixel();
        const Vector3 centre = _scene.WorldToScreen(label.Object().WorldPosition());
        const Vector3 scale = label.Object().WorldScale();
        const float w = label.Width * scale.x / k, h = label.Height * scale.y / k;
        return {static_cast<int>(centre.x - w / 2), static_cast<int>(centre.y - h / 2), static_cast<int>(std::ceil(centre.x + w / 2)),
                static_cast<int>(std::ceil(centre.y + h / 2))};
    }
    // The page that holds the shop, or -1.
    int ShopPage() const {
        const ComponentType* shop = ComponentRegistry::Instance().Find("GameShop");
        for (size_t i = 0; i < _engine->Pages.size(); ++i) {
            if (!_engine->Pages[i] || !shop) continue;
            bool found = false;
            for (Component* c : _engine->Pages[i]->GetComponentsInChildren<Component>(true))
                if (shop->IsInstance(*c)) found = true;
            if (found) return static_cast<int>(i);
        }
        return -1;
    }

private:
    Scene _scene;
    Engine* _engine = nullptr;
};

// Pixels of the box that stand out from the box's most common colour: the text's ink.
int Ink(const Image& image, Box box) {
    std::map<uint32_t, int> counts;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
            const uint8_t* p = image.At(x, y);
            ++counts[(p[0] << 16) | (p[1] << 8) | p[2]];
        }
    uint32_t common = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) {
            most = n;
            common = colour;
        }
    int ink = 0;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
            const uint8_t* p = image.At(x, y);
            const int d = std::max({std::abs(p[0] - static_cast<int>(common >> 16)), std::abs(p[1] - static_cast<int>((common >> 8) & 255)),
                                    std::abs(p[2] - static_cast<int>(common & 255))});
            if (d > 40) ++ink;
        }
    return ink;
}

size_t DistinctColours(const Image& image) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.Rgba.size(); i += 4)
        colours.insert((image.Rgba[i] << 16) | (image.Rgba[i + 1] << 8) | image.Rgba[i + 2]);
    return colours.size();
}

bool HasCyrillic(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == 0xD0 || lead == 0xD1) return true;  // U+0400..U+047F
    }
    return false;
}

TEST_F(FrontEnd, TheMainPageShowsTheBalanceWhereTheSceneHasIt) {
    const Image picture = ReadPng(Picture("main", {"--lang", "English"}));
    ASSERT_EQ(picture.W, Width);
    ASSERT_EQ(picture.H, Height);
    EXPECT_GT(DistinctColours(picture), 200u) << "a blank or nearly blank picture";
    SceneLayout layout;
    ASSERT_NE(layout.Game().Balance, nullptr);
    const Box balance = layout.Of(*layout.Game().Balance);
    ASSERT_GE(balance.Left, 0);
    ASSERT_LE(balance.Bottom, Height);
    EXPECT_GT(Ink(picture, balance), 40) << "no text in the balance label's box";
}

TEST_F(FrontEnd, TheShopPageSlidesInUnderTheSameHeader) {
    SceneLayout layout;
    const int shop = layout.ShopPage();
    ASSERT_GE(shop, 0) << "the scene has no page holding the shop";
    const Image main = ReadPng(Picture("main", {"--lang", "English"}));
    const Image page = ReadPng(Picture("shop", {"--lang", "English", "--page", std::to_string(shop)}));
    ASSERT_EQ(page.W, Width);
    EXPECT_GT(DistinctColours(page), 200u);
    // The header stays; the page area between the header and the action button changes.
    const Box balance = layout.Of(*layout.Game().Balance);
    EXPECT_GT(Ink(page, balance), 40);
    int changed = 0;
    for (int y = Height / 4; y < Height / 2; ++y)
        for (int x = 0; x < Width; ++x)
            if (std::memcmp(main.At(x, y), page.At(x, y), 3) != 0) ++changed;
    EXPECT_GT(changed, Width * Height / 4 / 20) << "the shop page looks like the main page";
}

TEST_F(FrontEnd, AMissingPageIsRefused) {
    const Outcome run = Velmora({"--screenshot", (work / "none.png").string(), "--page", "99"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("no page 99"), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(work / "none.png"));
}

TEST_F(FrontEnd, RussianTextsAreDrawnInCyrillic) {
    // What the comment line says at that moment, from the scripted host with the same start.
    const fs::path script = work / "comment.script";
    std::ofstream(script) << "advance 2\nlabel Engine.Comment\n";
    const Outcome host = Velmora({"--headless", "--script", script.string(), "--lang", "Russian", "--data-dir", (work / "host").string(),
                              "--clock", "2026-06-01T12:00:00Z"});
    ASSERT_EQ(host.Status, 0) << host.Err;
    ASSERT_TRUE(HasCyrillic(host.Out)) << host.Out;

    const Image russian = ReadPng(Picture("russian", {"--lang", "Russian"}));
    const Image english = ReadPng(Picture("english", {"--lang", "English"}));
    SceneLayout layout;
    ASSERT_NE(layout.Game().Comment, nullptr);
    const Box comment = layout.Of(*layout.Game().Comment);
    EXPECT_GT(Ink(russian, comment), 100) << "the Russian comment is not drawn";
    int differing = 0;
    for (int y = comment.Top; y < comment.Bottom; ++y)
        for (int x = comment.Left; x < comment.Right; ++x)
            if (std::memcmp(russian.At(x, y), english.At(x, y), 3) != 0) ++differing;
    EXPECT_GT(differing, 100) << "the Russian comment looks like the English one";
}

TEST_F(FrontEnd, APictureLeavesThePlayersSaveAlone) {
    // No --data-dir: the picture plays in a folder of its own, gone afterwards.
    const fs::path home = work / "xdg", temp = work / "tmp";
    fs::create_directories(home);
    fs::create_directories(temp);
    auto env = QuietEnvironment();
    env["XDG_DATA_HOME"] = home.string();
    env["TMPDIR"] = temp.string();
    const Outcome run = Velmora({"--screenshot", (work / "shot.png").string(), "--after", "0.5"}, 60, env);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(fs::exists(work / "shot.png"));
    EXPECT_TRUE(fs::is_empty(home)) << "the picture wrote into the player's data folder";
    EXPECT_TRUE(fs::is_empty(temp)) << "the picture's own data folder was left behind";
}

TEST_F(FrontEnd, AWindowPresentsItsFirstFrame) {
    const Outcome run = Velmora({"--data-dir", (work / "data").string()}, 60, WindowEnvironment("exit"));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("first frame presented"), std::string::npos) << run.Err;
}

TEST_F(FrontEnd, ClosingTheWindowSavesAndQuits) {
    const auto env = WindowEnvironment("1");
    const fs::path data = work / "data", err = work / "window.err";
    const pid_t pid = Start({"--data-dir", data.string()}, work / "window.out", err, env);
    // Up and running, past the fade-in; then the close request (SDL turns SIGTERM into it).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadWhole(err).find("first frame presented") == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitOrKill(pid, 20), 0) << ReadWhole(err);
    SqlitePreferences saved((data / std::string(SqlitePreferences::FileName)).string());
    EXPECT_TRUE(saved.GetString("VL").has_value()) << "the profile was not saved on close";
}

TEST_F(FrontEnd, WithoutADisplayTheWindowIsRefusedClearly) {
    const Outcome run = Velmora({"--data-dir", (work / "data").string()}, 20, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("no display"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace velmora::test
