#pragma once

#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"

namespace Engine {

// A box in its object's local space: `center` and `size` are local, so the box follows the object's whole
// transform. A negative size counts as its magnitude.
class BoxCollider : public Collider {
  public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) {
        center_ = c;
        ShapeChanged();
    }
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) {
        size_ = s;
        ShapeChanged();
    }

    // A ray that starts inside the box does not hit it.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool LocalBounds(Vector3& min, Vector3& max) const override;

  private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

}  // namespace Engine
