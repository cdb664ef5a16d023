/*
 * Rebuilds the draw list each frame from the canvases of one world. Build collects and sorts the
 * root canvases, then Visit walks each one's transforms depth first, carrying placement and group
 * alpha down, and DrawGraphic writes out each graphic it meets. Text goes through the shared
 * layout_, with best-fit sizes remembered in fits_ between frames. The key, chain and root buffers
 * are members refilled on each build, so one builder cannot run two builds at once.
 */
#include "engine/ui/UIDrawListBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageGeometry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIMeshWriter.h"

namespace Engine {

namespace {

constexpr std::uint64_t kFitCacheFrames = 300;  // best-fit sizes of texts not drawn for this long are dropped

// A sprite's texture, where the sprite type carries one (a sprite of geometry alone has none).
template <typename S>
const Texture* TextureOf(const S& sprite) {
    // Settled at compile time, so a sprite type without texture() still compiles.
    if constexpr (requires { sprite.texture(); }) {
        return sprite.texture().get();
    } else {
        return nullptr;
    }
}

int ScenePosition(const World& world, const GameObject* go) {
    const auto& scenes = world.scenes();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].handle == go->scene()) return static_cast<int>(i);
    }
    // A scene that is not in the list sorts before those that are.
    return -1;
}

bool SceneLoaded(const World& world, const GameObject* go) {
    const SceneInfo* s = world.GetScene(go->scene());
    return s != nullptr && s->loaded;
}

const CanvasGroup* GroupOn(const Transform* t, const RectTransform* rt) {
    return rt != nullptr ? rt->canvasGroupHere() : t->gameObject()->GetComponent<CanvasGroup>();
}

}  // namespace

const Texture* UIDrawListBuilder::SpriteTexture(const Sprite* sprite) {
    if (sprite == nullptr) return nullptr;
    const Texture* texture = TextureOf(*sprite);
    // A texture that is no longer alive is treated as none.
    return texture != nullptr && texture->IsAlive() ? texture : nullptr;
}

// Appends a path to keys_: the scene's position, then the sibling index at each level from the
// root down to t. The second child of the third root in the first scene gets 0, 2, 1. Compared
// element by element, such paths give hierarchy order, with a parent's 0, 2 ahead of its child.
// The transform must not be null, since the chain's last entry is read.
void UIDrawListBuilder::AppendHierarchyKey(World& world, const Transform* t) {
    chain_.clear();
    for (; t != nullptr; t = t->parent())
        chain_.push_back(t);
    const GameObject* go = chain_.back()->gameObject();
    keys_.push_back(ScenePosition(world, go));
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        const Transform* node = *it;
        int index = 0;
        if (const Transform* parent = node->parent()) {
            const auto& children = parent->children();
            index = static_cast<int>(std::find(children.begin(), children.end(), node) - children.begin());
        } else if (const SceneInfo* scene = world.GetScene(node->gameObject()->scene())) {
            index = static_cast<int>(std::find(scene->roots.begin(), scene->roots.end(), node->gameObject()) -
                                     scene->roots.begin());
        }
        keys_.push_back(index);
    }
}

void UIDrawListBuilder::CollectRoots(World& world) {
    roots_.clear();
    keys_.clear();
    for (Canvas* c : Canvas::ActiveCanvases()) {
        GameObject* go = c->gameObject();
        if (go->world() != &world || !SceneLoaded(world, go)) continue;
        // A canvas sorted by another one is reached during that canvas's walk, so listing it here
        // would draw it twice.
        if (c->rectTransform() == nullptr || c->sortingCanvas() != c) continue;
        const std::size_t begin = keys_.size();
        AppendHierarchyKey(world, c->transform());
        // Roots store offsets into keys_, because the vector may reallocate as later keys are
        // appended.
        roots_.push_back({c, c->sortingOrder(), begin, keys_.size()});
    }
    // The sorting order decides first and the hierarchy path breaks ties, so canvases with equal
    // order do not depend on the order in which they were listed.
    std::sort(roots_.begin(), roots_.end(), [this](const Root& a, const Root& b) {
        if (a.order != b.order) return a.order < b.order;
        return std::lexicographical_compare(keys_.begin() + static_cast<std::ptrdiff_t>(a.keyBegin),
                                            keys_.begin() + static_cast<std::ptrdiff_t>(a.keyEnd),
                                            keys_.begin() + static_cast<std::ptrdiff_t>(b.keyBegin),
                                            keys_.begin() + static_cast<std::ptrdiff_t>(b.keyEnd));
    });
}

void UIDrawListBuilder::Build(World& world, UIDrawList& out) {
    out.Clear();
    ++frame_;
    CollectRoots(world);
    for (const Root& root : roots_) {
        const Transform* t = root.canvas->transform();
        // The walk starts at the canvas, so groups above it are combined here. The canvas's own
        // group is left to Visit, which would otherwise count it twice.
        const float above = t->parent() != nullptr ? CanvasGroup::Combined(t->parent()).alpha : 1.0f;
        Visit(t, UIGeometry::Resolve(t), above, root.canvas->scaleFactor(), out);
    }
    // The sweep runs only every 300th frame, so an entry can outlive the limit: one last used in
    // frame 299 goes at frame 600, but one from frame 300 is exactly 300 old then and stays until
    // 900.
    if (frame_ % kFitCacheFrames == 0) {
        std::erase_if(fits_,
                      [this](const auto& entry) { return frame_ - entry.second.lastUsed > kFitCacheFrames; });
    }
}

// Draws a node before its children, so children appear on top of their parent and later siblings
// on top of earlier ones.
void UIDrawListBuilder::Visit(const Transform* t, const UIGeometry::Placement& placement, float groupAlpha,
                              float scale, UIDrawList& out) {
    const RectTransform* rt = UIGeometry::AsRect(t);
    // Alpha multiplies down the tree: 0.5 inside 0.5 gives 0.25. A group that ignores its parents
    // starts again from its own 0.5. A disabled group passes the inherited value on.
    if (const CanvasGroup* g = GroupOn(t, rt); g != nullptr && g->enabled())
        groupAlpha = g->ignoreParentGroups() ? g->alpha() : groupAlpha * g->alpha();
    if (rt != nullptr) {
        if (const Graphic* graphic = rt->graphic(); graphic != nullptr && graphic->isActiveAndEnabled())
            DrawGraphic(*graphic, placement, groupAlpha, scale, out);
    }
    for (const Transform* child : t->children()) {
        if (!child->gameObject()->activeInHierarchy()) continue;
        const RectTransform* crt = UIGeometry::AsRect(child);
        // A nested canvas that sorts itself is drawn as its own root.
        if (crt != nullptr && UIGeometry::SortsItself(crt)) continue;
        Visit(child, UIGeometry::ResolveChild(placement, child, crt), groupAlpha, scale, out);
    }
}

void UIDrawListBuilder::DrawGraphic(const Graphic& graphic, const UIGeometry::Placement& placement,
                                    float groupAlpha, float scale, UIDrawList& out) {
    Color c = graphic.color() * graphic.tint();
    c.a *= groupAlpha;
    // Visibility is judged after conversion to the 8-bit colour, so an alpha too faint to register
    // there draws nothing.
    const Color32 color(c);
    if (color.a == 0) return;

    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        const Sprite* sprite = image->overrideSprite();
        const ImageGeometry::SpriteFrame frame = ImageGeometry::FrameOf(sprite, SpriteTexture(sprite));
        UIMeshWriter writer(out, placement.toScreen, color, frame.texture);
        ImageGeometry::Build(*image, placement.rect, frame, writer);
        return;
    }
    if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        DrawText(*text, placement, color, scale, out);
        return;
    }
    graphic.OnPopulateMesh(scratchMesh_);
    UIMeshWriter writer(out, placement.toScreen, color, nullptr);
    for (const UIMesh::Quad& quad : scratchMesh_.quads) {
        writer.SetColor(Color32(quad.color));
        writer.Quad(quad.rect, Rect(0, 0, 1, 1));
    }
}

// Returns the size to lay out with, searching for a best fit only when a compared input has
// changed. Colour and alignment are not compared because they do not affect which size fits.
int UIDrawListBuilder::TextSize(const Text& text, const TextLayoutSettings& settings, const Rect& rect,
                                float scale) {
    if (!settings.bestFit) return settings.fontSize;
    FitEntry& e = fits_[text.GetInstanceID()];
    e.lastUsed = frame_;
    // A stored size of 0 counts as no result, so the search runs again for it.
    const bool same = e.size > 0 && e.text == settings.text && e.font == settings.font &&
                      e.style == settings.style && e.rect == rect && e.pixelsPerUnit == scale &&
                      e.minSize == settings.minSize && e.maxSize == settings.maxSize &&
                      e.wrap == settings.horizontalOverflow && e.lineSpacing == settings.lineSpacing;
    if (!same) {
        e.text = settings.text;
        e.font = settings.font;
        e.style = settings.style;
        e.rect = rect;
        e.pixelsPerUnit = scale;
        e.minSize = settings.minSize;
        e.maxSize = settings.maxSize;
        e.wrap = settings.horizontalOverflow;
        e.lineSpacing = settings.lineSpacing;
        e.size = layout_.BestFitSize(settings, rect, scale, *glyphs_);
    }
    return e.size;
}

void UIDrawListBuilder::DrawText(const Text& text, const UIGeometry::Placement& placement, Color32 color,
                                 float scale, UIDrawList& out) {
    // Without a glyph source no text is drawn.
    if (glyphs_ == nullptr || text.text().empty()) return;
    const TextLayoutSettings settings = TextLayoutSettings::Of(text, color);
    // Passing the size in keeps Layout from running its own best-fit search, which would bypass
    // the remembered result.
    const int size = TextSize(text, settings, placement.rect, scale);
    if (!layout_.Layout(settings, placement.rect, scale, *glyphs_, size)) return;
    UIMeshWriter writer(out, placement.toScreen, color, nullptr);
    // Text at the canvas's own scale, unturned, lands on whole pixels: its glyphs stay sharp.
    const Matrix4x4& m = writer.toScreen();
    // The matrix has to scale both axes by the canvas scale to within 0.0001; text scaled or
    // turned otherwise takes the unsnapped path.
    const bool snap =
        writer.axisAligned() && std::fabs(m.m(0, 0) - scale) < 1e-4f && std::fabs(m.m(1, 1) - scale) < 1e-4f;
    for (const PlacedGlyph& g : layout_.glyphs()) {
        // Colour and texture are set per glyph, since rich text can change the colour within a
        // line and glyphs may come from different textures.
        writer.SetColor(g.color);
        writer.SetTexture(g.texture);
        if (snap) {
            const Vector2 corner = writer.ToScreen(g.box.min());
            // Multiplying by the scale undoes the division made in Layout, and rounding removes
            // what error is left: a glyph 7 pixels wide at scale 1.5 is stored as about 4.667 and
            // comes back as 7.
            writer.ScreenQuad(Rect(std::round(corner.x), std::round(corner.y),
                                   std::round(g.box.width * scale), std::round(g.box.height * scale)),
                              g.uv);
        } else {
            writer.Quad(g.box, g.uv);
        }
    }
}

}  // namespace Engine
