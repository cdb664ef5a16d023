#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace Game::Race {

// The race camera of a circuit: the behaviour that moves the circuit's engine camera through the race's
// views. So far it only holds the camera it moves; the views are added with the camera's own behaviour.
class RaceCameraBehaviour : public Engine::Behaviour {
  public:
    Engine::Camera* Camera() const { return camera_.get(); }
    void SetCamera(Engine::Camera* camera) { camera_ = camera; }

  private:
    Engine::Ref<Engine::Camera> camera_;
};

}  // namespace Game::Race
