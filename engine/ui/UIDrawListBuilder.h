#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIDrawList.h"

namespace Engine {

class Canvas;
class Graphic;
class Image;
class Sprite;
class Texture;
class Transform;
class World;

// Turns the canvases of a world into the triangles a renderer draws over the 3D world.
//
// Canvases that sort themselves (root canvases and nested ones that override sorting) draw in ascending
// render order, equal orders in hierarchy order (scenes in load order, then siblings), the same order as the
// hit test, so what is on top is what a press reaches. Both render modes cover the screen. Inside a canvas
// the tree is drawn depth first, a parent below its children, later siblings on top; inactive objects and
// disabled graphics draw nothing, and neither does anything fully transparent. A graphic's colour is its
// colour times its tint, with the alpha of the canvas groups above multiplied in (a group that ignores the
// groups above stops there). Images draw their sprite's pixels where it has a texture, else their colour;
// texts draw through the glyph source (none: texts draw nothing). Other graphics draw the quads they
// populate, so a graphic that populates none (an invisible hit area) draws nothing.
class UIDrawListBuilder {
  public:
    explicit UIDrawListBuilder(IGlyphSource* glyphs = nullptr) : glyphs_(glyphs) {}
    void SetGlyphSource(IGlyphSource* glyphs) { glyphs_ = glyphs; }

    // The world's canvases, into `out` (cleared first).
    void Build(World& world, UIDrawList& out);

    // The texture a sprite's pixels are in, or null for a sprite of geometry alone.
    static const Texture* SpriteTexture(const Sprite* sprite);

  private:
    struct Root {
        Canvas* canvas;
        std::int32_t order;
        std::size_t keyBegin;
        std::size_t keyEnd;
    };
    struct FitEntry {
        std::string text;
        std::string font;
        Text::FontStyle style;
        Rect rect;
        float pixelsPerUnit;
        int minSize;
        int maxSize;
        HorizontalWrapMode wrap;
        float lineSpacing;
        int size;
        std::uint64_t lastUsed;
    };

    void CollectRoots(World& world);
    void AppendHierarchyKey(World& world, const Transform* t);
    void Visit(const Transform* t, const UIGeometry::Placement& placement, float groupAlpha, float scale,
               UIDrawList& out);
    void DrawGraphic(const Graphic& graphic, const UIGeometry::Placement& placement, float groupAlpha,
                     float scale, UIDrawList& out);
    void DrawText(const Text& text, const UIGeometry::Placement& placement, Color32 color, float scale,
                  UIDrawList& out);
    int TextSize(const Text& text, const TextLayoutSettings& settings, const Rect& rect, float scale);

    IGlyphSource* glyphs_;
    std::vector<Root> roots_;
    std::vector<int> keys_;
    std::vector<const Transform*> chain_;
    UIMesh scratchMesh_;
    TextLayout layout_;
    std::unordered_map<int, FitEntry> fits_;  // best-fit sizes by text instance id
    std::uint64_t frame_ = 0;
};

}  // namespace Engine
