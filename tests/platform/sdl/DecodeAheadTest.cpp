// Sprite files read ahead, on a thread, before there is a renderer to make their textures: each
// Find takes what was read then (the file's pixels, or its failure, logged once at that Find),
// and a renderer made before its window draws the same screen as one made with it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DebugLog.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/sdl/SpriteSheet.hpp"
#include "platform/widgets/UIRoot.hpp"
#include "tests/TempFolder.hpp"

namespace velmora::test {
namespace {

// A 2x1 PNG: a red and a blue pixel, the blue one wholly transparent when the file has alpha.
void WritePicture(const std::filesystem::path& file, bool alpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const std::vector<Uint8> pixels = alpha ? std::vector<Uint8>{200, 10, 20, 255, 30, 40, 220, 0}
                                            : std::vector<Uint8>{200, 10, 20, 30, 40, 220};
    ASSERT_TRUE(png_image_write_to_file(&image, file.string().c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

struct Sprites {
    velmora::testing::UniqueTempFolder Folder{"velmora-decode-ahead"};
    Sprites() {
        WritePicture(Folder.Path() / "Opaque.png", false);
        WritePicture(Folder.Path() / "Clear.png", true);
        std::ofstream(Folder.Path() / "Bad.png") << "not a picture";
        std::ofstream(Folder.Path() / "sprites.json") << R"({"sprites": {
            "Opaque": {"file": "Opaque.png", "width": 2, "height": 1},
            "Clear": {"file": "Clear.png", "width": 2, "height": 1},
            "Bad": {"file": "Bad.png", "width": 2, "height": 1}}})";
    }
};

// The surface's pixels as "r,g,b" (its alpha left out), left to right, top to bottom.
std::vector<std::string> Colours(const SDL_Surface* surface) {
    std::vector<std::string> out;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x], surface->format, &r, &g, &b);
            out.push_back(std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
        }
    return out;
}

TEST(DecodeAheadTest, EachFindTakesTheFileAsItWasReadAhead) {
    Sprites sprites;
    DebugLog::SetEcho(false);
    std::vector<std::string> errors;
    DebugLog::SetSink([&](DebugLog::Level level, std::string_view line) {
        if (level == DebugLog::Level::Error) errors.emplace_back(line);
    });
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(software, nullptr) << SDL_GetError();
    {
        SpriteSheet sheet(nullptr, sprites.Folder.Path());
        sheet.DecodeAhead({"Opaque", "Bad", "Unknown", "Clear", "Opaque"});
        sheet.SetRenderer(software);
        // The files are read in the order asked: once the last is found, the others are read
        // too, and what happens to them on disk afterwards no longer matters.
        const SpriteSheet::Entry* clear = sheet.Find("Clear");
        ASSERT_NE(clear, nullptr);
        std::filesystem::remove(sprites.Folder.Path() / "Opaque.png");
        std::filesystem::remove(sprites.Folder.Path() / "Bad.png");
        const SpriteSheet::Entry* opaque = sheet.Find("Opaque");
        ASSERT_NE(opaque, nullptr);
        EXPECT_TRUE(opaque->Opaque);
        EXPECT_FALSE(clear->Opaque);
        EXPECT_EQ(sheet.Find("Bad"), nullptr);
        EXPECT_EQ(sheet.Find("Bad"), nullptr);
        EXPECT_EQ(sheet.Find("Unknown"), nullptr);
        const std::pair<const SpriteSheet::Entry*, std::vector<std::string>> drawn[] = {
            {opaque, {"200,10,20", "30,40,220"}},
            {clear, {"200,10,20", "0,0,0"}},  // its blue one lets the black through
        };
        SDL_SetRenderDrawColor(software, 0, 0, 0, 255);
        for (const auto& [sprite, expected] : drawn) {
            SDL_RenderClear(software);
            SDL_SetTextureBlendMode(sprite->Texture, sprite->Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(software, sprite->Texture, nullptr, nullptr);
            SDL_RenderFlush(software);
            EXPECT_EQ(Colours(surface), expected);
        }
    }
    DebugLog::SetSink(nullptr);
    DebugLog::SetEcho(true);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Bad.png does not load (not a PNG image"), std::string::npos) << errors[0];
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

TEST(DecodeAheadTest, ARendererMadeBeforeItsTargetDrawsTheSameScreen) {
    Sprites sprites;
    constexpr int Size = 40;
    Scene scene;
    scene.SetScreenSize(Size, Size);
    SceneObject& root = scene.CreateObject("UI Root");
    root.AddComponent<UIRoot>().DesignHeight = 80;
    auto sprite = [&](const char* name, float x, float size) {
        auto& s = scene.CreateObject(name, &root).AddComponent<Sprite>();
        s.SpriteName = name;
        s.Object().LocalPosition.Set(&Vector3::x, x);
        s.Width = s.Height = size;
    };
    sprite("Opaque", 0, 80);
    sprite("Clear", 10, 30);
    auto draw = [&](bool ahead) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
        std::vector<std::string> colours;
        {
            SdlRenderer renderer(ahead ? nullptr : software, sprites.Folder.Path());
            if (ahead) {
                renderer.DecodeAhead(scene);
                renderer.SetTarget(software);
            }
            EXPECT_TRUE(renderer.Collect(scene));
            renderer.Draw();
            SDL_RenderFlush(software);
            colours = Colours(surface);
        }
        SDL_DestroyRenderer(software);
        SDL_FreeSurface(surface);
        return colours;
    };
    const std::vector<std::string> made = draw(false);
    ASSERT_EQ(made.size(), static_cast<size_t>(Size * Size));
    // The backdrop red then blue, with the clear one's red half over its blue from x 18 to 25.
    for (const auto& [x, colour] : {std::pair{5, "200,10,20"}, {22, "200,10,20"}, {28, "30,40,220"}, {35, "30,40,220"}})
        EXPECT_EQ(made[20 * Size + x], colour) << "at x " << x;
    EXPECT_EQ(draw(true), made);
}

}  // namespace
}  // namespace velmora::test
