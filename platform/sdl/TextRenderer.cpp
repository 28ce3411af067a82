#include "platform/sdl/TextRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/DebugLog.hpp"

namespace velmora {

namespace {

constexpr int MinPixelSize = 4;
constexpr int MaxPixelSize = 400;

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

size_t NextCharacter(std::string_view s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

std::string Key(std::string_view text, int pixelSize, int wrapWidth = -1, int boxHeight = -1, int maxLines = -1,
                int readable = -1) {
    std::string key = std::to_string(pixelSize) + "/" + std::to_string(wrapWidth) + "/" + std::to_string(boxHeight) + "/" +
                      std::to_string(maxLines) + "/" + std::to_string(readable) + "/";
    key += text;
    return key;
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::string fontPath)
    : _renderer(renderer), _fontPath(fontPath.empty() ? FindFont() : std::move(fontPath)) {
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) {
            DebugLog::Error(std::string("Texts: SDL_ttf does not start (") + TTF_GetError() + "); no text will be drawn");
            _fontPath.clear();
            return;
        }
        _ttfStarted = true;
    }
    if (_fontPath.empty()) DebugLog::Error("Texts: no DejaVu Sans font on this system (fonts-dejavu-core); no text will be drawn");
}

TextRenderer::~TextRenderer() {
    for (auto& [key, t] : _textures) SDL_DestroyTexture(t.Texture);
    if (_font) TTF_CloseFont(_font);
    if (_ttfStarted) TTF_Quit();
}

std::string TextRenderer::FindFont() {
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf"}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return {};
}

TTF_Font* TextRenderer::Font(int pixelSize) {
    if (_fontPath.empty()) return nullptr;
    if (!_font && !_fontFailed) {
        _font = TTF_OpenFont(_fontPath.c_str(), pixelSize);
        _fontSize = pixelSize;
        _fontFailed = _font == nullptr;
        if (_fontFailed) DebugLog::Error("Texts: " + _fontPath + " does not open (" + TTF_GetError() + ")");
    }
    if (!_font) return nullptr;
    if (pixelSize != _fontSize) {
        if (TTF_SetFontSize(_font, pixelSize) != 0) {
            DebugLog::Error("Texts: " + _fontPath + " has no size " + std::to_string(pixelSize) + " (" + TTF_GetError() + ")");
            return nullptr;
        }
        _fontSize = pixelSize;
    }
    return _font;
}

int TextRenderer::Measure(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) return 0;
    return w;
}

const TextRenderer::Layout& TextRenderer::LayOut(std::string_view text, int pixelSize, int wrapWidth, int boxHeight, int maxLines,
                                                 int readable) {
    readable = std::clamp(readable, MinPixelSize, MaxPixelSize);
    pixelSize = std::clamp(std::max(pixelSize, readable), MinPixelSize, MaxPixelSize);
    const std::string key = Key(text, pixelSize, wrapWidth, boxHeight, maxLines, readable);
    auto it = _layouts.find(key);
    if (it == _layouts.end()) {
        const int smallest = std::max(readable, maxLines > 0 ? MinPixelSize : pixelSize * FloorPercent / 100);
        bool fits = false;
        Layout layout = Fit(text, pixelSize, smallest, wrapWidth, boxHeight, maxLines, fits);
        // A figure that would have to go below the readable size reads better on a second line.
        if (!fits && maxLines > 0) layout = Fit(text, pixelSize, readable, wrapWidth, boxHeight, 0, fits);
        it = _layouts.emplace(key, CachedLayout{std::move(layout), _draw}).first;
    }
    it->second.Used = _draw;
    return it->second.Value;
}

TextRenderer::Layout TextRenderer::Fit(std::string_view text, int size, int smallest, int wrapWidth, int boxHeight, int maxLines,
                                       bool& fits) {
    Layout layout;
    fits = false;
    for (TTF_Font* font = Font(size); font; font = Font(size)) {
        layout = Build(text, font, wrapWidth);
        layout.PixelSize = size;
        // A long word in a narrow label ("Благотворительность") reads better smaller than cut,
        // and a figure in a one-line box better smaller than broken.
        const bool wordFits = wrapWidth <= 0 || layout.WidestWord <= wrapWidth;
        const bool linesFit = (boxHeight <= 0 || layout.Lines.size() <= 1 || layout.Height <= boxHeight) &&
                              (maxLines <= 0 || layout.Lines.size() <= static_cast<size_t>(maxLines));
        fits = wordFits && linesFit;
        if (fits || size <= smallest) break;
        int next = size - 1;
        if (!wordFits) next = std::min(next, size * wrapWidth / layout.WidestWord);
        else if (boxHeight > 0 && layout.Height > boxHeight)
            next = std::min(next, static_cast<int>(std::lround(static_cast<double>(size) *
                                                                std::sqrt(static_cast<double>(boxHeight) / layout.Height))));
        size = std::max(smallest, next);
    }
    return layout;
}

TextRenderer::Layout TextRenderer::Build(std::string_view text, TTF_Font* font, int wrapWidth) {
    struct Piece {
        std::string Text;
        velmora::Color Color;
    };
    std::vector<std::vector<Piece>> lines(1);
    int lineWidth = 0;
    std::vector<Piece> spaces;  // waiting to go before the next word of the same line
    int spacesWidth = 0;
    std::vector<Piece> word;  // a word may span colour tags
    int widest = 0;
    auto newLine = [&] {
        lines.emplace_back();
        lineWidth = 0;
        spaces.clear();
        spacesWidth = 0;
    };
    auto placeWord = [&] {
        if (word.empty()) return;
        int width = 0;
        for (const Piece& p : word) width += Measure(font, p.Text);
        widest = std::max(widest, width);
        if (wrapWidth > 0 && !lines.back().empty() && lineWidth + spacesWidth + width > wrapWidth) {
            newLine();
        } else {
            for (Piece& p : spaces) lines.back().push_back(std::move(p));
            lineWidth += spacesWidth;
            spaces.clear();
            spacesWidth = 0;
        }
        for (Piece& p : word) {
            const int w = Measure(font, p.Text);
            if (wrapWidth <= 0 || lineWidth + w <= wrapWidth) {
                lines.back().push_back(std::move(p));
                lineWidth += w;
                continue;
            }
            // Too long for any line: cut between characters, at least one character a line.
            for (size_t i = 0; i < p.Text.size();) {
                size_t end = NextCharacter(p.Text, i);
                while (end < p.Text.size() &&
                       lineWidth + Measure(font, std::string_view(p.Text).substr(i, NextCharacter(p.Text, end) - i)) <= wrapWidth)
                    end = NextCharacter(p.Text, end);
                const std::string chunk = p.Text.substr(i, end - i);
                const int cw = Measure(font, chunk);
                if (!lines.back().empty() && lineWidth + cw > wrapWidth) {
                    newLine();
                    continue;
                }
                lines.back().push_back({chunk, p.Color});
                lineWidth += cw;
                i = end;
                if (i < p.Text.size()) newLine();
            }
        }
        word.clear();
    };
    for (const Label::Run& run : Label::ParseRuns(text, velmora::Color{})) {
        const std::string& s = run.Text;
        for (size_t i = 0; i < s.size();) {
            if (s[i] == '\n') {
                placeWord();
                newLine();
                ++i;
            } else if (s[i] == ' ') {
                placeWord();
                size_t end = s.find_first_not_of(' ', i);
                if (end == std::string::npos) end = s.size();
                spaces.push_back({s.substr(i, end - i), run.Color});
                spacesWidth += Measure(font, spaces.back().Text);
                i = end;
            } else {
                size_t end = s.find_first_of(" \n", i);
                if (end == std::string::npos) end = s.size();
                word.push_back({s.substr(i, end - i), run.Color});
                i = end;
            }
        }
    }
    placeWord();

    Layout layout;
    layout.WidestWord = widest;
    layout.LineSkip = TTF_FontLineSkip(font);
    for (auto& pieces : lines) {
        Line line;
        for (Piece& p : pieces) {
            if (!line.Segments.empty() && line.Segments.back().Color == p.Color) line.Segments.back().Text += p.Text;
            else line.Segments.push_back({std::move(p.Text), p.Color, 0});
        }
        for (Segment& s : line.Segments) {
            s.X = line.Width;
            line.Width += Measure(font, s.Text);
        }
        layout.Lines.push_back(std::move(line));
    }
    layout.Height = static_cast<int>(layout.Lines.size() - 1) * layout.LineSkip + TTF_FontHeight(font);
    return layout;
}

const TextRenderer::CachedTexture* TextRenderer::Texture(std::string_view text, int pixelSize) {
    const std::string key = Key(text, pixelSize);
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        TTF_Font* font = Font(pixelSize);
        if (!font) return nullptr;
        CachedTexture entry;
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, std::string(text).c_str(), SDL_Color{255, 255, 255, 255})) {
            entry.Texture = SDL_CreateTextureFromSurface(_renderer, surface);
            entry.Width = surface->w;
            entry.Height = surface->h;
            SDL_FreeSurface(surface);
        }
        if (!entry.Texture) {
            DebugLog::Warning("Texts: \"" + std::string(text) + "\" cannot be drawn (" + SDL_GetError() + ")");
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.Texture, SDL_BLENDMODE_BLEND);
        it = _textures.emplace(key, entry).first;
    }
    it->second.Used = _draw;
    return &it->second;
}

TextRenderer::Drawn TextRenderer::Draw(std::string_view text, int pixelSize, int wrapWidth, int boxHeight, int maxLines,
                                       int readable, TextAlignment alignment, SDL_FRect box, float scaleX, float scaleY,
                                       velmora::Color base) {
    Drawn result;
    SDL_Rect& drawn = result.Rect;
    if (text.empty() || !HasFont() || base.a <= 0) return result;
    const Layout& layout = LayOut(text, pixelSize, wrapWidth, boxHeight, maxLines, readable);
    result.PixelSize = static_cast<float>(layout.PixelSize) * scaleY;
    float y = box.y + (box.h - static_cast<float>(layout.Height) * scaleY) * 0.5f;
    for (const Line& line : layout.Lines) {
        const float width = static_cast<float>(line.Width) * scaleX;
        float x = box.x;
        if (alignment == TextAlignment::Center) x += (box.w - width) * 0.5f;
        else if (alignment == TextAlignment::Right) x += box.w - width;
        for (const Segment& segment : line.Segments) {
            if (segment.Text.find_first_not_of(' ') == std::string::npos) continue;
            const CachedTexture* t = Texture(segment.Text, layout.PixelSize);
            if (!t) continue;
            const velmora::Color c = segment.Color * base;
            SDL_SetTextureColorMod(t->Texture, Channel(c.r), Channel(c.g), Channel(c.b));
            SDL_SetTextureAlphaMod(t->Texture, Channel(c.a));
            // Whole pixels: text drawn between pixels blurs in the stretch.
            const SDL_Rect dest{static_cast<int>(std::lround(x + static_cast<float>(segment.X) * scaleX)),
                                static_cast<int>(std::lround(y)),
                                static_cast<int>(std::lround(static_cast<float>(t->Width) * scaleX)),
                                static_cast<int>(std::lround(static_cast<float>(t->Height) * scaleY))};
            SDL_RenderCopy(_renderer, t->Texture, nullptr, &dest);
            if (drawn.w <= 0 || drawn.h <= 0) drawn = dest;
            else SDL_UnionRect(&drawn, &dest, &drawn);
        }
        y += static_cast<float>(layout.LineSkip) * scaleY;
    }
    return result;
}

void TextRenderer::EndFrame() {
    ++_draw;
    const int64_t oldest = _draw - KeepDraws;
    std::erase_if(_textures, [&](auto& item) {
        if (item.second.Used >= oldest) return false;
        SDL_DestroyTexture(item.second.Texture);
        return true;
    });
    std::erase_if(_layouts, [&](const auto& item) { return item.second.Used < oldest; });
}

}  // namespace velmora
