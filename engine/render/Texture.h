#pragma once

#include <cstdint>
#include <string>

#include "engine/render/Asset.h"

namespace Engine {

enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };

// Base of the textures a material can name: a size in pixels, how it is sampled, and a version that changes
// whenever its pixels do, so a backend uploads a texture again only after a change.
class Texture : public Asset {
  public:
    static constexpr int kMaxSize = 16384;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }
    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; }
    std::uint64_t version() const { return version_; }

  protected:
    Texture(int width, int height) : width_(ClampSize(width)), height_(ClampSize(height)) {}
    Texture(const Texture& other) = default;
    static int ClampSize(int v) { return v < 0 ? 0 : (v > kMaxSize ? kMaxSize : v); }
    void Touch() { ++version_; }
    void ReleaseData() override {
        width_ = 0;
        height_ = 0;
        Touch();
    }

  private:
    int width_;
    int height_;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    FilterMode filterMode_ = FilterMode::Bilinear;
    std::uint64_t version_ = 1;
};

}  // namespace Engine
