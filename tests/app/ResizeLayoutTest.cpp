// A window that changes size is laid out as a fresh start at its last size: the game's scene
// taken through a sequence of sizes the way the window's host resizes it, then drawn, must put
// every picture and every text where a scene started at the last size puts them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/widgets/Widget.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

struct Size {
    int Width, Height;
};

class ResizeLayoutTest : public GameFixture {
protected:
    // The scene started at `first`, played `seconds` (the ad banner comes and raises the
    // bottom within them), then each of `then` for two seconds.
    std::map<std::string, std::string> LayoutAfter(Size first, double seconds, const std::vector<Size>& then) {
        NewScene();
        World->SetScreenSize(first.Width, first.Height);
        SceneLoader::Load(*World, std::filesystem::path(VELMORA_ASSETS_DIR) / "scene.json");
        World->AwakeAll();
        Advance(seconds);
        for (Size s : then) {
            GameSession::Resize(*World, s.Width, s.Height);
            Advance(2);
        }
        return Drawn();
    }

    // Where each drawn thing of the screen is, in whole pixels, by the object's path (texts
    // by where their raster went, not by what they say: the comment line is chosen at random).
    std::map<std::string, std::string> Drawn() {
        const int w = World->ScreenWidth(), h = World->ScreenHeight();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
        std::map<std::string, std::string> placed;
        {
            SdlRenderer renderer(software, std::filesystem::path(VELMORA_ASSETS_DIR) / "sprites");
            renderer.Collect(*World);
            renderer.Draw();
            std::map<std::string, int> seen;
            auto key = [&](const Widget* source) {
                std::string path;
                for (const SceneObject* o = &source->Object(); o != nullptr; o = o->Parent()) path = o->Name() + "/" + path;
                return path + "#" + std::to_string(seen[path]++);
            };
            auto px = [](float v) { return std::to_string(std::lround(v)); };
            for (const auto& item : renderer.Items()) {
                if (item.X + item.W < 0 || item.Y + item.H < 0 || item.X > w || item.Y > h) continue;
                placed[key(item.Source)] = px(item.X) + "," + px(item.Y) + " " + px(item.W) + "x" + px(item.H);
            }
            seen.clear();
            for (const auto& text : renderer.DrawnTexts())
                if (text.Rect.w > 0) placed[key(text.Source) + " text"] = std::to_string(text.Rect.y) + " h" + std::to_string(text.Rect.h);
        }
        SDL_DestroyRenderer(software);
        SDL_FreeSurface(surface);
        return placed;
    }

    static std::string Differences(const std::map<std::string, std::string>& fresh, const std::map<std::string, std::string>& moved) {
        std::ostringstream out;
        for (const auto& [what, where] : fresh) {
            auto it = moved.find(what);
            if (it == moved.end()) out << what << " missing (fresh: " << where << ")\n";
            else if (it->second != where) out << what << " at " << it->second << ", fresh at " << where << "\n";
        }
        for (const auto& [what, where] : moved)
            if (!fresh.count(what)) out << what << " drawn at " << where << ", not in a fresh start\n";
        return out.str();
    }
};

TEST_F(ResizeLayoutTest, AfterAnySequenceOfSizesTheScreenIsLaidOutAsAFreshStartAtTheLastSize) {
    if (TextRenderer::FindFont().empty()) GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core)";
    struct Case {
        const char* name;
        Size first;
        std::vector<Size> then;
    };
    const Case cases[] = {
        {"full screen, window, full screen", {1280, 1024}, {{450, 900}, {1280, 1024}}},
        {"window, full screen, window", {450, 900}, {{1280, 1024}, {450, 900}}},
        {"a resize and back", {450, 900}, {{600, 700}, {450, 900}}},
        {"taller than the design, then landscape", {450, 900}, {{1080, 2340}, {800, 450}}},
        {"a few pixels taller", {450, 900}, {{450, 960}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto moved = LayoutAfter(c.first, 12, c.then);
        const Size last = c.then.back();
        const auto fresh = LayoutAfter(last, 12 + 2.0 * static_cast<double>(c.then.size()), {});
        EXPECT_EQ(Differences(fresh, moved), "");
    }
}

}  // namespace
}  // namespace velmora::testing
