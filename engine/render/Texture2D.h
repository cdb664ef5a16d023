#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RgbaImage.h"
#include "engine/render/Texture.h"

namespace Engine {

// A texture made of RGBA8 pixels held on the CPU (rows from the bottom up), sizes clamped to 0..16384. Pixel
// edits take effect for the renderer at `Apply`, which changes the version.
class Texture2D : public Texture {
  public:
    // Transparent black.
    Texture2D(int width, int height) : Texture(width, height), image_(this->width(), this->height()) {}
    explicit Texture2D(RgbaImage image);

    Color32 GetPixel(int x, int y) const { return image_.GetPixel(x, y); }
    void SetPixel(int x, int y, Color32 c) { image_.SetPixel(x, y, c); }
    const RgbaImage& image() const { return image_; }
    // Replaces every pixel; a list of another length than width x height is refused (an error is logged).
    bool SetPixels(const std::vector<Color32>& pixels);
    void Apply() { Touch(); }

  protected:
    void ReleaseData() override;

  private:
    RgbaImage image_;
};

}  // namespace Engine
