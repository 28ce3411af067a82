#include "platform/sdl/SpriteSheet.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <nlohmann/json.hpp>

#include "platform/Color.hpp"
#include "platform/DebugLog.hpp"
#include "platform/sdl/SdlPicture.hpp"

namespace velmora {

namespace {

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// Splits [from, to) at the two borders; when the borders do not fit, they shrink alike.
std::array<int, 4> Cuts(int from, int to, float first, float second) {
    const float span = static_cast<float>(to - from);
    if (first + second > span && first + second > 0) {
        const float k = span / (first + second);
        first *= k;
        second *= k;
    }
    const int a = from + static_cast<int>(std::lround(first));
    const int b = std::max(a, to - static_cast<int>(std::lround(second)));
    return {from, a, b, to};
}

// A number of pixels from the index, or the index is damaged: a number past int's range
// would not convert at all.
int Pixels(const nlohmann::json& value, const char* what) {
    const double pixels = value.is_number() ? value.get<double>() : 0;
    if (!value.is_number() || !(pixels >= -65536 && pixels <= 65536))
        throw std::invalid_argument(std::string(what) + " is not a number of pixels within 65536: " + value.dump());
    return value.get<int>();
}

}  // namespace

SpriteSheet::SpriteSheet(SDL_Renderer* renderer, std::filesystem::path folder)
    : _renderer(renderer), _folder(std::move(folder)) {
    const std::filesystem::path index = _folder / "sprites.json";
    std::ifstream in(index);
    if (!in) {
        DebugLog::Error("Sprites: cannot read " + index.string() + "; no sprite will be drawn");
        return;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(in);
        for (const auto& [name, item] : json.at("sprites").items()) {
            Entry e;
            e.File = item.at("file").get<std::string>();
            if (item.contains("width")) e.Width = Pixels(item.at("width"), "width");
            if (item.contains("height")) e.Height = Pixels(item.at("height"), "height");
            if (item.contains("border")) {
                const auto& b = item.at("border");
                for (size_t i = 0; i < 4 && i < b.size(); ++i) e.Border[i] = std::max(0, Pixels(b.at(i), "border"));
            }
            if (item.value("fill", std::string("horizontal")) == "vertical") e.Fill = FillDirection::Vertical;
            _entries.emplace(name, std::move(e));
        }
    } catch (const std::exception& ex) {
        DebugLog::Error("Sprites: " + index.string() + " is damaged (" + ex.what() + "); no sprite will be drawn");
        _entries.clear();
    }
}

SpriteSheet::~SpriteSheet() {
    for (auto& [name, e] : _entries)
        if (e.Texture) SDL_DestroyTexture(e.Texture);
}

const SpriteSheet::Entry* SpriteSheet::Find(std::string_view name) {
    auto it = _entries.find(name);
    if (it == _entries.end()) {
        if (!name.empty() && _unknownLogged.emplace(std::string(name), true).second)
            DebugLog::Warning("Sprites: no sprite named \"" + std::string(name) + "\"");
        return nullptr;
    }
    Entry& e = it->second;
    if (e.Failed) return nullptr;
    if (!e.Texture) {
        const std::string path = (_folder / e.File).string();
        std::string error;
        if (auto ahead = _ahead.find(name); ahead != _ahead.end()) {
            Decoded decoded = ahead->second.get();
            _ahead.erase(ahead);
            error = std::move(decoded.Error);
            if (decoded.Pixels) e.Texture = SdlPicture::MakeTexture(_renderer, *decoded.Pixels, error);
        } else {
            e.Texture = SdlPicture::LoadTexture(_renderer, path, error);
        }
        if (!e.Texture) {
            e.Failed = true;
            DebugLog::Error("Sprites: " + path + " does not load (" + error + ")");
            return nullptr;
        }
        SDL_SetTextureBlendMode(e.Texture, SDL_BLENDMODE_BLEND);
        int w = 0, h = 0;
        Uint32 format = 0;
        SDL_QueryTexture(e.Texture, &format, nullptr, &w, &h);
        e.Opaque = !SDL_ISPIXELFORMAT_ALPHA(format);
        // The file is the truth for the source rectangles; the index only says what it expects.
        if (e.Width != w || e.Height != h) {
            if (e.Width != 0 || e.Height != 0)
                DebugLog::Warning("Sprites: " + path + " is " + std::to_string(w) + "x" + std::to_string(h) +
                                  ", not the size its index gives");
            e.Width = w;
            e.Height = h;
        }
    }
    return &e;
}

void SpriteSheet::DecodeAhead(const std::vector<std::string>& names) {
    std::vector<std::packaged_task<Decoded()>> tasks;
    std::vector<std::string> asked;
    for (const std::string& name : names) {
        const auto it = _entries.find(name);
        if (it == _entries.end() || it->second.Texture || it->second.Failed || _ahead.contains(name)) continue;
        tasks.emplace_back([file = _folder / it->second.File] {
            Decoded decoded;
            decoded.Pixels = SdlPicture::ReadPng(file, decoded.Error);
            return decoded;
        });
        _ahead.emplace(name, tasks.back().get_future());
        asked.push_back(name);
    }
    if (tasks.empty()) return;
    try {
        _decoder = std::jthread([tasks = std::move(tasks)]() mutable {
            for (auto& task : tasks) task();
        });
    } catch (const std::system_error&) {  // no thread to be had: each is read at its Find
        for (const std::string& name : asked) _ahead.erase(name);
    }
}

void SpriteSheet::Draw(const Entry& sprite, SDL_Rect dest, float borderScaleX, float borderScaleY, Color tint,
                       float fill, bool flipX, bool flipY) {
    if (!sprite.Texture || dest.w <= 0 || dest.h <= 0 || fill <= 0) return;
    const Uint8 alpha = Channel(tint.a);
    if (alpha == 0) return;
    SDL_SetTextureColorMod(sprite.Texture, Channel(tint.r), Channel(tint.g), Channel(tint.b));
    SDL_SetTextureAlphaMod(sprite.Texture, alpha);
    // A picture without alpha drawn whole is copied, not blended: the same pixels, and SDL's
    // software renderer then scales it straight into the target instead of through a copy.
    SDL_SetTextureBlendMode(sprite.Texture, sprite.Opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // What the drawing is limited to already (a column of the screen), kept through the fill.
    SDL_Rect outer{};
    const bool outerClip = SDL_RenderIsClipEnabled(_renderer) == SDL_TRUE;
    if (outerClip) SDL_RenderGetClipRect(_renderer, &outer);
    const bool clipped = fill < 1;
    if (clipped) {
        // The whole face is laid out and only the filled part shows, so a sliced bar keeps its
        // rounded start and the picture does not squeeze as it fills.
        SDL_Rect clip = dest;
        if (sprite.Fill == FillDirection::Horizontal) {
            clip.w = static_cast<int>(std::lround(static_cast<float>(dest.w) * fill));
        } else {
            clip.h = static_cast<int>(std::lround(static_cast<float>(dest.h) * fill));
            clip.y = dest.y + dest.h - clip.h;
        }
        if (outerClip && !SDL_IntersectRect(&clip, &outer, &clip)) return;
        if (clip.w <= 0 || clip.h <= 0) return;
        SDL_RenderSetClipRect(_renderer, &clip);
    }
    if (sprite.Sliced()) {
        DrawSliced(sprite, dest, borderScaleX, borderScaleY);
    } else if (!flipX && !flipY) {
        DrawVisible(sprite, dest);
    } else {
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(_renderer, sprite.Texture, nullptr, &dest, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    if (clipped) SDL_RenderSetClipRect(_renderer, outerClip ? &outer : nullptr);
}

// Only the part of the picture that lands on the target: a software renderer scales the whole
// destination through a buffer of its size, and a background wider than the screen would cost
// tens of megabytes for pixels nobody sees.
void SpriteSheet::DrawVisible(const Entry& sprite, SDL_Rect dest) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0) width = height = 0;
    const SDL_Rect target{0, 0, width, height};
    SDL_Rect shown;
    if (width <= 0 || height <= 0 || !SDL_IntersectRect(&dest, &target, &shown)) {
        if (width <= 0 || height <= 0) SDL_RenderCopy(_renderer, sprite.Texture, nullptr, &dest);
        return;
    }
    if (shown.w == dest.w && shown.h == dest.h) {
        SDL_RenderCopy(_renderer, sprite.Texture, nullptr, &dest);
        return;
    }
    const double kx = static_cast<double>(sprite.Width) / dest.w, ky = static_cast<double>(sprite.Height) / dest.h;
    const int x0 = static_cast<int>(std::floor((shown.x - dest.x) * kx)), y0 = static_cast<int>(std::floor((shown.y - dest.y) * ky));
    const int x1 = static_cast<int>(std::ceil((shown.x + shown.w - dest.x) * kx)), y1 = static_cast<int>(std::ceil((shown.y + shown.h - dest.y) * ky));
    const SDL_Rect from{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    // The source cut to whole pixels: the destination grows by what they add, so the scale stays.
    const SDL_FRect to{static_cast<float>(dest.x + x0 / kx), static_cast<float>(dest.y + y0 / ky), static_cast<float>(from.w / kx),
                       static_cast<float>(from.h / ky)};
    SDL_RenderCopyF(_renderer, sprite.Texture, &from, &to);
}

void SpriteSheet::DrawSliced(const Entry& sprite, SDL_Rect dest, float borderScaleX, float borderScaleY) {
    const auto& b = sprite.Border;
    const std::array<int, 4> sx = Cuts(0, sprite.Width, static_cast<float>(b[0]), static_cast<float>(b[2]));
    const std::array<int, 4> sy = Cuts(0, sprite.Height, static_cast<float>(b[1]), static_cast<float>(b[3]));
    const std::array<int, 4> dx = Cuts(dest.x, dest.x + dest.w, b[0] * borderScaleX, b[2] * borderScaleX);
    const std::array<int, 4> dy = Cuts(dest.y, dest.y + dest.h, b[1] * borderScaleY, b[3] * borderScaleY);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const SDL_Rect from{sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]};
            const SDL_Rect to{dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]};
            if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            SDL_RenderCopy(_renderer, sprite.Texture, &from, &to);
        }
}

}  // namespace velmora
