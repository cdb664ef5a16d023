#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIMeshWriter.h"

namespace Engine {

class Texture;

// What an image draws, as triangles: the shapes of the four image types and the fills.
namespace ImageGeometry {

// The part of a sprite an image draws with: its rectangle of the texture (0..1; the whole texture, and a
// plain colour, for no sprite or a sprite without pixels), its size and nine-slice border in canvas units
// (left, bottom, right, top) and the border as texture coordinates.
struct SpriteFrame {
    const Texture* texture = nullptr;
    Rect uv{0, 0, 1, 1};
    Vector2 size;
    Vector4 border;
    Vector4 borderUv;
    bool hasSprite = false;
};

// The frame of a sprite, shown through `texture` (null when the sprite has no pixels; then only its
// geometry counts).
SpriteFrame FrameOf(const Sprite* sprite, const Texture* texture);

// `r` shrunk on one axis to `aspect` (width over height), the room left shared out by `pivot`.
Rect FitToAspect(const Rect& r, float aspect, const Vector2& pivot);

// The image's triangles over `rect` (its own space):
//  Simple: one quad (fitted to the sprite's aspect and placed by the pivot with preserveAspect);
//  Sliced: nine quads, the corners at the border's size and the edges and centre stretched (borders wider
//    than the rectangle shrink in proportion);
//  Tiled: the sprite repeated at its size from the bottom-left corner, the last row and column cut;
//  Filled: Horizontal and Vertical cover the fill amount's share from the origin edge; Radial90, Radial180
//    and Radial360 sweep the fill amount of a quarter, half or whole turn about the origin corner, the middle
//    of the origin edge or the centre, clockwise or not, starting at the origin (see Image::fillOrigin).
void Build(const Image& image, const Rect& rect, const SpriteFrame& frame, UIMeshWriter& out);

// The part of `rect` that a radial sweep covers: about `centre`, from `startDegrees` (counter-clockwise from
// +X) through `sweepDegrees` (negative runs clockwise), as a fan of triangles.
void RadialFill(const Rect& rect, const Rect& uv, const Vector2& centre, float startDegrees,
                float sweepDegrees, UIMeshWriter& out);

}  // namespace ImageGeometry

}  // namespace Engine
