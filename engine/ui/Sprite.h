#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture2D.h"

namespace Engine {

// A named region of a texture, in pixels. A drawing backend reads `texture()` (shared: every sprite of an
// atlas holds the same one), `rect()` (the region in that texture's pixels, origin at its bottom-left corner,
// as its rows are stored) and `border()`. A sprite without a texture has only its geometry. Sprites are
// engine objects, so a `Ref<Sprite>` reads as null once the owner (the resource table) frees it.
class Sprite : public Object {
  public:
    // `border` is the nine-slice border in pixels (left, bottom, right, top). A pixels-per-unit of 0 or less
    // reads as 100.
    explicit Sprite(std::string name, Rect rect = Rect(0, 0, 0, 0), float pixelsPerUnit = 100.0f,
                    Vector4 border = Vector4(), std::shared_ptr<const Texture2D> texture = nullptr)
        : name_(std::move(name)),
          rect_(rect),
          pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
          border_(border),
          texture_(std::move(texture)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const Rect& rect() const { return rect_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& border() const { return border_; }
    // Size in units: the pixel size divided by pixels per unit, centred on the origin.
    Bounds bounds() const {
        return Bounds(Vector3::zero(),
                      Vector3(rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0));
    }
    // The texture holding the sprite's pixels; null for a sprite of geometry only.
    const std::shared_ptr<const Texture2D>& texture() const { return texture_; }
    bool hasPixels() const { return texture_ != nullptr; }

  private:
    std::string name_;
    Rect rect_;
    float pixelsPerUnit_;
    Vector4 border_;
    std::shared_ptr<const Texture2D> texture_;
};

}  // namespace Engine
