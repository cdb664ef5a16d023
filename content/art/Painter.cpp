#include "content/art/Painter.h"

#include <algorithm>
#include <cmath>

namespace Game::Content {
namespace {

// Pixels are visited in square blocks of kBlock, split once into quarters near an edge; the distance at a
// block's centre tells whether the whole block lies inside or outside the edge's ramp, since no pixel
// centre of a block of side n is further than (n - 1) / sqrt(2) from it and the distance changes no faster
// than the point moves.
constexpr int kBlock = 8;

float Reach(int side) {
    return std::sqrt(2.0f) * static_cast<float>(side - 1) * 0.5f;
}

}  // namespace

template <typename PixelFn>
void Painter::Cover(const Shape& shape, float softness, PixelFn&& apply) {
    softness = std::max(softness, 1e-3f);
    const float ramp = softness * 0.5f;
    const Engine::Rect& b = shape.Bounds();
    const int x0 = std::max(0, static_cast<int>(std::floor(b.xMin() - ramp)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.yMin() - ramp)));
    const int x1 = std::min(target_.Width(), static_cast<int>(std::ceil(b.xMax() + ramp)) + 1);
    const int y1 = std::min(target_.Height(), static_cast<int>(std::ceil(b.yMax() + ramp)) + 1);

    // `part` is the shape, or near an edge the part of it that matters in the block.
    const auto block = [&](const Shape& part, int bx, int by, int side, auto&& self) -> void {
        const int ex = std::min(bx + side, x1);
        const int ey = std::min(by + side, y1);
        const Engine::Vector2 centre(bx + side * 0.5f, by + side * 0.5f);
        const float d = part.Distance(centre);
        const float reach = Reach(side);
        if (d - reach >= ramp) return;
        if (d + reach <= -ramp) {
            for (int y = by; y < ey; ++y) {
                for (int x = bx; x < ex; ++x)
                    apply(x, y, Engine::Vector2(x + 0.5f, y + 0.5f), 1.0f);
            }
            return;
        }
        if (side == kBlock) {
            const Shape near = part.Near(centre, reach, ramp);
            const int half = side / 2;
            for (int qy = by; qy < ey; qy += half) {
                for (int qx = bx; qx < ex; qx += half)
                    self(near, qx, qy, half, self);
            }
            return;
        }
        for (int y = by; y < ey; ++y) {
            for (int x = bx; x < ex; ++x) {
                const Engine::Vector2 p(x + 0.5f, y + 0.5f);
                const float coverage = Coverage(part.Distance(p), softness);
                if (coverage > 0.0f) apply(x, y, p, coverage);
            }
        }
    };
    for (int by = y0; by < y1; by += kBlock) {
        for (int bx = x0; bx < x1; bx += kBlock)
            block(shape, bx, by, kBlock, block);
    }
}

void Painter::Fill(const Shape& shape, const Paint& paint, float softness) {
    if (paint.IsSolid()) {
        const Engine::Color color = paint.Premultiplied(Engine::Vector2());
        if (!(color.a > 0.0f)) return;
        Cover(shape, softness, [this, color](int x, int y, Engine::Vector2, float coverage) {
            target_.Blend(x, y, color, coverage);
        });
        return;
    }
    if (paint.SameAlongRows()) {
        int row = -1;
        Engine::Color color;
        Cover(shape, softness, [&](int x, int y, Engine::Vector2 p, float coverage) {
            if (y != row) {
                row = y;
                color = paint.Premultiplied(p);
            }
            target_.Blend(x, y, color, coverage);
        });
        return;
    }
    Cover(shape, softness, [this, &paint](int x, int y, Engine::Vector2 p, float coverage) {
        target_.Blend(x, y, paint.Premultiplied(p), coverage);
    });
}

void Painter::Erase(const Shape& shape, float softness) {
    Cover(shape, softness,
          [this](int x, int y, Engine::Vector2, float coverage) { target_.Erase(x, y, coverage); });
}

}  // namespace Game::Content
