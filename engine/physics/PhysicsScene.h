#pragma once

#include <vector>

namespace Engine {

class Collider;
class World;

// The colliders of one world (a world service), in creation order; colliders join at creation and leave
// at destruction.
class PhysicsScene {
  public:
    explicit PhysicsScene(World& /*world*/) {}

    void Add(Collider* collider) { colliders_.push_back(collider); }
    void Remove(Collider* collider);
    const std::vector<Collider*>& colliders() const { return colliders_; }

  private:
    std::vector<Collider*> colliders_;
};

}  // namespace Engine
