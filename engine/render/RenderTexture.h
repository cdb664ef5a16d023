#pragma once

#include "engine/render/RgbaImage.h"
#include "engine/render/Texture.h"

namespace Engine {

// An off-screen target that cameras render into: a colour buffer of width x height RGBA8 pixels (rows from
// the bottom up; headless, the clear writes it) and the bits of a depth buffer. Sizes are clamped to
// 0..16384. Every render into it changes its version.
class RenderTexture : public Texture {
  public:
    RenderTexture(int width, int height, int depthBits)
        : Texture(width, height),
          color_(this->width(), this->height()),
          depthBits_(depthBits > 0 ? depthBits : 0) {}

    int depth() const { return depthBits_; }
    bool isPowerOfTwo() const { return isPowerOfTwo_; }
    void SetIsPowerOfTwo(bool value) { isPowerOfTwo_ = value; }

    const RgbaImage& colorBuffer() const { return color_; }
    RgbaImage& colorBuffer() { return color_; }
    // A copy of the colour buffer.
    RgbaImage ReadPixels() const { return color_; }
    // Called by the backend after drawing into it.
    void MarkRendered() { Touch(); }

  protected:
    void ReleaseData() override {
        Texture::ReleaseData();
        color_ = RgbaImage();
    }

  private:
    RgbaImage color_;
    int depthBits_;
    bool isPowerOfTwo_ = false;
};

}  // namespace Engine
