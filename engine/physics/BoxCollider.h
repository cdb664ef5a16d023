#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Engine {

// Base of the colliders: an enabled flag and the trigger flag. Colliders take no part in the frame.
class Collider : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    bool isTrigger = false;

  private:
    bool enabled_ = true;
};

// A box in its object's local space: `center` and `size` are local, so the box follows the object's whole
// transform (position, rotation and scale).
class BoxCollider : public Collider {
  public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
};

}  // namespace Engine
