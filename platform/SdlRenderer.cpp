#include "platform/SdlRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/DebugLog.hpp"
#include "platform/Panel.hpp"
#include "platform/Scene.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"

namespace velmora {

namespace {

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// Whole-pixel edges, so that neighbouring pieces meet without a gap.
SDL_Rect Snap(float x, float y, float w, float h) {
    const int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
    const int x1 = static_cast<int>(std::lround(x + w)), y1 = static_cast<int>(std::lround(y + h));
    return {x0, y0, x1 - x0, y1 - y0};
}

bool OffScreen(float x, float y, float w, float h, float margin, const Scene& scene) {
    return x + w < -margin || y + h < -margin || x > static_cast<float>(scene.ScreenWidth()) + margin ||
           y > static_cast<float>(scene.ScreenHeight()) + margin;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& spritesFolder, std::string fontPath)
    : _renderer(renderer), _sprites(renderer, spritesFolder), _texts(renderer, std::move(fontPath)) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [texture, upload] : _uploads)
        if (upload.Texture) SDL_DestroyTexture(upload.Texture);
}

// What a component is to the drawing, found once for each C++ type: a screen has hundreds of
// components of a few dozen types, and a failed dynamic_cast costs a walk of the type's bases.
SdlRenderer::Kind SdlRenderer::KindOf(const Component& component) {
    const std::type_info* type = &typeid(component);
    auto it = _kinds.find(type);
    if (it != _kinds.end()) return it->second;
    Kind kind = Kind::Other;
    if (dynamic_cast<const Panel*>(&component)) kind = Kind::Panel;
    else if (dynamic_cast<const Sprite*>(&component)) kind = Kind::Sprite;
    else if (dynamic_cast<const Label*>(&component)) kind = Kind::Label;
    else if (dynamic_cast<const Texture*>(&component)) kind = Kind::Texture;
    _kinds.emplace(type, kind);
    return kind;
}

bool SdlRenderer::Collect(const Scene& scene) {
    _items.clear();
    View view{scene, scene.UnitsPerPixel(), static_cast<float>(scene.ScreenWidth()) * 0.5f,
              static_cast<float>(scene.ScreenHeight()) * 0.5f};
    for (const SceneObject* root : scene.Roots()) Visit(*root, root->LocalPosition, root->LocalScale, 1, view);
    std::stable_sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) { return a.Source->Depth < b.Source->Depth; });
    return _forced || _items != _drawn;
}

// Depth-first in scene order, carrying the world position, the world scale and the product of
// the Panel alphas down the tree (the same sums as SceneObject and Widget make, once a frame).
void SdlRenderer::Visit(const SceneObject& o, Vector3 position, Vector3 scale, float alpha, View view) {
    if (!o.ActiveSelf() || o.IsDestroyed()) return;
    for (const auto& component : o.Components()) {
        if (KindOf(*component) != Kind::Panel) continue;
        const auto* panel = static_cast<const Panel*>(component.get());
        alpha *= panel->Alpha;
        if (panel->ClipWidth > 0) {
            const float half = panel->ClipWidth * std::fabs(scale.x) * 0.5f / view.UnitsPerPixel;
            const float centre = position.x / view.UnitsPerPixel + view.HalfWidth;
            int left = static_cast<int>(std::lround(centre - half)), right = static_cast<int>(std::lround(centre + half));
            left = std::max(left, 0);
            right = std::min(right, view.Screen.ScreenWidth());
            if (view.ClipRight > view.ClipLeft) {
                left = std::max(left, view.ClipLeft);
                right = std::min(right, view.ClipRight);
            }
            if (right <= left) return;
            view.ClipLeft = left;
            view.ClipRight = right;
        }
    }
    for (const auto& component : o.Components()) {
        const Kind kind = KindOf(*component);
        if (kind == Kind::Other || kind == Kind::Panel) continue;
        const auto* widget = static_cast<const Widget*>(component.get());
        if (!widget->Enabled) continue;
        Item item;
        item.Source = widget;
        item.Color = widget->Tint;
        item.Color.a *= alpha;
        if (item.Color.a <= 0) continue;
        const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
        const float k = view.UnitsPerPixel;
        item.W = widget->Width * sx / k;
        item.H = widget->Height * sy / k;
        item.X = position.x / k + view.HalfWidth - item.W * 0.5f;
        item.Y = view.HalfHeight - position.y / k - item.H * 0.5f;
        item.FlipX = scale.x < 0;
        item.FlipY = scale.y < 0;
        if (kind == Kind::Sprite) {
            const auto* sprite = static_cast<const Sprite*>(widget);
            item.What = Item::Kind::Sprite;
            item.Text = sprite->SpriteName;
            item.Fill = std::clamp(sprite->FillAmount, 0.0f, 1.0f);
            item.ScaleX = sx / k;
            item.ScaleY = sy / k;
            if (item.Text.empty() || item.Fill <= 0 || item.W < 0.5f || item.H < 0.5f) continue;
            if (OffScreen(item.X, item.Y, item.W, item.H, 0, view.Screen)) continue;
        } else if (kind == Kind::Label) {
            const auto* label = static_cast<const Label*>(widget);
            item.What = Item::Kind::Label;
            item.Text = label->Text;
            // Text is rasterised at the label's unscaled size and the picture scaled with its
            // object, so a pressed button's shrink does not render its caption anew.
            item.FontPixels = static_cast<int>(std::lround(label->FontSize / k));
            item.WrapPixels = std::max(0, static_cast<int>(std::lround(label->Width / k)));
            item.BoxPixels = std::max(0, static_cast<int>(std::lround(label->Height / k)));
            item.MaxLines = label->MaxLines;
            item.Alignment = label->Alignment;
            item.ScaleX = sx;
            item.ScaleY = sy;
            if (item.Text.empty() || item.FontPixels <= 0 || sx <= 0 || sy <= 0) continue;
            // A text may spill out of its box; only one far off the screen is left out.
            const float margin = std::max({item.W, item.H, static_cast<float>(item.FontPixels) * 4});
            if (OffScreen(item.X, item.Y, item.W, item.H, margin, view.Screen)) continue;
        } else {
            const auto* texture = static_cast<const Texture*>(widget);
            item.What = Item::Kind::Texture;
            item.Pixels = texture->Pixels().data();
            item.PixelWidth = texture->PixelWidth();
            item.PixelHeight = texture->PixelHeight();
            if (texture->Pixels().empty() || item.W < 0.5f || item.H < 0.5f) continue;
            if (OffScreen(item.X, item.Y, item.W, item.H, 0, view.Screen)) continue;
        }
        if (view.ClipRight > view.ClipLeft) {
            // Wholly outside the column: not drawn. A label's text may spill out of its box a
            // little; it is cut at the edge all the same.
            const float spill = item.What == Item::Kind::Label ? item.W * 0.5f : 0;
            if (item.X + item.W + spill <= static_cast<float>(view.ClipLeft) || item.X - spill >= static_cast<float>(view.ClipRight)) continue;
            item.ClipLeft = view.ClipLeft;
            item.ClipRight = view.ClipRight;
        }
        _items.push_back(std::move(item));
    }
    for (const SceneObject* child : o.Children())
        Visit(*child, position + Vector3::Scale(scale, child->LocalPosition), Vector3::Scale(scale, child->LocalScale), alpha, view);
}

void SdlRenderer::Draw() {
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, Background.r, Background.g, Background.b, Background.a);
    SDL_RenderClear(_renderer);
    for (auto& [texture, upload] : _uploads) upload.Seen = false;
    _drawnTexts.clear();
    bool clipped = false;
    for (const Item& item : _items) {
        if (item.ClipRight > item.ClipLeft) {
            const SDL_Rect clip{item.ClipLeft, 0, item.ClipRight - item.ClipLeft, 1 << 16};
            SDL_RenderSetClipRect(_renderer, &clip);
            clipped = true;
        } else if (clipped) {
            SDL_RenderSetClipRect(_renderer, nullptr);
            clipped = false;
        }
        switch (item.What) {
            case Item::Kind::Sprite:
                if (const SpriteSheet::Entry* sprite = _sprites.Find(item.Text))
                    _sprites.Draw(*sprite, Snap(item.X, item.Y, item.W, item.H), item.ScaleX, item.ScaleY, item.Color, item.Fill,
                                  item.FlipX, item.FlipY);
                break;
            case Item::Kind::Label:
                _drawnTexts.push_back({item.Source, _texts.Draw(item.Text, item.FontPixels, item.WrapPixels, item.BoxPixels,
                                                                item.MaxLines, item.Alignment, SDL_FRect{item.X, item.Y, item.W, item.H},
                                                                item.ScaleX, item.ScaleY, item.Color)});
                break;
            case Item::Kind::Texture: DrawTexture(item); break;
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    _texts.EndFrame();
    std::erase_if(_uploads, [](auto& entry) {
        if (entry.second.Seen) return false;
        if (entry.second.Texture) SDL_DestroyTexture(entry.second.Texture);
        return true;
    });
    _drawn = _items;
    _forced = false;
}

void SdlRenderer::DrawTexture(const Item& item) {
    const auto* source = static_cast<const Texture*>(item.Source);
    Uploaded& upload = _uploads[source];
    upload.Seen = true;
    // New pixels (LoadImage replaces the buffer) are uploaded again.
    // (A buffer that failed to upload is not tried again until it changes.)
    if (upload.Pixels != item.Pixels || upload.Width != item.PixelWidth || upload.Height != item.PixelHeight) {
        if (upload.Texture) SDL_DestroyTexture(upload.Texture);
        upload.Pixels = item.Pixels;
        upload.Width = item.PixelWidth;
        upload.Height = item.PixelHeight;
        upload.Texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, item.PixelWidth, item.PixelHeight);
        if (!upload.Texture) {
            DebugLog::Warning("Texture on \"" + source->Object().Name() + "\" cannot be drawn (" + SDL_GetError() + ")");
            return;
        }
        SDL_UpdateTexture(upload.Texture, nullptr, item.Pixels, item.PixelWidth * 4);
        SDL_SetTextureBlendMode(upload.Texture, SDL_BLENDMODE_BLEND);
    }
    if (!upload.Texture) return;
    SDL_SetTextureColorMod(upload.Texture, Channel(item.Color.r), Channel(item.Color.g), Channel(item.Color.b));
    SDL_SetTextureAlphaMod(upload.Texture, Channel(item.Color.a));
    const SDL_Rect dest = Snap(item.X, item.Y, item.W, item.H);
    const int flip = (item.FlipX ? SDL_FLIP_HORIZONTAL : 0) | (item.FlipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyEx(_renderer, upload.Texture, nullptr, &dest, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace velmora
