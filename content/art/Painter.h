#pragma once

#include "content/art/Bitmap.h"
#include "content/art/Paint.h"
#include "content/art/Shape.h"

namespace Game::Content {

// Draws shapes into a bitmap with anti-aliased edges. A pixel's coverage comes from the shape's distance at
// the pixel's centre: 1 where the centre lies half a pixel or more inside the edge, 0 half a pixel or more
// outside, linear in between (a centre on the edge is half covered). A softness above 1 widens that ramp to
// as many pixels, for glows and shadows.
class Painter {
  public:
    explicit Painter(Bitmap& target) : target_(target) {}

    Bitmap& Target() const { return target_; }

    void Fill(const Shape& shape, const Paint& paint, float softness = 1.0f);
    // Takes the shape's coverage away from what is painted (cut-outs through several layers).
    void Erase(const Shape& shape, float softness = 1.0f);

    // Coverage of a point whose distance to the edge is `distance`.
    static float Coverage(float distance, float softness = 1.0f) {
        const float c = 0.5f - distance / softness;
        return c <= 0.0f ? 0.0f : (c >= 1.0f ? 1.0f : c);
    }

  private:
    template <typename PixelFn>
    void Cover(const Shape& shape, float softness, PixelFn&& apply);

    Bitmap& target_;
};

}  // namespace Game::Content
