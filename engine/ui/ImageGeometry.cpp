/*
 * Turns an image's type, fill settings and sprite into textured quads and triangles. FrameOf first
 * converts the sprite into canvas units and texture coordinates; Build then hands that frame and
 * the rectangle to the routine for the image's type, which writes to the UIMeshWriter. Positions
 * and texture coordinates are cut by the same shares, so a fill or a cut tile shows part of the
 * picture rather than a squeezed one. The radial fills differ only in pivot, start angle and
 * sweep, and share RadialFill. No state is kept between calls.
 */
#include "engine/ui/ImageGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace Engine::ImageGeometry {

namespace {

constexpr std::size_t kMaxTiles = 10000;  // a tiny sprite over a huge rectangle must not flood the list

// The corners are shares of `uv`, not texture coordinates: for a uv starting at 0.5 with width
// 0.25, the shares 0 to 0.5 give 0.5 to 0.625.
Rect SubRect(const Rect& uv, float x0, float y0, float x1, float y1) {
    return Rect::MinMaxRect(uv.x + uv.width * x0, uv.y + uv.height * y0, uv.x + uv.width * x1,
                            uv.y + uv.height * y1);
}

// Where a ray from `from` along `direction` leaves the rectangle (from lies inside or on its edge).
Vector2 Exit(const Rect& r, const Vector2& from, const Vector2& direction) {
    // The smallest distance to a side the ray heads for is where it leaves. Tiny components are
    // skipped because cosines are not exact: at 90 degrees the float cosine is about -4e-8, and a
    // ray going up from the left edge would otherwise stop there at distance 0.
    float t = Mathf::Infinity;
    if (direction.x > 1e-7f) t = std::min(t, (r.xMax() - from.x) / direction.x);
    if (direction.x < -1e-7f) t = std::min(t, (r.xMin() - from.x) / direction.x);
    if (direction.y > 1e-7f) t = std::min(t, (r.yMax() - from.y) / direction.y);
    if (direction.y < -1e-7f) t = std::min(t, (r.yMin() - from.y) / direction.y);
    // A direction without a usable component hits no side; the result is then `from` itself.
    if (!std::isfinite(t)) t = 0;
    return from + direction * std::max(t, 0.0f);
}

// Maps a point linearly from the rectangle into `uv`. A flat axis reads as the start of the range
// instead of dividing by zero.
Vector2 UvAt(const Rect& rect, const Rect& uv, const Vector2& p) {
    const float u = rect.width != 0 ? (p.x - rect.x) / rect.width : 0.0f;
    const float v = rect.height != 0 ? (p.y - rect.y) / rect.height : 0.0f;
    return {uv.x + uv.width * u, uv.y + uv.height * v};
}

void Simple(const Image& image, const Rect& r, const SpriteFrame& frame, UIMeshWriter& out) {
    // Both sizes must be positive, as their quotient is the aspect passed on.
    const bool fit = image.preserveAspect() && frame.hasSprite && frame.size.x > 0 && frame.size.y > 0;
    out.Quad(fit ? FitToAspect(r, frame.size.x / frame.size.y, image.rectTransform()->pivot()) : r, frame.uv);
}

void Sliced(const Rect& r, const SpriteFrame& frame, UIMeshWriter& out) {
    Vector4 b = frame.border;
    // Without a border on some side there is nothing to keep unstretched, so one quad does.
    if (!frame.hasSprite || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
        out.Quad(r, frame.uv);
        return;
    }
    // Borders wider (or taller) than the rectangle shrink in proportion, so the pieces never overlap.
    if (b.x + b.z > r.width && b.x + b.z > 0) {
        // Borders of 30 and 30 in a width of 40 give k = 2/3, so each becomes 20 and the middle
        // column has no width. The max keeps a negative width from turning the borders around.
        const float k = std::max(r.width, 0.0f) / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > r.height && b.y + b.w > 0) {
        const float k = std::max(r.height, 0.0f) / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    const Rect& uv = frame.uv;
    // The texture borders are not shrunk with the others: a narrowed corner still shows its whole
    // picture, only smaller.
    const Vector4& bu = frame.borderUv;
    const std::array<float, 4> xs{r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const std::array<float, 4> ys{r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    const std::array<float, 4> us{uv.xMin(), uv.xMin() + bu.x, uv.xMax() - bu.z, uv.xMax()};
    const std::array<float, 4> vs{uv.yMin(), uv.yMin() + bu.y, uv.yMax() - bu.w, uv.yMax()};
    for (std::size_t j = 0; j < 3; ++j) {
        for (std::size_t i = 0; i < 3; ++i) {
            out.Quad(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                     Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]));
        }
    }
}

void Tiled(const Rect& r, const SpriteFrame& frame, UIMeshWriter& out) {
    // The frame's size is already in canvas units, so it is the tile size as it stands. The tests
    // below are written as !(x > 0) so that NaN is turned away too.
    const float tw = frame.size.x;
    const float th = frame.size.y;
    // Without pixels a tile looks like any other part of the rectangle.
    if (frame.texture == nullptr || !(tw > 0) || !(th > 0) || !(r.width > 0) || !(r.height > 0) ||
        std::ceil(r.width / tw) * std::ceil(r.height / th) > static_cast<double>(kMaxTiles)) {
        out.Quad(r, frame.uv);
        return;
    }
    for (float y = r.yMin(); y < r.yMax(); y += th) {
        const float y1 = std::min(y + th, r.yMax());
        for (float x = r.xMin(); x < r.xMax(); x += tw) {
            // A cut tile takes the same share of the picture: with tiles of 100 over 250, the
            // third is 50 wide and shows the left half.
            const float x1 = std::min(x + tw, r.xMax());
            out.Quad(Rect::MinMaxRect(x, y, x1, y1), SubRect(frame.uv, 0, 0, (x1 - x) / tw, (y1 - y) / th));
        }
    }
}

void Filled(const Image& image, const Rect& r, const SpriteFrame& frame, UIMeshWriter& out) {
    const float amount = image.fillAmount();
    if (amount <= 0.0f) return;
    const int origin = image.fillOrigin();
    // Angles grow counter-clockwise, so a clockwise fill has a negative sweep.
    const float sign = image.fillClockwise() ? -1.0f : 1.0f;
    switch (image.fillMethod()) {
        case Image::FillMethod::Horizontal: {
            const float w = r.width * amount;
            const bool fromRight = origin == 1;
            // Filling from the right also takes the right share of the texture, so the picture
            // stays in place while the fill grows.
            const Rect part(fromRight ? r.xMax() - w : r.xMin(), r.yMin(), w, r.height);
            out.Quad(part,
                     fromRight ? SubRect(frame.uv, 1 - amount, 0, 1, 1) : SubRect(frame.uv, 0, 0, amount, 1));
            return;
        }
        case Image::FillMethod::Vertical: {
            const float h = r.height * amount;
            const bool fromTop = origin == 1;
            const Rect part(r.xMin(), fromTop ? r.yMax() - h : r.yMin(), r.width, h);
            out.Quad(part,
                     fromTop ? SubRect(frame.uv, 0, 1 - amount, 1, 1) : SubRect(frame.uv, 0, 0, 1, amount));
            return;
        }
        case Image::FillMethod::Radial90: {
            // Corners counter-clockwise from the bottom-left; the sweep starts on the edge before the
            // diagonal in its direction of travel.
            const int o = ((origin % 4) + 4) % 4;
            const std::array<Vector2, 4> corners{r.min(), Vector2(r.xMax(), r.yMin()), r.max(),
                                                 Vector2(r.xMin(), r.yMax())};
            // Points from the origin corner into the rectangle: 45 degrees for the bottom-left.
            // Clockwise starts there at 90, up the left edge, and sweeps to 0 when full;
            // counter-clockwise runs from 0 to 90.
            const float diagonal = 45.0f + 90.0f * static_cast<float>(o);
            RadialFill(r, frame.uv, corners[static_cast<std::size_t>(o)], diagonal - sign * 45.0f,
                       sign * 90.0f * amount, out);
            return;
        }
        case Image::FillMethod::Radial180: {
            // Edges counter-clockwise from the bottom; the sweep turns about the edge's middle.
            const int o = ((origin % 4) + 4) % 4;
            const Vector2 c = r.center();
            const std::array<Vector2, 4> middles{Vector2(c.x, r.yMin()), Vector2(r.xMax(), c.y),
                                                 Vector2(c.x, r.yMax()), Vector2(r.xMin(), c.y)};
            // Points from the edge's middle into the rectangle. For the bottom edge that is 90, so
            // a clockwise fill starts at 180, along the left half of the edge, and ends at 0 when
            // full.
            const float inward = 90.0f + 90.0f * static_cast<float>(o);
            RadialFill(r, frame.uv, middles[static_cast<std::size_t>(o)], inward - sign * 90.0f,
                       sign * 180.0f * amount, out);
            return;
        }
        case Image::FillMethod::Radial360: {
            // Starts pointing at the origin edge (bottom, right, top, left).
            const int o = ((origin % 4) + 4) % 4;
            // The origin is first wrapped into 0..3, so -1 means 3 and 5 means 1. Origin 0 gives
            // -90, straight down.
            const float start = -90.0f + 90.0f * static_cast<float>(o);
            RadialFill(r, frame.uv, r.center(), start, sign * 360.0f * amount, out);
            return;
        }
    }
}

}  // namespace

Rect FitToAspect(const Rect& r, float aspect, const Vector2& pivot) {
    // Guards both divisions below; a flat rectangle or an aspect that is not positive comes back
    // unchanged.
    if (r.height == 0 || !(aspect > 0)) return r;
    Rect fitted = r;
    // An aspect wider than the rectangle keeps the width and lowers the height. With 200 by 100
    // and a centred pivot, aspect 4 gives a height of 50 moved up by 25, and aspect 1 gives a
    // width of 100 moved right by 50.
    if (aspect > r.width / r.height) {
        fitted.height = r.width / aspect;
        fitted.y += (r.height - fitted.height) * pivot.y;
    } else {
        fitted.width = r.height * aspect;
        fitted.x += (r.width - fitted.width) * pivot.x;
    }
    return fitted;
}

SpriteFrame FrameOf(const Sprite* sprite, const Texture* texture) {
    SpriteFrame f;
    if (sprite == nullptr) return f;
    f.hasSprite = true;
    const Rect& px = sprite->rect();
    // Sprites are laid out at 100 pixels per canvas unit times their own pixels per unit.
    const float k = sprite->pixelsPerUnit() / 100.0f;
    // Two scales meet here: sizes are divided by k, texture coordinates by the texture's pixels. A
    // sprite 64 pixels wide at 200 pixels per unit, in a texture 256 wide, has size 32 and a uv
    // width of 0.25.
    f.size = Vector2(px.width / k, px.height / k);
    const Vector4& b = sprite->border();
    f.border = Vector4(b.x / k, b.y / k, b.z / k, b.w / k);
    // An empty texture counts as none, which avoids dividing by zero; the frame then keeps the
    // whole 0..1 range and a null texture, and Tiled draws one quad.
    if (texture != nullptr && texture->width() > 0 && texture->height() > 0) {
        const auto w = static_cast<float>(texture->width());
        const auto h = static_cast<float>(texture->height());
        f.texture = texture;
        f.uv = Rect(px.x / w, px.y / h, px.width / w, px.height / h);
        f.borderUv = Vector4(b.x / w, b.y / h, b.z / w, b.w / h);
    }
    return f;
}

void Build(const Image& image, const Rect& rect, const SpriteFrame& frame, UIMeshWriter& out) {
    switch (image.type()) {
        case Image::Type::Simple:
            Simple(image, rect, frame, out);
            return;
        case Image::Type::Sliced:
            Sliced(rect, frame, out);
            return;
        case Image::Type::Tiled:
            Tiled(rect, frame, out);
            return;
        case Image::Type::Filled:
            Filled(image, rect, frame, out);
            return;
    }
}

void RadialFill(const Rect& rect, const Rect& uv, const Vector2& centre, float startDegrees,
                float sweepDegrees, UIMeshWriter& out) {
    if (!(rect.width > 0) || !(rect.height > 0) || sweepDegrees == 0.0f) return;
    // Limited to one turn, so the fan cannot cover the same area twice.
    const float sweep = std::clamp(sweepDegrees, -360.0f, 360.0f);
    const float direction = sweep < 0 ? -1.0f : 1.0f;
    const float span = std::fabs(sweep);

    // The fan's rays: the start, every corner the sweep passes, and the end, in the order of the sweep.
    std::array<float, 6> angles{};
    // Corners have to be rays of the fan: between neighbouring rays the outline is then a straight
    // side, and one triangle fits it exactly. The six slots are enough for the start, four corners
    // and the end.
    std::size_t count = 0;
    angles[count++] = 0.0f;
    const std::array<Vector2, 4> corners{rect.min(), Vector2(rect.xMax(), rect.yMin()), rect.max(),
                                         Vector2(rect.xMin(), rect.yMax())};
    for (const Vector2& corner : corners) {
        const Vector2 d = corner - centre;
        if (d.sqrMagnitude() < 1e-10f) continue;  // the corner the sweep turns about
        // Measured from the start in the direction of the sweep and wrapped into 0..360, so both
        // directions sort alike. For a square about its centre, start -90 and sweep -180, the
        // bottom-left corner gets 45 and the top-left 135; the others get 225 and 315, beyond the
        // span of 180.
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg - startDegrees;
        a *= direction;
        a = std::fmod(a, 360.0f);
        if (a < 0) a += 360.0f;
        // A corner lying on the start or end ray is left out, since that ray already reaches it.
        if (a > 1e-4f && a < span - 1e-4f) angles[count++] = a;
    }
    angles[count++] = span;
    // At most six: sorted in place by insertion.
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0 && angles[j] < angles[j - 1]; --j)
            std::swap(angles[j], angles[j - 1]);
    }

    const Vector2 centreUv = UvAt(rect, uv, centre);
    // Undoes the relative measure: multiplying by `direction` turns the angle back into a real one
    // before the ray is cast.
    auto pointAt = [&](float relative) {
        const float radians = (startDegrees + direction * relative) * Mathf::Deg2Rad;
        return Exit(rect, centre, Vector2(std::cos(radians), std::sin(radians)));
    };
    Vector2 previous = pointAt(angles[0]);
    for (std::size_t i = 1; i < count; ++i) {
        const Vector2 next = pointAt(angles[i]);
        // Rays that nearly coincide would give a triangle without area. For the square above, the
        // angles 0, 45, 135 and 180 give three triangles.
        if (angles[i] - angles[i - 1] > 1e-5f) {
            const Vector2 tri[3] = {centre, previous, next};
            const Vector2 tuv[3] = {centreUv, UvAt(rect, uv, previous), UvAt(rect, uv, next)};
            out.Triangle(tri, tuv);
        }
        previous = next;
    }
}

}  // namespace Engine::ImageGeometry
