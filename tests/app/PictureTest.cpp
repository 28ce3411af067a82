// The game's screen drawn as the window draws it, over a table of screen shapes, players and
// languages, on every page: each label's text lies inside its box and inside the screen, is
// drawn no smaller than the readable floor, no two texts overlap, and nothing of the pages
// waiting beside the play column reaches a pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/engine/Engine.hpp"
#include "game/state/TimeHelper.hpp"
#include "platform/ads/AdDisplay.hpp"
#include "platform/sdl/SdlPicture.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/widgets/Widget.hpp"
#include "tests/game/GameFixture.hpp"

namespace velmora::testing {
namespace {

struct Shape {
    int Width, Height;
};

// A player whose balance, per-tap and per-second figures and all-time earnings are all
// `Amount`, with the mask and the boost running; no amount: a new player.
struct Player {
    const char* Name;
    std::optional<Decimal> Amount;
};

class PictureTest : public GameFixture {
protected:
    void TearDown() override {
        _renderer.reset();
        if (_software) SDL_DestroyRenderer(_software);
        if (_surface) SDL_FreeSurface(_surface);
        GameFixture::TearDown();
    }

    void Open(Shape shape, const Player& player, const char* language) {
        SetSystemLanguage(language);
        NewScene();
        World->SetScreenSize(shape.Width, shape.Height);
        SceneLoader::Load(*World, std::filesystem::path(VELMORA_ASSETS_DIR) / "scene.json");
        World->AwakeAll();
        Frames(2);
        if (player.Amount) {
            const Decimal v = *player.Amount;
            const Decimal later(TimeHelper::TimeSecondsUtc() + 3600);
            for (Data d : {Data::Деньги, Data::Украдено, Data::Откачено, Data::Отжато, Data::Взятка}) Profile::Set(d, v);
            Profile::Set(Data::Mask, later);
            Profile::Set(Data::Boost, later);
            Profile::Set(Data::Инфляция, Decimal::Parse("12.5"));
            Profile::Set(Data::Коррупция, Decimal::Parse("33.3"));
            Engine::CachedThiefValue = v;
            Engine::CachedRollbackValue = v;
            Engine::CachedThiefBonus = Decimal::Parse("1.234");
            Engine::CachedRollbackBonus = Decimal::Parse("0.875");
            Get<Engine>("Engine").UpdateState();
        }
        if (_surface) {
            _renderer.reset();
            SDL_DestroyRenderer(_software);
            SDL_FreeSurface(_surface);
        }
        _surface = SDL_CreateRGBSurfaceWithFormat(0, shape.Width, shape.Height, 32, SDL_PIXELFORMAT_ARGB8888);
        _software = SDL_CreateSoftwareRenderer(_surface);
        _renderer = std::make_unique<SdlRenderer>(_software, std::filesystem::path(VELMORA_ASSETS_DIR) / "sprites");
    }

    void Show(int page) {
        Engine& engine = Get<Engine>("Engine");
        engine.ShowPage(page);
        Advance(1);
        // Held still for the picture: the frames above may have moved the figures on.
        engine.UpdateState();
    }

    std::vector<uint8_t> Draw() {
        _renderer->Collect(*World);
        _renderer->Draw();
        SDL_RenderFlush(_software);
        const auto* bytes = static_cast<const uint8_t*>(_surface->pixels);
        return {bytes, bytes + static_cast<size_t>(_surface->pitch) * _surface->h};
    }

    // VELMORA_PICTURES=DIR keeps each picture there, to be looked at.
    void Keep(const std::string& name) const {
        const char* folder = std::getenv("VELMORA_PICTURES");
        if (folder && *folder) {
            std::string ignored;  // a picture kept only to be looked at
            SdlPicture::SavePng(_surface, std::filesystem::path(folder) / (name + ".png"), ignored);
        }
    }

    // The smallest font size a text may be drawn at: 9 pixels on a 450 x 900 screen, scaled
    // as the screen's UI is (pixels per UI unit).
    float ReadableFloor() const { return 9.0f * (1100.0f / 900.0f) / World->UnitsPerPixel(); }

    // What is wrong with the texts of the last Draw, one line each.
    std::string TextFaults() const {
        std::ostringstream out;
        struct Placed {
            std::string Name;
            std::string Text;
            SDL_Rect Rect;
        };
        std::vector<Placed> placed;
        for (const auto& drawn : _renderer->DrawnTexts()) {
            const SDL_Rect r = drawn.Rect;
            if (r.w <= 0 || r.h <= 0) continue;
            const SdlRenderer::Item* item = nullptr;
            for (const auto& i : _renderer->Items())
                if (i.Source == drawn.Source) item = &i;
            if (!item) continue;
            const std::string name = drawn.Source->Object().Name();
            const std::string text = item->Text;
            // The raster's own margins (a line's full height) may pass a box's edge by a pixel or two.
            const float slack = 2;
            if (r.x < item->X - slack || r.x + r.w > item->X + item->W + slack || r.y < item->Y - slack ||
                r.y + r.h > item->Y + item->H + slack)
                out << name << " \"" << text << "\" outside its box: drawn " << r.x << "," << r.y << " " << r.w << "x" << r.h
                    << ", box " << item->X << "," << item->Y << " " << item->W << "x" << item->H << "\n";
            if (r.x < 0 || r.y < 0 || r.x + r.w > World->ScreenWidth() || r.y + r.h > World->ScreenHeight())
                out << name << " \"" << text << "\" off the screen\n";
            if (drawn.PixelSize < ReadableFloor() - 0.05f)
                out << name << " \"" << text << "\" drawn at " << drawn.PixelSize << " px, below the readable " << ReadableFloor()
                    << "\n";
            placed.push_back({name, text, r});
        }
        if (placed.size() < 10) out << "only " << placed.size() << " texts drawn\n";
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                SDL_Rect both;
                // A line's raster has empty margins above and below; a shared pixel row is no overlap.
                if (SDL_IntersectRect(&placed[i].Rect, &placed[j].Rect, &both) && both.w > 1 && both.h > 2)
                    out << placed[i].Name << " \"" << placed[i].Text << "\" overlaps " << placed[j].Name << " \"" << placed[j].Text
                        << "\"\n";
            }
        return out.str();
    }

    // Points of the screen's edges and corners left in the clear colour: where the background
    // does not reach.
    std::string BareEdges() const {
        std::ostringstream out;
        const int w = _surface->w, h = _surface->h;
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {0, h / 2}, {w - 1, h / 2}, {w / 2, 0}, {w / 2, h - 1}}) {
            Uint8 r, g, b;
            SDL_GetRGB(static_cast<const Uint32*>(_surface->pixels)[y * _surface->pitch / 4 + x], _surface->format, &r, &g, &b);
            const SDL_Color clear = SdlRenderer::Background;
            if (r == clear.r && g == clear.g && b == clear.b) out << x << "," << y << " ";
        }
        return out.str();
    }

    // The pages that are not shown, switched off for a picture without them.
    void HidePagesBut(int page, bool hide) {
        std::vector<SceneObject*>& pages = Get<Engine>("Engine").Pages;
        for (size_t i = 0; i < pages.size(); ++i)
            if (static_cast<int>(i) != page) pages[i]->SetActive(!hide);
    }

protected:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _software = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
};

TEST_F(PictureTest, EveryTextFitsAndNoHiddenPageIsDrawnOnEveryShapeNumberAndLanguage) {
    if (TextRenderer::FindFont().empty()) GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core)";
    // The phone, a tall phone, a landscape laptop, a small landscape window, and the window
    // test's full screen and resized window.
    const Shape shapes[] = {{450, 900}, {1080, 2340}, {1280, 800}, {800, 450}, {1280, 1024}, {600, 700}};
    const Player players[] = {
        {"new player", std::nullopt},
        {"10^15", Decimal::Parse("1000000000000000")},
        {"10^20", Decimal::Parse("100000000000000000000")},
        {"decimal maximum", Decimal::MaxValue},
    };
    for (const Shape& shape : shapes)
        for (const Player& player : players)
            for (const char* language : {"en", "ru"}) {
                Open(shape, player, language);
                const int pages = static_cast<int>(Get<Engine>("Engine").Pages.size());
                for (int page = 0; page < pages; ++page) {
                    const std::string name = std::to_string(shape.Width) + "x" + std::to_string(shape.Height) + ", " +
                                             player.Name + ", " + language + ", page " + std::to_string(page);
                    SCOPED_TRACE(name);
                    Show(page);
                    const std::vector<uint8_t> picture = Draw();
                    Keep(name);
                    EXPECT_EQ(TextFaults(), "");
                    EXPECT_EQ(BareEdges(), "") << "the background leaves the screen's edge bare";
                    HidePagesBut(page, true);
                    const bool same = Draw() == picture;
                    HidePagesBut(page, false);
                    EXPECT_TRUE(same) << "a page off the screen reaches the picture";
                }
            }
}

// The settings card's captions ("Numbers: Classic", "Язык: системный", "Оцени") stay on one
// line at every shape, in every language and notation chosen, and no smaller than a readable
// floor: 9 pixels at 450 x 900, scaled with the screen.
TEST_F(PictureTest, TheSettingsCardsCaptionsStayOnOneReadableLineAtEveryShape) {
    if (TextRenderer::FindFont().empty()) GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core)";
    const Shape shapes[] = {{450, 900}, {1080, 2340}, {1280, 800}, {800, 450}};
    const int strip = 0;
    for (const bool banner : {false, true})
    for (const Shape& shape : shapes)
        for (const char* language : {"", "English", "Russian"})
            for (int notation = 0; notation < 3; ++notation) {
                SCOPED_TRACE(std::to_string(shape.Width) + "x" + std::to_string(shape.Height) + (banner ? " with a banner" : "") +
                             " language \"" + language + "\" notation " + std::to_string(notation));
                if (*language) Prefs.SetString("Language", language);
                else Prefs.DeleteKey("Language");
                Prefs.SetInt("NumberNotation", notation);
                Open(shape, {"new player", std::nullopt}, "ru");
                // The banner raises the screen's bottom and makes everything a little smaller.
                AdDisplay::Instance().SetBanner(&strip, &strip, "AdMob", banner);
                Show(7);
                Draw();
                int found = 0;
                for (const auto& drawn : _renderer->DrawnTexts()) {
                    const std::string& name = drawn.Source->Object().Name();
                    // Every caption of the settings card.
                    bool onCard = false;
                    for (const SceneObject* o = &drawn.Source->Object(); o != nullptr; o = o->Parent()) onCard |= o->Name() == "SettingsArea";
                    if (!onCard) continue;
                    found += name == "SettingsLanguageText" || name == "SettingsNotationText";
                    const auto* label = dynamic_cast<const Label*>(drawn.Source);
                    ASSERT_NE(label, nullptr);
                    ASSERT_GT(drawn.PixelSize, 0);
                    // A line is about 1.2 of the size it is drawn at.
                    EXPECT_LT(drawn.Rect.h, 1.8f * drawn.PixelSize) << name << " \"" << label->Text.Get() << "\" takes more than one line";
                    const float floor = 9.0f * std::min(shape.Width / 450.0f, shape.Height / 900.0f);
                    EXPECT_GE(drawn.PixelSize, floor - 0.5f) << name << " \"" << label->Text.Get() << "\" below the readable floor";
                }
                EXPECT_EQ(found, 2);
                AdDisplay::Instance().SetBanner(&strip, &strip, "AdMob", false);
            }
}

}  // namespace
}  // namespace velmora::testing
