#pragma once
// Draws what the scene holds with an SDL renderer (a window's or a software one on a surface):
// every enabled Sprite, Label and Texture of an active object, with its final colour (tint
// times the Panel alphas on its object and above it), lower Depth first and, at equal depth, in scene order
// (parents before children, later siblings on top). Positions are the scene's UI units: the
// screen's height is the UI root's design height, the origin at the centre, y up.
//
// A Panel with a ClipWidth clips what lies under it to its column: what lies wholly outside is
// not drawn, what crosses the edge is cut there.
//
// Collect builds the list of what to draw and says whether it differs from the list drawn
// last, so a window redraws only when something changed.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/Color.hpp"
#include "platform/widgets/Label.hpp"
#include "platform/sdl/SpriteSheet.hpp"
#include "platform/sdl/TextRenderer.hpp"
#include "platform/Vector3.hpp"

namespace velmora {

class Component;
class Scene;
class SceneObject;
class Texture;
class Widget;

class SdlRenderer {
public:
    // Sprites from `spritesFolder` (with its sprites.json); texts in `fontPath` ("" finds DejaVu Sans).
    // `renderer` may be nullptr until SetTarget.
    SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& spritesFolder, std::string fontPath = {});
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // What the screen of `scene` shows now; true when that differs from what was last drawn.
    bool Collect(const Scene& scene);
    // For a window that is not there yet (made with no SDL renderer, see SetTarget): collects
    // what `scene` shows now and starts decoding its sprites' files on a thread, topmost
    // first, so that the first Draw finds them ready.
    void DecodeAhead(const Scene& scene);
    // The SDL renderer to draw with, when this was made without one: set before the first Draw.
    void SetTarget(SDL_Renderer* renderer) {
        _renderer = renderer;
        _sprites.SetRenderer(renderer);
        _texts.SetRenderer(renderer);
    }
    // Clears the target and draws what Collect gathered (it does not present); what an opaque
    // picture over the whole target hides is not drawn.
    void Draw();
    // The next Collect reports a change (the window was exposed or resized).
    void Invalidate() {
        _drawn.clear();
        _matchesDrawn = false;
        _forced = true;
    }
    // For a target that keeps its pixels between presents (SDL's software renderer of a
    // window): a Draw that follows one of the same things redraws only the part of the screen
    // where something changed (a timer ticking), the rest left as it is.
    void SetPartialRedraw(bool partial) { _partial = partial; }
    // The part the last Draw redrew (the whole target after a full draw).
    SDL_Rect LastRedrawn() const { return _redrawn; }

    // One thing to draw, in screen pixels (top left origin, y down).
    struct Item {
        enum class Kind { Sprite, Label, Texture } What = Kind::Sprite;
        const Widget* Source = nullptr;
        float X = 0, Y = 0, W = 0, H = 0;  // the widget's box
        float ScaleX = 1, ScaleY = 1;      // pixels per unscaled pixel (sprite borders, text)
        bool FlipX = false, FlipY = false;
        velmora::Color Color;
        float Fill = 1;
        std::string Text;  // the sprite name or the label text
        int FontPixels = 0;
        int WrapPixels = 0;
        int BoxPixels = 0;  // the label's height in raster pixels: the text is fitted to it
        int MaxLines = 0;
        int ReadablePixels = 0;  // the smallest size its text may take (Label::ReadableSize), raster pixels
        int ClipLeft = 0, ClipRight = 0;  // a column the item is cut to (screen pixels), when ClipRight > ClipLeft
        TextAlignment Alignment = TextAlignment::Center;
        const void* Pixels = nullptr;  // a Texture's pixel buffer
        int PixelWidth = 0, PixelHeight = 0;
        friend bool operator==(const Item&, const Item&) = default;
    };
    const std::vector<Item>& Items() const { return _items; }
    // Where the last Draw put each label's text (screen pixels, before any clip), and the
    // font's size there in screen pixels.
    struct DrawnText {
        const Widget* Source = nullptr;
        SDL_Rect Rect{};
        float PixelSize = 0;
    };
    const std::vector<DrawnText>& DrawnTexts() const { return _drawnTexts; }
    // The colour the screen is cleared with, where nothing is drawn.
    static constexpr SDL_Color Background{22, 26, 34, 255};

private:
    struct View {
        const Scene& Screen;
        float UnitsPerPixel;
        float HalfWidth;
        float HalfHeight;
    };
    enum class Kind { Other, Panel, Sprite, Label, Texture };
    Kind KindOf(const Component& component);
    // The objects Collect walks, depth-first in scene order, made again when the scene's tree
    // version changes: only active objects with something drawn on them or below them, each
    // with its Panels and its drawn components, so that a frame touches nothing else.
    struct Node {
        const SceneObject* Object;
        uint32_t Parent;  // its parent's node, NoParent for a root
        uint32_t End;     // one past the last node below it
        uint32_t FirstPart;
        uint16_t Panels, Widgets;  // _parts[FirstPart...]: its Panels, then its drawn components
    };
    static constexpr uint32_t NoParent = UINT32_MAX;
    struct Part {
        const Component* What;
        Kind Is;
    };
    // What a node passes down: world position and scale, the product of the Panel alphas and
    // the column it is cut to.
    struct Carried {
        Vector3 Position, Scale;
        float Alpha;
        int ClipLeft, ClipRight;
    };
    void MakeNodes(const Scene& scene);
    void AddNode(const SceneObject& object, uint32_t parent);
    void Gather(const Widget& widget, Kind kind, const Carried& at, const View& view);
    void DrawTexture(const Item& item);
    size_t FirstVisible();

    SDL_Renderer* _renderer;
    SpriteSheet _sprites;
    TextRenderer _texts;
    std::vector<Item> _items;
    std::vector<Item> _gathered;  // _items in scene order, before the sort by depth
    std::vector<int> _depths;     // the Depth of each gathered item's widget
    size_t _count = 0;            // the items Collect has gathered so far
    bool _sameAsLast = true;      // every item gathered so far is the one the last Collect gathered there
    bool _inOrder = true;      // the items kept so far are in depth order
    int _lastDepth = 0;
    bool _matchesDrawn = false;  // the items equal what the last Draw drew
    std::vector<Item> _drawn;
    std::vector<DrawnText> _drawnTexts;
    bool _forced = true;
    bool _partial = false;
    SDL_Rect _redrawn{};
    std::unordered_map<const Widget*, TextRenderer::Drawn> _textRects;  // where each label's text was last drawn
    bool ChangedPart(SDL_Rect& part) const;
    SDL_Rect Reach(const Item& item) const;
    struct Uploaded {
        SDL_Texture* Texture = nullptr;
        const void* Pixels = nullptr;
        int Width = 0, Height = 0;
        bool Seen = false;
    };
    std::map<const velmora::Texture*, Uploaded> _uploads;
    std::unordered_map<const std::type_info*, Kind> _kinds;
    std::vector<Node> _nodes;
    std::vector<Part> _parts;
    std::vector<Carried> _carried;
    uint64_t _nodesVersion = 0;
    // What the last Collect gathered from: the count of watched changes, the tree, the screen.
    struct Seen {
        uint64_t Changes = 0, Tree = 0;
        int Width = -1, Height = -1;
        float UnitsPerPixel = 0;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    Seen _seen;
};

}  // namespace velmora
