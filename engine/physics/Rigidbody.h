#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

// A marker of a body that game code poses by hand: nothing is simulated. Its pose is its object's.
class Rigidbody : public Component {
  public:
    Vector3 position() const { return transform()->position(); }
    Quaternion rotation() const { return transform()->rotation(); }
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value) { isKinematic_ = value; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value) { useGravity_ = value; }

  private:
    bool isKinematic_ = false;
    bool useGravity_ = true;
};

}  // namespace Engine
