#pragma once

#include "engine/render/Texture2D.h"

namespace Engine {

// An off-screen target that a camera renders into: a colour buffer of width x height RGBA8 pixels (bottom row
// first) and the bits of its depth buffer (kept, not used headless). Sizes are clamped to 0..16384.
class RenderTexture {
  public:
    static constexpr int kMaxSize = 16384;

    RenderTexture(int width, int height, int depthBits)
        : color_(Clamp(width), Clamp(height)), depthBits_(depthBits > 0 ? depthBits : 0) {}

    int width() const { return color_.width; }
    int height() const { return color_.height; }
    int depth() const { return depthBits_; }

    const Texture2D& color() const { return color_; }
    Texture2D& color() { return color_; }
    // A copy of the colour buffer.
    Texture2D ReadPixels() const { return color_; }

  private:
    static int Clamp(int v) { return v < 0 ? 0 : (v > kMaxSize ? kMaxSize : v); }
    Texture2D color_;
    int depthBits_;
};

}  // namespace Engine
