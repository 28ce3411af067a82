// PNG files to SDL textures and back: every kind of PNG keeps its exact pixels, alpha stays
// straight (never premultiplied), a file without transparency gives an opaque texture, and a
// file that is missing or damaged gives no texture and a reason.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Picture.hpp"
#include "platform/DebugLog.hpp"
#include "platform/sdl/SdlPicture.hpp"
#include "platform/sdl/SpriteSheet.hpp"
#include "tests/TempFolder.hpp"

namespace velmora::testing {
namespace {

constexpr int W = 3, H = 2;

// The texture drawn unblended over the whole of `target` (an RGBA surface of its size, which
// `renderer` draws on): its pixels as R, G, B, A bytes.
std::vector<uint8_t> Pixels(SDL_Renderer* renderer, const SDL_Surface* target, SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    std::vector<uint8_t> out;
    for (int y = 0; y < H; ++y) {
        const auto* row = static_cast<const uint8_t*>(target->pixels) + y * target->pitch;
        out.insert(out.end(), row, row + W * 4);
    }
    return out;
}

struct Kind {
    const char* Name;
    png_uint_32 Format;
    std::vector<uint8_t> Stored;    // the file's pixels (indices for a colour map)
    std::vector<uint8_t> Colormap;  // for a colour map: its entries, in the format's channels
    bool Alpha;
    std::vector<uint8_t> Expected;  // R, G, B, A
};

TEST(SdlPictureTest, EveryKindOfPngLoadsWithItsOwnPixels) {
    const std::vector<uint8_t> rgba{10, 20, 30, 128, 255, 0, 0, 0, 0, 255, 0, 255, 1, 2, 3, 4, 250, 251, 252, 253, 0, 0, 0, 255};
    const std::vector<uint8_t> rgb{10, 20, 30, 255, 0, 0, 0, 255, 0, 1, 2, 3, 250, 251, 252, 7, 8, 9};
    const Kind kinds[] = {
        {"RGBA", PNG_FORMAT_RGBA, rgba, {}, true, rgba},
        {"RGB", PNG_FORMAT_RGB, rgb, {}, false,
         {10, 20, 30, 255, 255, 0, 0, 255, 0, 255, 0, 255, 1, 2, 3, 255, 250, 251, 252, 255, 7, 8, 9, 255}},
        {"grey", PNG_FORMAT_GRAY, {0, 17, 128, 200, 254, 255}, {}, false,
         {0, 0, 0, 255, 17, 17, 17, 255, 128, 128, 128, 255, 200, 200, 200, 255, 254, 254, 254, 255, 255, 255, 255, 255}},
        {"colour map", PNG_FORMAT_RGB_COLORMAP, {0, 1, 2, 2, 1, 0}, {90, 80, 70, 1, 2, 3, 255, 128, 0}, false,
         {90, 80, 70, 255, 1, 2, 3, 255, 255, 128, 0, 255, 255, 128, 0, 255, 1, 2, 3, 255, 90, 80, 70, 255}},
        {"colour map with transparency", PNG_FORMAT_RGBA_COLORMAP, {0, 1, 1, 0, 1, 0}, {90, 80, 70, 255, 1, 2, 3, 100}, true,
         {90, 80, 70, 255, 1, 2, 3, 100, 1, 2, 3, 100, 90, 80, 70, 255, 1, 2, 3, 100, 90, 80, 70, 255}},
    };
    UniqueTempFolder folder("velmora-sdlpicture");
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.Name);
        const std::filesystem::path file = folder / (std::string(kind.Name) + ".png");
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = W;
        image.height = H;
        image.format = kind.Format;
        image.colormap_entries = static_cast<png_uint_32>(kind.Colormap.size() / PNG_IMAGE_SAMPLE_CHANNELS(kind.Format));
        ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, kind.Stored.data(), 0,
                                            kind.Colormap.empty() ? nullptr : kind.Colormap.data()))
            << image.message;
        std::string error;
        SDL_Texture* texture = SdlPicture::LoadTexture(renderer, file, error);
        ASSERT_NE(texture, nullptr) << error;
        Uint32 format = 0;
        int w = 0, h = 0;
        SDL_QueryTexture(texture, &format, nullptr, &w, &h);
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        EXPECT_EQ(SDL_ISPIXELFORMAT_ALPHA(format), kind.Alpha) << SDL_GetPixelFormatName(format);
        EXPECT_EQ(Pixels(renderer, screen, texture), kind.Expected);
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}

TEST(SdlPictureTest, AFileThatIsNotAReadablePngGivesNoTexture) {
    UniqueTempFolder folder("velmora-sdlpicture");
    const std::vector<uint8_t> whole = Picture{W, H, std::vector<uint8_t>(W * H * 4, 200)}.EncodePng();
    ASSERT_GT(whole.size(), 40u);
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool Write;
    };
    const Case cases[] = {
        {"missing", {}, false},
        {"empty", {}, true},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, true},
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 40), true},
    };
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::filesystem::path file = folder / (std::string(c.Name) + ".png");
        if (c.Write) std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.Bytes.data()), c.Bytes.size());
        std::string error;
        SDL_Texture* texture = SdlPicture::LoadTexture(renderer, file, error);
        EXPECT_EQ(texture, nullptr);
        EXPECT_NE(error, "");
        if (texture) SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}

TEST(SdlPictureTest, ASavedSurfaceReadsBackWithItsPixelsAndAlpha) {
    UniqueTempFolder folder("velmora-sdlpicture");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(surface->pixels);
    px[0] = 0x800A141E;  // a, r, g, b: 128, 10, 20, 30
    px[1] = 0xFFC86432;
    px[surface->pitch / 4] = 0x00FFFFFF;
    px[surface->pitch / 4 + 1] = 0x01020304;
    std::string error;
    ASSERT_TRUE(SdlPicture::SavePng(surface, folder / "shot.png", error)) << error;
    std::ifstream in(folder / "shot.png", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto back = Picture::DecodePng(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Width, 2);
    EXPECT_EQ(back->Height, 2);
    EXPECT_EQ(back->Rgba, (std::vector<uint8_t>{10, 20, 30, 128, 200, 100, 50, 255, 255, 255, 255, 0, 2, 3, 4, 1}));

    EXPECT_FALSE(SdlPicture::SavePng(surface, folder / "no such folder" / "shot.png", error));
    EXPECT_NE(error, "");
    SDL_FreeSurface(surface);
}

TEST(SdlPictureTest, ADamagedSpriteFileIsLoggedOnceAndTheOthersStillLoad) {
    UniqueTempFolder folder("velmora-sdlpicture");
    const std::vector<uint8_t> png = Picture{W, H, std::vector<uint8_t>(W * H * 4, 200)}.EncodePng();
    std::ofstream(folder / "Good.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    std::ofstream(folder / "Bad.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 40);
    std::ofstream(folder / "sprites.json") << R"({"sprites": {"Good": {"file": "Good.png", "width": 3, "height": 2},
        "Bad": {"file": "Bad.png", "width": 3, "height": 2}}})";
    DebugLog::SetEcho(false);
    std::vector<std::string> errors;
    DebugLog::SetSink([&](DebugLog::Level level, std::string_view line) {
        if (level == DebugLog::Level::Error) errors.emplace_back(line);
    });
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    {
        SpriteSheet sheet(renderer, folder.Path());
        EXPECT_EQ(sheet.Find("Bad"), nullptr);
        EXPECT_EQ(sheet.Find("Bad"), nullptr);
        const SpriteSheet::Entry* good = sheet.Find("Good");
        ASSERT_NE(good, nullptr);
        EXPECT_NE(good->Texture, nullptr);
    }
    DebugLog::SetSink(nullptr);
    DebugLog::SetEcho(true);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Bad.png does not load (not a PNG image"), std::string::npos) << errors[0];
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}

}  // namespace
}  // namespace velmora::testing
