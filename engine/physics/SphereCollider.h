#pragma once

#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"

namespace Engine {

// A sphere in its object's local space (so a non-uniform scale makes it an ellipsoid). A negative radius
// counts as its magnitude.
class SphereCollider : public Collider {
  public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) {
        center_ = c;
        ShapeChanged();
    }
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }

    // A ray that starts inside the sphere does not hit it.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool LocalBounds(Vector3& min, Vector3& max) const override;

  private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

}  // namespace Engine
