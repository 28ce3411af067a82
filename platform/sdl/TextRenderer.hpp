#pragma once
// Draws label texts with SDL_ttf: inline colour tags, wrapping at a width, alignment. Rendered
// texts are kept as white textures by text and pixel size and tinted when drawn, so a fading
// or recoloured label reuses its texture; textures, layouts and fonts not used for a while
// are dropped (EndFrame).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.hpp"
#include "platform/widgets/Label.hpp"

namespace velmora {

class TextRenderer {
public:
    // How many draws a cached texture or layout survives unused.
    static constexpr int64_t KeepDraws = 30;

    struct Segment {
        std::string Text;
        velmora::Color Color;  // the tag colour (white outside tags)
        int X = 0;             // from the start of the line, in raster pixels
    };
    struct Line {
        std::vector<Segment> Segments;
        int Width = 0;
    };
    struct Layout {
        std::vector<Line> Lines;
        int PixelSize = 0;  // the size drawn, smaller than asked when a word had to fit
        int LineSkip = 0;
        int Height = 0;       // of the whole block, in raster pixels
        int WidestWord = 0;
    };

    // `fontPath` "" finds the system's DejaVu Sans. Without a font, texts are not drawn (logged).
    TextRenderer(SDL_Renderer* renderer, std::string fontPath = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // DejaVu Sans from the usual system folders (Debian's fonts-dejavu-core first), or "".
    static std::string FindFont();
    // The renderer the textures are made for, when this was made before it: set before the
    // first Draw.
    void SetRenderer(SDL_Renderer* renderer) { _renderer = renderer; }
    bool HasFont() const { return !_fontPath.empty(); }

    // The text broken into lines no wider than `wrapWidth` raster pixels (0: only at "\n"). A
    // text that does not fit its box shrinks until it does, down to FloorPercent of the size
    // asked: a word wider than the line, or (with `boxHeight` > 0) more lines than the box
    // holds; a box one line high thus keeps its text on one line, and a smaller size may make
    // room for a second line where the box is that high. Past the floor the text wraps at the
    // floor size and a word too long for any line is cut between characters. `maxLines` > 0
    // allows no more lines than that: such a text shrinks on past that floor rather than wrap.
    // `readable` is the size no text goes below (a text asked smaller is drawn at it): a
    // figure that does not fit its lines even there takes as many as its box holds instead.
    const Layout& LayOut(std::string_view text, int pixelSize, int wrapWidth, int boxHeight = 0, int maxLines = 0,
                         int readable = 0);
    static constexpr int FloorPercent = 40;

    // Draws `text` laid out at `pixelSize` and `wrapWidth`, the block centred vertically in
    // `box` (screen pixels) and aligned in it, raster pixels scaled by `scaleX`/`scaleY`,
    // each segment's colour multiplied by `base`.
    // `boxHeight` (raster pixels, 0: any) is the height the text is fitted to, `readable` the
    // smallest size it may take (LayOut). Returns where the text was drawn, in screen pixels
    // (empty when nothing was), and at what size.
    struct Drawn {
        SDL_Rect Rect{0, 0, 0, 0};
        float PixelSize = 0;  // the font's size on the screen: the laid-out size times scaleY
    };
    Drawn Draw(std::string_view text, int pixelSize, int wrapWidth, int boxHeight, int maxLines, int readable,
               TextAlignment alignment, SDL_FRect box, float scaleX, float scaleY, velmora::Color base);

    // Ends one draw of the screen: forgets what was not used for KeepDraws draws.
    void EndFrame();
    size_t CachedTextures() const { return _textures.size(); }

private:
    struct CachedTexture {
        SDL_Texture* Texture = nullptr;
        int Width = 0;
        int Height = 0;
        int64_t Used = 0;
    };
    struct CachedLayout {
        Layout Value;
        int64_t Used = 0;
    };
    TTF_Font* Font(int pixelSize);
    int Measure(TTF_Font* font, std::string_view text);
    const CachedTexture* Texture(std::string_view text, int pixelSize);
    Layout Build(std::string_view text, TTF_Font* font, int wrapWidth);
    // The first size from `size` down to `smallest` at which the text fits (`fits`), or the
    // layout at `smallest`.
    Layout Fit(std::string_view text, int size, int smallest, int wrapWidth, int boxHeight, int maxLines, bool& fits);

    SDL_Renderer* _renderer;
    std::string _fontPath;
    int64_t _draw = 0;
    bool _ttfStarted = false;
    // One open face for every size, set to the size asked for: each open face would hold its
    // own copy of the font's tables and shaping data.
    TTF_Font* _font = nullptr;
    int _fontSize = 0;
    bool _fontFailed = false;
    std::map<std::string, CachedTexture, std::less<>> _textures;
    std::map<std::string, CachedLayout, std::less<>> _layouts;
};

}  // namespace velmora
