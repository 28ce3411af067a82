// What the screen shows: widgets at their UI positions scaled to the screen, in depth and
// scene order, hidden with their objects, panels and fills, 9-sliced faces keeping their
// corners, texts in their boxes and colours, and a redraw only when something changed.
// Drawn with SDL's software renderer into a surface, with sprites made by the test.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/widgets/Label.hpp"
#include "platform/widgets/Panel.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/sdl/SdlPicture.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/widgets/UIRoot.hpp"
#include "tests/TempFolder.hpp"

namespace velmora::test {
namespace {

// 30x30 pixels: blue corners, green edges, a white middle; the border is 10 on each side.
void WriteFrameSprite(const std::filesystem::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool midX = x >= 10 && x < 20, midY = y >= 10 && y < 20;
            const Uint32 c = midX && midY   ? SDL_MapRGBA(s->format, 255, 255, 255, 255)
                             : midX || midY ? SDL_MapRGBA(s->format, 0, 255, 0, 255)
                                            : SDL_MapRGBA(s->format, 0, 0, 255, 255);
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = c;
        }
    std::string error;
    EXPECT_TRUE(SdlPicture::SavePng(s, file, error)) << error;
    SDL_FreeSurface(s);
}

void WriteWhiteSprite(const std::filesystem::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    std::string error;
    EXPECT_TRUE(SdlPicture::SavePng(s, file, error)) << error;
    SDL_FreeSurface(s);
}

class SdlRendererTest : public ::testing::Test {
protected:
    static constexpr int Size = 100;
    // The screen's 100 pixels are 200 UI units: two units a pixel.
    static constexpr int DesignHeight = 200;

    void SetUp() override {
        folderOwner.emplace("velmora-renderer");
        folder = folderOwner->Path();
        WriteWhiteSprite(folder / "White.png");
        WriteFrameSprite(folder / "Frame.png");
        std::ofstream(folder / "sprites.json") << R"({"sprites": {
            "White": {"file": "White.png", "width": 8, "height": 8},
            "Column": {"file": "White.png", "width": 8, "height": 8, "fill": "vertical"},
            "Frame": {"file": "Frame.png", "width": 30, "height": 30, "border": [10, 10, 10, 10]}}})";
        surface = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_ARGB8888);
        software = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(software, nullptr) << SDL_GetError();
        renderer = std::make_unique<SdlRenderer>(software, folder);
        scene.SetScreenSize(Size, Size);
        root = &scene.CreateObject("UI Root");
        root->AddComponent<UIRoot>().DesignHeight = DesignHeight;
    }
    void TearDown() override {
        folderOwner.reset();
        renderer.reset();
        if (software) SDL_DestroyRenderer(software);
        SDL_FreeSurface(surface);
    }

    Sprite& AddSprite(const std::string& name, const std::string& sprite, Vector3 at, float w, float h,
                      Color tint = {}, SceneObject* parent = nullptr) {
        SceneObject& o = scene.CreateObject(name, parent ? parent : root);
        o.LocalPosition = at;
        auto& s = o.AddComponent<Sprite>();
        s.SpriteName = sprite;
        s.Width = w;
        s.Height = h;
        s.Tint = tint;
        return s;
    }
    void Render() {
        renderer->Collect(scene);
        renderer->Draw();
        SDL_RenderFlush(software);
    }
    SDL_Color Pixel(int x, int y) const {
        const Uint32 p = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
        SDL_Color c{};
        SDL_GetRGBA(p, surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    static std::string Name(SDL_Color c) {
        if (c.r == SdlRenderer::Background.r && c.g == SdlRenderer::Background.g && c.b == SdlRenderer::Background.b)
            return "background";
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    std::string At(int x, int y) const { return Name(Pixel(x, y)); }

    std::optional<velmora::testing::UniqueTempFolder> folderOwner;
    std::filesystem::path folder;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* software = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    Scene scene;
    SceneObject* root = nullptr;
};

const Color Red{1, 0, 0, 1};
const Color Green{0, 1, 0, 1};

TEST_F(SdlRendererTest, WidgetsSitAtTheirUiPositionScaledToTheScreen) {
    // 40 units at (20, 20): 20 pixels centred 10 right of and 10 above the middle.
    AddSprite("Box", "White", {20, 20, 0}, 40, 40);
    // A half-scale parent halves its child and its child's offset.
    SceneObject& parent = scene.CreateObject("Half", root);
    parent.LocalPosition = {-60, -40, 0};
    parent.LocalScale = {0.5f, 0.5f, 1};
    AddSprite("Small", "White", {40, 0, 0}, 40, 40, Red, &parent);
    Render();
    EXPECT_EQ(At(60, 40), "255,255,255");
    EXPECT_EQ(At(51, 31), "255,255,255");
    EXPECT_EQ(At(48, 40), "background");
    EXPECT_EQ(At(60, 52), "background");
    // The child: world (-40, -40), 20 units = 10 pixels around (30, 70).
    EXPECT_EQ(At(30, 70), "255,0,0");
    EXPECT_EQ(At(34, 74), "255,0,0");
    EXPECT_EQ(At(37, 70), "background");
}

TEST_F(SdlRendererTest, LaterSiblingsChildrenAndHigherDepthsDrawOnTop) {
    Sprite& under = AddSprite("Under", "White", {0, 0, 0}, 100, 100, Red);
    AddSprite("Over", "White", {0, 0, 0}, 40, 40, Green);
    AddSprite("Child", "White", {0, 0, 0}, 20, 20, {0, 0, 1, 1}, &under.Object());
    Render();
    // The child comes after its parent but before the parent's later sibling.
    EXPECT_EQ(At(50, 50), "0,255,0");
    EXPECT_EQ(At(30, 50), "255,0,0");
    under.Depth = 1;  // now above everything of depth 0, its child too
    Render();
    EXPECT_EQ(At(50, 50), "255,0,0");
}

TEST_F(SdlRendererTest, HiddenObjectsPanelsAndEmptyFillsDrawNothing) {
    struct Case {
        const char* name;
        void (*hide)(Sprite& sprite, SceneObject& parent);
    };
    const Case cases[] = {
        {"inactive object", [](Sprite& s, SceneObject&) { s.Object().SetActive(false); }},
        {"inactive parent", [](Sprite&, SceneObject& p) { p.SetActive(false); }},
        {"disabled widget", [](Sprite& s, SceneObject&) { s.Enabled = false; }},
        {"transparent panel above", [](Sprite&, SceneObject& p) { p.AddComponent<Panel>().Alpha = 0; }},
        {"transparent panel on it", [](Sprite& s, SceneObject&) { s.Object().AddComponent<Panel>().Alpha = 0; }},
        {"empty fill", [](Sprite& s, SceneObject&) { s.FillAmount = 0; }},
        {"transparent tint", [](Sprite& s, SceneObject&) { s.Tint.Set(&Color::a, 0); }},
        {"unknown sprite", [](Sprite& s, SceneObject&) { s.SpriteName = "Nothing"; }},
        {"moved off the screen", [](Sprite& s, SceneObject&) { s.Object().LocalPosition = {800, 0, 0}; }},
    };
    for (const Case& c : cases) {
        SceneObject& parent = scene.CreateObject(std::string("Group ") + c.name, root);
        Sprite& sprite = AddSprite(std::string("Sprite ") + c.name, "White", {0, 0, 0}, 100, 100, {}, &parent);
        c.hide(sprite, parent);
        Render();
        EXPECT_EQ(At(50, 50), "background") << c.name;
        scene.Destroy(parent);
    }
}

TEST_F(SdlRendererTest, PanelAlphasMultiplyIntoEverythingBelow) {
    SceneObject& outer = scene.CreateObject("Outer", root);
    outer.AddComponent<Panel>().Alpha = 0.5f;
    SceneObject& inner = scene.CreateObject("Inner", &outer);
    inner.AddComponent<Panel>().Alpha = 0.5f;
    AddSprite("Quarter", "White", {0, 0, 0}, 100, 100, {}, &inner);
    Render();
    const SDL_Color c = Pixel(50, 50);
    // A quarter of white over the background.
    const auto mix = [](Uint8 bg) { return bg + (255 - bg) / 4; };
    EXPECT_NEAR(c.r, mix(SdlRenderer::Background.r), 3);
    EXPECT_NEAR(c.g, mix(SdlRenderer::Background.g), 3);
    EXPECT_NEAR(c.b, mix(SdlRenderer::Background.b), 3);
}

TEST_F(SdlRendererTest, BarsFillFromTheLeftAndColumnsFromTheBottom) {
    Sprite& bar = AddSprite("Bar", "White", {0, 50, 0}, 200, 40);  // pixels 0..100 x 15..35
    bar.FillAmount = 0.25f;
    Sprite& column = AddSprite("Column", "Column", {0, -50, 0}, 40, 80);  // pixels 40..60 x 55..95
    column.FillAmount = 0.5f;
    Render();
    EXPECT_EQ(At(2, 25), "255,255,255");
    EXPECT_EQ(At(23, 25), "255,255,255");
    EXPECT_EQ(At(27, 25), "background");
    EXPECT_EQ(At(50, 93), "255,255,255");
    EXPECT_EQ(At(50, 77), "255,255,255");
    EXPECT_EQ(At(50, 73), "background");
}

TEST_F(SdlRendererTest, SlicedFacesKeepTheirCornersWhileTheMiddleStretches) {
    // 160 x 80 units = 80 x 40 pixels from (10, 30); the 10-pixel border is 10 units = 5 pixels.
    AddSprite("Face", "Frame", {0, 0, 0}, 160, 80);
    Render();
    EXPECT_EQ(At(12, 32), "0,0,255");    // top left corner
    EXPECT_EQ(At(87, 67), "0,0,255");    // bottom right corner
    EXPECT_EQ(At(17, 32), "0,255,0");    // just past the corner: the top edge
    EXPECT_EQ(At(50, 32), "0,255,0");    // the top edge, stretched
    EXPECT_EQ(At(12, 50), "0,255,0");    // the left edge
    EXPECT_EQ(At(50, 50), "255,255,255");  // the middle
    EXPECT_EQ(At(8, 50), "background");
}

TEST_F(SdlRendererTest, TheListChangesOnlyWhenTheScreenDoes) {
    Sprite& box = AddSprite("Box", "White", {0, 0, 0}, 40, 40);
    EXPECT_TRUE(renderer->Collect(scene));
    renderer->Draw();
    EXPECT_FALSE(renderer->Collect(scene));
    box.Object().LocalPosition.Set(&Vector3::x, 2);
    EXPECT_TRUE(renderer->Collect(scene));
    renderer->Draw();
    box.FillAmount = 0.5f;
    EXPECT_TRUE(renderer->Collect(scene));
    renderer->Draw();
    EXPECT_FALSE(renderer->Collect(scene));
    renderer->Invalidate();  // the window was exposed
    EXPECT_TRUE(renderer->Collect(scene));
}

// A change is told against what was drawn last: it stays told until it is drawn, one undone
// before that is none, and a change of depth alone is one.
TEST_F(SdlRendererTest, AChangeIsToldUntilDrawnAndOneUndoneBeforeThatIsNone) {
    Sprite& back = AddSprite("Back", "White", {0, 0, 0}, 40, 40);
    Sprite& front = AddSprite("Front", "White", {10, 0, 0}, 40, 40, Red);
    Render();
    front.SpriteName = "Frame";
    EXPECT_TRUE(renderer->Collect(scene));
    EXPECT_TRUE(renderer->Collect(scene));  // not drawn yet
    front.SpriteName = "White";
    EXPECT_FALSE(renderer->Collect(scene));  // what the screen shows again
    back.Depth = 1;
    EXPECT_TRUE(renderer->Collect(scene));
    EXPECT_TRUE(renderer->Collect(scene));
    renderer->Draw();
    EXPECT_FALSE(renderer->Collect(scene));
    ASSERT_EQ(renderer->Items().size(), 2u);
    EXPECT_EQ(renderer->Items()[1].Source, static_cast<const Widget*>(&back));  // now on top
}

class LabelDrawing : public SdlRendererTest {
protected:
    void SetUp() override {
        SdlRendererTest::SetUp();
        if (TextRenderer::FindFont().empty()) GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core)";
    }
    Label& AddLabel(const std::string& text, TextAlignment alignment, float width = 180, float height = 60) {
        SceneObject& o = scene.CreateObject("Label " + text, root);
        auto& l = o.AddComponent<Label>();
        l.Text = text;
        l.FontSize = 30;
        l.Width = width;
        l.Height = height;
        l.Alignment = alignment;
        return l;
    }
    // The columns and rows where the picture is not background, as [first, last].
    struct Ink {
        int Left = Size, Right = -1, Top = Size, Bottom = -1;
        std::string Colour;
    };
    Ink FindInk() const {
        Ink ink;
        int strongest = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const SDL_Color c = Pixel(x, y);
                if (Name(c) == "background") continue;
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
                ink.Top = std::min(ink.Top, y);
                ink.Bottom = std::max(ink.Bottom, y);
                if (c.r + c.g + c.b > strongest) {
                    strongest = c.r + c.g + c.b;
                    ink.Colour = Name(c);
                }
            }
        return ink;
    }
};

// A frame whose scene changed nothing drawn is not gathered again; every kind of change that
// shows is seen, and a field written the value it already holds (or one that draws the same) is
// no change at all.
TEST_F(LabelDrawing, EveryChangeThatShowsIsSeenAndARewriteOfTheSameValueIsNone) {
    struct Case {
        const char* name;
        void (*change)(Label& label, Sprite& sprite, SceneObject& group, Scene& scene);
    };
    const Case cases[] = {
        {"text", [](Label& l, Sprite&, SceneObject&, Scene&) { l.Text = "Go"; }},
        {"text through its label interface", [](Label& l, Sprite&, SceneObject&, Scene&) { l.SetText("Went"); }},
        {"font size", [](Label& l, Sprite&, SceneObject&, Scene&) { l.FontSize = 20; }},
        {"alignment", [](Label& l, Sprite&, SceneObject&, Scene&) { l.Alignment = TextAlignment::Left; }},
        {"lines", [](Label& l, Sprite&, SceneObject&, Scene&) { l.MaxLines = 1; }},
        {"label width", [](Label& l, Sprite&, SceneObject&, Scene&) { l.Width += 10; }},
        {"sprite name", [](Label&, Sprite& s, SceneObject&, Scene&) { s.SpriteName = "Frame"; }},
        {"fill", [](Label&, Sprite& s, SceneObject&, Scene&) { s.FillAmount = 0.5f; }},
        {"tint", [](Label&, Sprite& s, SceneObject&, Scene&) { s.Tint.Set(&Color::g, 0.5f); }},
        {"height", [](Label&, Sprite& s, SceneObject&, Scene&) { s.Height = 10; }},
        {"depth", [](Label&, Sprite& s, SceneObject&, Scene&) { s.Depth = 5; }},
        {"disabled", [](Label&, Sprite& s, SceneObject&, Scene&) { s.Enabled = false; }},
        {"panel alpha above", [](Label&, Sprite&, SceneObject& g, Scene&) { g.GetComponent<Panel>()->Alpha = 0.5f; }},
        {"panel column above", [](Label&, Sprite&, SceneObject& g, Scene&) { g.GetComponent<Panel>()->ClipWidth = 40; }},
        {"group moved", [](Label&, Sprite&, SceneObject& g, Scene&) { g.LocalPosition.Set(&Vector3::y, 12); }},
        {"group scaled", [](Label&, Sprite&, SceneObject& g, Scene&) { g.LocalScale = Vector3{0.5f, 0.5f, 1}; }},
        {"object hidden", [](Label&, Sprite& s, SceneObject&, Scene&) { s.Object().SetActive(false); }},
        {"screen resized", [](Label&, Sprite&, SceneObject&, Scene& sc) { sc.SetScreenSize(Size, Size / 2); }},
        {"design height", [](Label&, Sprite&, SceneObject&, Scene& sc) { sc.Find("UI Root")->GetComponent<UIRoot>()->DesignHeight = 300; }},
    };
    for (const Case& c : cases) {
        scene.SetScreenSize(Size, Size);
        root->GetComponent<UIRoot>()->DesignHeight = DesignHeight;
        SceneObject& group = scene.CreateObject(std::string("Group ") + c.name, root);
        group.AddComponent<Panel>();
        Sprite& sprite = AddSprite(std::string("Box ") + c.name, "White", {0, 0, 0}, 40, 40, {}, &group);
        Label& label = AddLabel(c.name, TextAlignment::Center);
        label.Object().SetParent(&group);
        Render();
        // Every field written the value it holds: nothing changed, nothing to gather.
        const uint64_t before = DrawnChanges::Count;
        label.Text = std::string(c.name);
        label.FontSize = 30;
        sprite.SpriteName = "White";
        sprite.Tint = Color{};
        sprite.Object().LocalPosition = Vector3{0, 0, 0};
        group.GetComponent<Panel>()->Alpha = 1;
        sprite.FillAmount = 1.5f;  // past full draws full: kept as written, no change drawn
        EXPECT_EQ(sprite.FillAmount, 1.5f);
        EXPECT_EQ(DrawnChanges::Count, before) << c.name;
        EXPECT_FALSE(renderer->Collect(scene)) << c.name;
        c.change(label, sprite, group, scene);
        EXPECT_TRUE(renderer->Collect(scene)) << c.name;
        renderer->Draw();
        EXPECT_FALSE(renderer->Collect(scene)) << c.name;
        scene.Destroy(group);
        Render();
    }
}

TEST_F(LabelDrawing, TextIsAlignedInItsBoxAndCentredVertically) {
    // The box: 180 x 60 units = 90 x 30 pixels from (5, 35).
    Label& label = AddLabel("Aa", TextAlignment::Left);
    Render();
    Ink left = FindInk();
    EXPECT_GE(left.Left, 5);
    EXPECT_LE(left.Left, 8);
    EXPECT_GE(left.Top, 35);
    EXPECT_LE(left.Bottom, 65);
    EXPECT_NEAR((left.Top + left.Bottom) / 2.0, 50, 4);
    label.Alignment = TextAlignment::Right;
    Render();
    Ink right = FindInk();
    EXPECT_LE(right.Right, 95);
    EXPECT_GE(right.Right, 92);
    label.Alignment = TextAlignment::Center;
    Render();
    Ink centre = FindInk();
    EXPECT_NEAR((centre.Left + centre.Right) / 2.0, 50, 2);
}

TEST_F(LabelDrawing, ColourTagsColourTheirTextTimesTheTint) {
    Label& label = AddLabel("[ff0000]MM[-]", TextAlignment::Center);
    Render();
    EXPECT_EQ(FindInk().Colour, "255,0,0");
    label.Tint = {1, 1, 0, 1};  // tag red times yellow is red, plain text becomes yellow
    label.Text = "MM";
    Render();
    EXPECT_EQ(FindInk().Colour, "255,255,0");
}

TEST_F(LabelDrawing, LongTextsWrapToTheLabelsWidth) {
    Label& label = AddLabel("word word word word word word", TextAlignment::Center, 120, 200);
    Render();
    Ink ink = FindInk();
    // 120 units = 60 pixels from x 20; several lines, none wider than the box.
    EXPECT_GE(ink.Left, 19);
    EXPECT_LE(ink.Right, 80);
    EXPECT_GT(ink.Bottom - ink.Top, 20);
    label.Width = 0;  // no width: one line, spilling out of the screen
    Render();
    EXPECT_LT(FindInk().Bottom - FindInk().Top, 15);
}

TEST_F(LabelDrawing, APartialRedrawLeavesTheSamePictureAsAWholeOne) {
    AddSprite("Back", "Frame", {0, 0, 0}, 200, 200);
    Label& ticking = AddLabel("00:10", TextAlignment::Center, 80, 30);
    ticking.Object().LocalPosition = {-40, 60, 0};
    AddLabel("still", TextAlignment::Left, 100, 30).Object().LocalPosition = {20, -60, 0};
    AddSprite("Over", "White", {-40, 50, 0}, 30, 10, Red);  // on top of a part of the ticking text
    renderer->SetPartialRedraw(true);
    Render();
    ticking.Text = "00:09";
    Render();
    const SDL_Rect part = renderer->LastRedrawn();
    EXPECT_GT(part.w, 0);
    EXPECT_LT(part.w * part.h, Size * Size / 2);  // a part of the screen around the text, not all of it
    const std::vector<Uint32> partial(static_cast<const Uint32*>(surface->pixels),
                                      static_cast<const Uint32*>(surface->pixels) + surface->pitch / 4 * Size);
    SdlRenderer whole(software, folder);
    whole.Collect(scene);
    whole.Draw();
    SDL_RenderFlush(software);
    const std::vector<Uint32> full(static_cast<const Uint32*>(surface->pixels),
                                   static_cast<const Uint32*>(surface->pixels) + surface->pitch / 4 * Size);
    EXPECT_TRUE(partial == full);
    // Something that came or went is drawn whole.
    ticking.Object().SetActive(false);
    Render();
    EXPECT_EQ(renderer->LastRedrawn().w * renderer->LastRedrawn().h, Size * Size);
}

// Line breaking, measured in pixels of a 20-pixel font.
TEST(TextLayout, BreaksAtSpacesCutsLongWordsAndKeepsColours) {
    if (TextRenderer::FindFont().empty()) GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core)";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    {
        TextRenderer texts(software);
        struct Case {
            const char* text;
            int wrap;
            std::vector<std::string> lines;  // empty: a word is cut, where depends on the glyphs
        };
        const Case cases[] = {
            {"one two three", 0, {"one two three"}},
            {"one two three", 90, {"one two", "three"}},
            {"one\ntwo", 0, {"one", "two"}},
            {"one\n\ntwo", 0, {"one", "", "two"}},
            // Too long even at half the size: cut.
            {"abcdefghijklmnopqrstuvwxyz", 60, {}},
            {"Воруй ответственно", 50, {}},
            // No-break spaces hold a sum together: it moves to the next line whole.
            {"robot: 12\u00a0+\u00a034\u00a0=\u00a0?", 130, {"robot:", "12\u00a0+\u00a034\u00a0=\u00a0?"}},
        };
        auto letters = [](std::string_view text) {
            std::string out;
            for (char ch : text)
                if (ch != ' ' && ch != '\n') out += ch;
            return out;
        };
        for (const Case& c : cases) {
            const TextRenderer::Layout& layout = texts.LayOut(c.text, 20, c.wrap);
            std::vector<std::string> lines;
            std::string joined;
            for (const auto& line : layout.Lines) {
                std::string text;
                for (const auto& segment : line.Segments) text += segment.Text;
                lines.push_back(text);
                joined += text;
                if (c.wrap > 0) {
                    EXPECT_LE(line.Width, c.wrap) << c.text;
                }
            }
            if (!c.lines.empty()) {
                EXPECT_EQ(lines, c.lines) << c.text;
            } else {
                EXPECT_GT(lines.size(), 2u) << c.text;
            }
            EXPECT_EQ(letters(joined), letters(c.text)) << c.text;  // nothing lost at the breaks
        }
        // A word a little too long for its line shrinks the text instead of being cut.
        const TextRenderer::Layout& whole = texts.LayOut("Благотворительность", 20, 0);
        ASSERT_EQ(whole.PixelSize, 20);
        const int narrower = whole.Lines[0].Width * 4 / 5;
        const TextRenderer::Layout& shrunk = texts.LayOut("Благотворительность", 20, narrower);
        ASSERT_EQ(shrunk.Lines.size(), 1u);
        EXPECT_LE(shrunk.Lines[0].Width, narrower);
        EXPECT_LT(shrunk.PixelSize, 20);
        EXPECT_GE(shrunk.PixelSize, 14);
        // A word exactly as wide as its line fits it: the size asked for, on one line.
        const TextRenderer::Layout& exact = texts.LayOut("Благотворительность", 20, whole.Lines[0].Width);
        EXPECT_EQ(exact.PixelSize, 20);
        ASSERT_EQ(exact.Lines.size(), 1u);
        EXPECT_EQ(exact.Lines[0].Width, whole.Lines[0].Width);
        // Colours: the tag's segment and the plain one, on one line, in order.
        const TextRenderer::Layout& tagged = texts.LayOut("[ff0000]red[-] plain", 20, 0);
        ASSERT_EQ(tagged.Lines.size(), 1u);
        ASSERT_EQ(tagged.Lines[0].Segments.size(), 2u);
        EXPECT_EQ(tagged.Lines[0].Segments[0].Text, "red");
        EXPECT_EQ(tagged.Lines[0].Segments[0].Color, (Color{1, 0, 0, 1}));
        EXPECT_EQ(tagged.Lines[0].Segments[1].Text, " plain");
        EXPECT_GT(tagged.Lines[0].Segments[1].X, 0);
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

// Fitting a text to its box, in pixels of a 20-pixel font: a box one line high keeps the text on
// one line, smaller; a higher one lets it wrap; a figure (one line at most) shrinks past the
// floor that other texts stop at and wrap from, but never below the readable size: there it
// takes the lines its box holds instead.
TEST(TextLayout, TextsShrinkToTheirBoxesAndWrapOnlyWhereTheBoxAllows) {
    if (TextRenderer::FindFont().empty()) GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core)";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    {
        TextRenderer texts(software);
        const char* figure = "79.228.162.514.264.337.593.543.950.335 rub. (x3)";
        struct Case {
            const char* text;
            int wrap, boxHeight, maxLines;
            size_t lines;  // 0: more than one
            int smallest, largest;  // the pixel size drawn
            int readable = 0;       // the size no text goes below
        };
        const Case cases[] = {
            {"one two three", 90, 0, 0, 2, 20, 20},    // no height: wraps as before
            {"one two three", 90, 60, 0, 2, 20, 20},   // two lines fit the box
            {"one two three", 90, 24, 0, 1, 9, 14},    // one line high: smaller, on one line
            {"one two three", 90, 60, 1, 1, 9, 14},    // a figure: one line whatever the height
            {figure, 130, 200, 1, 1, 4, 7},            // below the floor of 8
            {figure, 100, 200, 0, 0, 8, 8},            // at the floor, broken into lines
            // The readable size: a figure too long for one line there takes more lines...
            {figure, 130, 200, 1, 0, 9, 20, 9},
            // ... at its full size where the box holds them at that size ...
            {"one two three", 90, 60, 1, 2, 20, 20, 16},
            // ... and stays at the readable size where it does not (the box must grow).
            {figure, 130, 24, 1, 0, 9, 9, 9},
            {"one two three", 90, 24, 0, 2, 16, 16, 16},  // no shrinking to one line below it
            {"one", 90, 0, 0, 1, 24, 24, 24},             // asked smaller, drawn at it
        };
        for (const Case& c : cases) {
            const TextRenderer::Layout& layout = texts.LayOut(c.text, 20, c.wrap, c.boxHeight, c.maxLines, c.readable);
            const std::string what = std::string(c.text) + " in " + std::to_string(c.wrap) + "x" + std::to_string(c.boxHeight) +
                                     ", lines " + std::to_string(c.maxLines) + ", readable " + std::to_string(c.readable);
            if (c.lines > 0) {
                EXPECT_EQ(layout.Lines.size(), c.lines) << what;
            } else {
                EXPECT_GT(layout.Lines.size(), 1u) << what;
            }
            EXPECT_GE(layout.PixelSize, c.smallest) << what;
            EXPECT_LE(layout.PixelSize, c.largest) << what;
            for (const auto& line : layout.Lines) EXPECT_LE(line.Width, c.wrap) << what;
            // A text held at the readable size may pass its box: that box must grow.
            if (c.boxHeight > 0 && c.lines > 0 && layout.PixelSize > c.readable) {
                EXPECT_LE(layout.Height, c.boxHeight) << what;
            }
        }
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace velmora::test
