// An opaque picture over the whole screen hides what lies under it, which is then not drawn;
// a picture that lets anything through (a tint, a gap, a fill, a column, an alpha channel)
// hides nothing. Drawn with SDL's software renderer into a surface.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/widgets/Label.hpp"
#include "platform/widgets/Panel.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/widgets/UIRoot.hpp"
#include "tests/TempFolder.hpp"

namespace velmora::test {
namespace {

// An 8x8 PNG of one colour, with an alpha channel (every pixel opaque) or without one.
void WriteSolidSprite(const std::filesystem::path& file, Uint32 format, Uint8 r, Uint8 g, Uint8 b) {
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(format);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 8;
    image.height = 8;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<Uint8> pixels;
    for (int i = 0; i < 64; ++i) {
        pixels.insert(pixels.end(), {r, g, b});
        if (alpha) pixels.push_back(255);
    }
    ASSERT_TRUE(png_image_write_to_file(&image, file.string().c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

TEST(OpaqueCoverTest, HidesWhatLiesUnderItOnlyWhenNothingShowsThrough) {
    if (TextRenderer::FindFont().empty()) GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core)";
    struct Case {
        const char* name;
        std::function<void(Sprite& cover)> change;
        bool hides;
    };
    const Case cases[] = {
        {"opaque over the whole screen", [](Sprite&) {}, true},
        {"larger than the screen", [](Sprite& c) { c.Width = c.Height = 400; }, true},
        {"a tint not quite opaque", [](Sprite& c) { c.Tint.Set(&Color::a, 0.98f); }, false},
        {"a pixel short of the right edge", [](Sprite& c) { c.Object().LocalPosition.Set(&Vector3::x, -2); }, false},
        {"a pixel short of the top", [](Sprite& c) { c.Height = 198; c.Object().LocalPosition.Set(&Vector3::y, -1); }, false},
        {"filled in part", [](Sprite& c) { c.FillAmount = 0.99f; }, false},
        {"in a column narrower than the screen", [](Sprite& c) { c.Object().AddComponent<Panel>().ClipWidth = 150; }, false},
        {"a picture with an alpha channel", [](Sprite& c) { c.SpriteName = "Glass"; }, false},
        {"a sliced face", [](Sprite& c) { c.SpriteName = "SlicedBackdrop"; }, false},
    };
    velmora::testing::UniqueTempFolder folder("velmora-opaque-cover");
    WriteSolidSprite(folder.Path() / "Backdrop.png", SDL_PIXELFORMAT_RGB888, 10, 200, 30);
    WriteSolidSprite(folder.Path() / "Glass.png", SDL_PIXELFORMAT_ARGB8888, 10, 200, 30);
    WriteSolidSprite(folder.Path() / "White.png", SDL_PIXELFORMAT_ARGB8888, 255, 255, 255);
    std::ofstream(folder.Path() / "sprites.json") << R"({"sprites": {
        "Backdrop": {"file": "Backdrop.png", "width": 8, "height": 8},
        "SlicedBackdrop": {"file": "Backdrop.png", "width": 8, "height": 8, "border": [2, 2, 2, 2]},
        "Glass": {"file": "Glass.png", "width": 8, "height": 8},
        "White": {"file": "White.png", "width": 8, "height": 8}}})";
    constexpr int Size = 100;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(software, nullptr) << SDL_GetError();
    for (const Case& c : cases) {
        // 100 pixels are 200 UI units: a label and a red box under the cover, a white box above it.
        Scene scene;
        scene.SetScreenSize(Size, Size);
        SceneObject& root = scene.CreateObject("UI Root");
        root.AddComponent<UIRoot>().DesignHeight = 200;
        auto sprite = [&](const char* name, const char* picture, float size, Color tint, int depth) -> Sprite& {
            auto& s = scene.CreateObject(name, &root).AddComponent<Sprite>();
            s.SpriteName = picture;
            s.Width = s.Height = size;
            s.Tint = tint;
            s.Depth = depth;
            return s;
        };
        auto& label = scene.CreateObject("Under", &root).AddComponent<Label>();
        label.Text = "under";
        label.FontSize = 20;
        label.Width = 120;
        label.Height = 30;
        sprite("Red", "White", 120, {1, 0, 0, 1}, 0);
        Sprite& cover = sprite("Cover", "Backdrop", 200, {}, 5);
        sprite("Over", "White", 20, {}, 6);
        c.change(cover);
        SdlRenderer renderer(software, folder.Path());
        renderer.Collect(scene);
        renderer.Draw();
        SDL_RenderFlush(software);
        EXPECT_EQ(renderer.DrawnTexts().empty(), c.hides) << c.name;
        auto at = [&](int x, int y) {
            SDL_Color p{};
            SDL_GetRGB(static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x], surface->format, &p.r, &p.g, &p.b);
            return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
        };
        EXPECT_EQ(at(50, 50), "255,255,255") << c.name;  // what is above the cover is drawn all the same
        if (c.hides) {
            for (auto [x, y] : {std::pair{0, 0}, {99, 99}, {99, 0}, {0, 99}, {25, 50}, {50, 25}})
                EXPECT_EQ(at(x, y), "10,200,30") << c.name << " at " << x << "," << y;
        }
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

// The same picture faded (a tint's or a panel's alpha) is blended over what lies under it.
TEST(OpaqueCoverTest, FadedItIsBlendedOverWhatLiesUnderIt) {
    velmora::testing::UniqueTempFolder folder("velmora-opaque-fade");
    WriteSolidSprite(folder.Path() / "Backdrop.png", SDL_PIXELFORMAT_RGB888, 10, 200, 30);
    WriteSolidSprite(folder.Path() / "White.png", SDL_PIXELFORMAT_ARGB8888, 255, 255, 255);
    std::ofstream(folder.Path() / "sprites.json") << R"({"sprites": {
        "Backdrop": {"file": "Backdrop.png", "width": 8, "height": 8},
        "White": {"file": "White.png", "width": 8, "height": 8}}})";
    // Drawn where the pixels match the window's (no alpha channel), as a window draws them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(software, nullptr) << SDL_GetError();
    Scene scene;
    scene.SetScreenSize(100, 100);
    SceneObject& root = scene.CreateObject("UI Root");
    root.AddComponent<UIRoot>().DesignHeight = 200;
    auto& red = scene.CreateObject("Red", &root).AddComponent<Sprite>();
    red.SpriteName = "White";
    red.Width = red.Height = 200;
    red.Tint = {1, 0, 0, 1};
    auto& cover = scene.CreateObject("Cover", &root).AddComponent<Sprite>();
    cover.SpriteName = "Backdrop";
    cover.Width = cover.Height = 300;  // scaled, as a background is
    cover.Tint.Set(&Color::a, 0.5f);
    for (int fullAfterwards : {0, 1}) {
        if (fullAfterwards) cover.Tint.Set(&Color::a, 1);
        SdlRenderer renderer(software, folder.Path());
        renderer.Collect(scene);
        renderer.Draw();
        SDL_RenderFlush(software);
        SDL_Color p{};
        SDL_GetRGB(static_cast<const Uint32*>(surface->pixels)[50 * surface->pitch / 4 + 50], surface->format, &p.r, &p.g, &p.b);
        // Half of (10, 200, 30) over red (255, 0, 0); then the picture alone.
        EXPECT_NEAR(p.r, fullAfterwards ? 10 : 132, 2) << fullAfterwards;
        EXPECT_NEAR(p.g, fullAfterwards ? 200 : 100, 2) << fullAfterwards;
        EXPECT_NEAR(p.b, fullAfterwards ? 30 : 15, 2) << fullAfterwards;
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace velmora::test
