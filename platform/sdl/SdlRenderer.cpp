#include "platform/sdl/SdlRenderer.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/DebugLog.hpp"
#include "platform/widgets/Panel.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/widgets/Sprite.hpp"
#include "platform/widgets/Texture.hpp"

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
    if (component._drawKind >= 0) return static_cast<Kind>(component._drawKind);
    const std::type_info* type = &typeid(component);
    auto it = _kinds.find(type);
    if (it != _kinds.end()) {
        component._drawKind = static_cast<signed char>(it->second);
        return it->second;
    }
    Kind kind = Kind::Other;
    if (dynamic_cast<const Panel*>(&component)) kind = Kind::Panel;
    else if (dynamic_cast<const Sprite*>(&component)) kind = Kind::Sprite;
    else if (dynamic_cast<const Label*>(&component)) kind = Kind::Label;
    else if (dynamic_cast<const Texture*>(&component)) kind = Kind::Texture;
    _kinds.emplace(type, kind);
    component._drawKind = static_cast<signed char>(kind);
    return kind;
}

bool SdlRenderer::Collect(const Scene& scene) {
    // The items of the last Collect are written over in place, so that their texts keep their
    // buffers: an idle frame gathers the same things, allocates nothing and copies nothing.
    // Nothing drawn changed since the last Collect (no watched field written a new value, the
    // same tree and screen): it would gather the same list again.
    const float unitsPerPixel = scene.UnitsPerPixel();
    const Seen seen{DrawnChanges::Count, scene.TreeVersion(), scene.ScreenWidth(), scene.ScreenHeight(), unitsPerPixel};
    if (!_forced && seen == _seen) return !_matchesDrawn;
    _seen = seen;
    _count = 0;
    _sameAsLast = true;
    _inOrder = true;
    _lastDepth = INT_MIN;
    const View view{scene, unitsPerPixel, static_cast<float>(scene.ScreenWidth()) * 0.5f,
                    static_cast<float>(scene.ScreenHeight()) * 0.5f};
    if (_nodesVersion != scene.TreeVersion()) MakeNodes(scene);
    // Depth-first in scene order, carrying the world position, the world scale and the product
    // of the Panel alphas down the tree (the same sums as SceneObject and Widget make, once a frame).
    for (uint32_t i = 0; i < _nodes.size();) {
        const Node& node = _nodes[i];
        const SceneObject& o = *node.Object;
        Carried at{o.LocalPosition, o.LocalScale, 1, 0, 0};
        if (node.Parent != NoParent) {
            const Carried& up = _carried[node.Parent];
            at = {up.Position + Vector3::Scale(up.Scale, o.LocalPosition), Vector3::Scale(up.Scale, o.LocalScale), up.Alpha,
                  up.ClipLeft, up.ClipRight};
        }
        bool shown = true;
        for (uint32_t p = node.FirstPart; p < node.FirstPart + node.Panels && shown; ++p) {
            const auto* panel = static_cast<const Panel*>(_parts[p].What);
            at.Alpha *= panel->Alpha;
            if (panel->ClipWidth > 0) {
                const float half = panel->ClipWidth * std::fabs(at.Scale.x) * 0.5f / view.UnitsPerPixel;
                const float centre = at.Position.x / view.UnitsPerPixel + view.HalfWidth;
                int left = static_cast<int>(std::lround(centre - half)), right = static_cast<int>(std::lround(centre + half));
                left = std::max(left, 0);
                right = std::min(right, scene.ScreenWidth());
                if (at.ClipRight > at.ClipLeft) {
                    left = std::max(left, at.ClipLeft);
                    right = std::min(right, at.ClipRight);
                }
                shown = right > left;
                at.ClipLeft = left;
                at.ClipRight = right;
            }
        }
        if (!shown) {  // its column is off the screen: nothing of it or below it is drawn
            i = node.End;
            continue;
        }
        _carried[i] = at;
        const uint32_t widgets = node.FirstPart + node.Panels;
        for (uint32_t p = widgets; p < widgets + node.Widgets; ++p)
            Gather(*static_cast<const Widget*>(_parts[p].What), _parts[p].Is, at, view);
        ++i;
    }
    if (_count != _gathered.size()) _sameAsLast = false;
    _gathered.resize(_count);
    _depths.resize(_count);
    // The same things at the same depths as the last Collect gathered: the same list, as like or
    // unlike what was drawn as that one was, and not sorted again.
    if (!_sameAsLast) {
        _items = _gathered;
        auto byDepth = [](const Item& a, const Item& b) { return a.Source->Depth < b.Source->Depth; };
        if (!_inOrder) std::stable_sort(_items.begin(), _items.end(), byDepth);
        _matchesDrawn = _items == _drawn;
    }
    return _forced || !_matchesDrawn;
}

void SdlRenderer::DecodeAhead(const Scene& scene) {
    Collect(scene);
    std::vector<std::string> names;
    for (size_t i = _items.size(); i-- > 0;)
        if (_items[i].What == Item::Kind::Sprite && std::find(names.begin(), names.end(), _items[i].Text) == names.end())
            names.push_back(_items[i].Text);
    _sprites.DecodeAhead(names);
}

void SdlRenderer::MakeNodes(const Scene& scene) {
    _nodes.clear();
    _parts.clear();
    for (const SceneObject* root : scene.Roots()) AddNode(*root, NoParent);
    _carried.resize(_nodes.size());
    _nodesVersion = scene.TreeVersion();
}

void SdlRenderer::AddNode(const SceneObject& o, uint32_t parent) {
    // An object marked for destruction stays marked, and marking one changes the tree version.
    if (!o.ActiveSelf() || o.IsDestroyed()) return;
    const auto index = static_cast<uint32_t>(_nodes.size());
    const auto first = static_cast<uint32_t>(_parts.size());
    uint16_t panels = 0, widgets = 0;
    for (const auto& component : o.Components())
        if (KindOf(*component) == Kind::Panel) {
            _parts.push_back({component.get(), Kind::Panel});
            ++panels;
        }
    for (const auto& component : o.Components())
        if (const Kind kind = KindOf(*component); kind != Kind::Other && kind != Kind::Panel) {
            _parts.push_back({component.get(), kind});
            ++widgets;
        }
    _nodes.push_back({&o, parent, 0, first, panels, widgets});
    for (const SceneObject* child : o.Children()) AddNode(*child, index);
    if (widgets == 0 && _nodes.size() == index + 1) {  // nothing drawn on it or below it
        _nodes.pop_back();
        _parts.resize(first);
        return;
    }
    _nodes[index].End = static_cast<uint32_t>(_nodes.size());
}

void SdlRenderer::Gather(const Widget& source, Kind kind, const Carried& at, const View& view) {
    const Vector3 scale = at.Scale, position = at.Position;
    const float alpha = at.Alpha;
    const Widget* widget = &source;
    if (!widget->Enabled) return;
    // Made apart (its text left empty) and compared in place with what the last Collect kept
    // there, so that an idle frame copies nothing and compares each text once.
    Item item;
    const std::string* text = nullptr;
    item.Source = widget;
    item.Color = widget->Tint;
    item.Color.a *= alpha;
    if (item.Color.a <= 0) return;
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
        text = &sprite->SpriteName.Get();
        item.Fill = std::clamp(sprite->FillAmount.Get(), 0.0f, 1.0f);
        item.ScaleX = sx / k;
        item.ScaleY = sy / k;
        if (text->empty() || item.Fill <= 0 || item.W < 0.5f || item.H < 0.5f) return;
        if (OffScreen(item.X, item.Y, item.W, item.H, 0, view.Screen)) return;
    } else if (kind == Kind::Label) {
        const auto* label = static_cast<const Label*>(widget);
        item.What = Item::Kind::Label;
        text = &label->Text.Get();
        // Text is rasterised at the label's unscaled size and the picture scaled with its
        // object, so a pressed button's shrink does not render its caption anew.
        item.FontPixels = static_cast<int>(std::lround(label->FontSize / k));
        item.WrapPixels = std::max(0, static_cast<int>(std::lround(label->Width / k)));
        item.BoxPixels = std::max(0, static_cast<int>(std::lround(label->Height / k)));
        item.MaxLines = label->MaxLines;
        // Rounded up, so the floor is never half a pixel short (a float a hair above a whole size is that size).
        item.ReadablePixels = static_cast<int>(std::ceil(Label::ReadableSize / k - 0.01f));
        item.Alignment = label->Alignment;
        item.ScaleX = sx;
        item.ScaleY = sy;
        if (text->empty() || item.FontPixels <= 0 || sx <= 0 || sy <= 0) return;
        // A text may spill out of its box; only one far off the screen is left out.
        const float margin = std::max({item.W, item.H, static_cast<float>(item.FontPixels) * 4});
        if (OffScreen(item.X, item.Y, item.W, item.H, margin, view.Screen)) return;
    } else {
        const auto* texture = static_cast<const Texture*>(widget);
        item.What = Item::Kind::Texture;
        item.Pixels = texture->Pixels().data();
        item.PixelWidth = texture->PixelWidth();
        item.PixelHeight = texture->PixelHeight();
        if (texture->Pixels().empty() || item.W < 0.5f || item.H < 0.5f) return;
        if (OffScreen(item.X, item.Y, item.W, item.H, 0, view.Screen)) return;
    }
    if (at.ClipRight > at.ClipLeft) {
        // Wholly outside the column: not drawn. A label's text may spill out of its box a
        // little; it is cut at the edge all the same.
        const float spill = item.What == Item::Kind::Label ? item.W * 0.5f : 0;
        if (item.X + item.W + spill <= static_cast<float>(at.ClipLeft) || item.X - spill >= static_cast<float>(at.ClipRight)) return;
        item.ClipLeft = at.ClipLeft;
        item.ClipRight = at.ClipRight;
    }
    // Kept: written over the one the last Collect kept in this place, whose text keeps its buffer.
    if (widget->Depth < _lastDepth) _inOrder = false;
    _lastDepth = widget->Depth;
    if (_count == _gathered.size()) {
        _gathered.emplace_back();
        _depths.push_back(widget->Depth);
        _sameAsLast = false;
    } else if (_depths[_count] != widget->Depth) {
        _depths[_count] = widget->Depth;
        _sameAsLast = false;
    }
    Item& slot = _gathered[_count++];
    std::string held;
    held.swap(slot.Text);
    const bool sameText = text ? held == *text : held.empty();
    if (!(sameText && slot == item)) {
        _sameAsLast = false;
        slot = item;
        if (!sameText) {
            if (text) held.assign(*text);
            else held.clear();
        }
    }
    slot.Text.swap(held);
}

// Where an item may put pixels: its box (a label's text may spill out of it a little, and
// wherever it was drawn last), cut to its column.
SDL_Rect SdlRenderer::Reach(const Item& item) const {
    SDL_Rect r = Snap(item.X, item.Y, item.W, item.H);
    if (item.What == Item::Kind::Label) {
        r = Snap(item.X - item.W * 0.5f - 2, item.Y - item.H - 2, item.W * 2 + 4, item.H * 3 + 4);
        if (auto it = _textRects.find(item.Source); it != _textRects.end() && it->second.Rect.w > 0)
            SDL_UnionRect(&r, &it->second.Rect, &r);
    }
    if (item.ClipRight > item.ClipLeft) {
        const int left = std::max(r.x, item.ClipLeft), right = std::min(r.x + r.w, item.ClipRight);
        r.x = left;
        r.w = std::max(0, right - left);
    }
    return r;
}

// The part of the screen to draw again when the same things are drawn with some changed; false
// when the whole screen must be drawn (the first draw, things came or went, or reordered).
bool SdlRenderer::ChangedPart(SDL_Rect& part) const {
    if (!_partial || _forced || _drawn.size() != _items.size()) return false;
    bool any = false;
    for (size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].Source != _drawn[i].Source || _items[i].What != _drawn[i].What) return false;
        if (_items[i] == _drawn[i]) continue;
        for (const Item* item : {&_items[i], &_drawn[i]}) {
            const SDL_Rect r = Reach(*item);
            if (r.w <= 0 || r.h <= 0) continue;
            if (any) SDL_UnionRect(&part, &r, &part);
            else part = r;
            any = true;
        }
    }
    if (!any) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    const SDL_Rect screen{0, 0, w, h};
    return SDL_IntersectRect(&part, &screen, &part) == SDL_TRUE;
}

void SdlRenderer::Draw() {
    SDL_Rect part{};
    const bool partial = ChangedPart(part);
    SDL_RenderSetClipRect(_renderer, partial ? &part : nullptr);
    SDL_SetRenderDrawColor(_renderer, Background.r, Background.g, Background.b, Background.a);
    if (partial) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(_renderer, &part);
        _redrawn = part;
    } else {
        SDL_RenderClear(_renderer);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        _redrawn = {0, 0, w, h};
        _textRects.clear();
    }
    for (auto& [texture, upload] : _uploads) upload.Seen = false;
    const size_t first = FirstVisible();
    for (size_t index = 0; index < _items.size(); ++index) {
        const Item& item = _items[index];
        if (item.What == Item::Kind::Texture) _uploads[static_cast<const Texture*>(item.Source)].Seen = true;
        if (index < first) continue;
        SDL_Rect clip{0, 0, 1 << 16, 1 << 16};
        if (partial) {
            const SDL_Rect reach = Reach(item);
            if (!SDL_HasIntersection(&reach, &part)) continue;
            clip = part;
        }
        const bool column = item.ClipRight > item.ClipLeft;
        if (column) {
            const SDL_Rect strip{item.ClipLeft, 0, item.ClipRight - item.ClipLeft, 1 << 16};
            SDL_IntersectRect(&clip, &strip, &clip);
        }
        SDL_RenderSetClipRect(_renderer, partial || column ? &clip : nullptr);
        switch (item.What) {
            case Item::Kind::Sprite:
                if (const SpriteSheet::Entry* sprite = _sprites.Find(item.Text))
                    _sprites.Draw(*sprite, Snap(item.X, item.Y, item.W, item.H), item.ScaleX, item.ScaleY, item.Color, item.Fill,
                                  item.FlipX, item.FlipY);
                break;
            case Item::Kind::Label:
                _textRects[item.Source] = _texts.Draw(item.Text, item.FontPixels, item.WrapPixels, item.BoxPixels, item.MaxLines,
                                                      item.ReadablePixels, item.Alignment,
                                                      SDL_FRect{item.X, item.Y, item.W, item.H}, item.ScaleX, item.ScaleY,
                                                      item.Color);
                break;
            case Item::Kind::Texture: DrawTexture(item); break;
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    _drawnTexts.clear();
    for (const Item& item : _items)
        if (item.What == Item::Kind::Label)
            if (auto it = _textRects.find(item.Source); it != _textRects.end())
                _drawnTexts.push_back({item.Source, it->second.Rect, it->second.PixelSize});
    _texts.EndFrame();
    std::erase_if(_uploads, [](auto& entry) {
        if (entry.second.Seen) return false;
        if (entry.second.Texture) SDL_DestroyTexture(entry.second.Texture);
        return true;
    });
    _drawn = _items;
    _matchesDrawn = true;
    _forced = false;
}

// The first item whose pixels can show: an opaque sprite over the whole target (a background
// taller and wider than the window) hides everything drawn before it, and scaling a picture
// nobody sees is the dearest part of a full draw.
size_t SdlRenderer::FirstVisible() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0) return 0;
    for (size_t i = _items.size(); i-- > 0;) {
        const Item& item = _items[i];
        if (item.What != Item::Kind::Sprite || item.FlipX || item.FlipY || item.Fill < 1 || item.ClipRight > item.ClipLeft ||
            Channel(item.Color.a) != 255)
            continue;
        const SDL_Rect box = Snap(item.X, item.Y, item.W, item.H);
        if (box.x > 0 || box.y > 0 || box.x + box.w < w || box.y + box.h < h) continue;
        const SpriteSheet::Entry* sprite = _sprites.Find(item.Text);
        if (sprite && sprite->Opaque && !sprite->Sliced()) return i;
    }
    return 0;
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
