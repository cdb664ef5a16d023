#pragma once

#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Engine {

// A named region of a texture, in pixels. Headless builds keep only the geometry: a sprite has no pixels
// here. Sprites are engine objects, so a `Ref<Sprite>` reads as null once the owner (the resource table)
// frees it.
class Sprite : public Object {
  public:
    // `border` is the nine-slice border in pixels (left, bottom, right, top). A pixels-per-unit of 0 or less
    // reads as 100.
    explicit Sprite(std::string name, Rect rect = Rect(0, 0, 0, 0), float pixelsPerUnit = 100.0f,
                    Vector4 border = Vector4())
        : name_(std::move(name)),
          rect_(rect),
          pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
          border_(border) {}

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
    bool hasPixels() const { return false; }

  private:
    std::string name_;
    Rect rect_;
    float pixelsPerUnit_;
    Vector4 border_;
};

}  // namespace Engine
