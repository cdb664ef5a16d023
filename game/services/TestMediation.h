#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Game::Services {

// A debug component: hides its test object at its first frame; MostrarTest (for a button) opens the ad
// plug-in's test suite through the ad driver.
class TestMediation : public Engine::Behaviour {
  public:
    Engine::GameObject* Test() const { return test_.get(); }
    void SetTest(Engine::GameObject* test) { test_ = test; }

    // Nothing without an ad driver.
    void MostrarTest();

  protected:
    void Start() override;

  private:
    Engine::Ref<Engine::GameObject> test_;
};

}  // namespace Game::Services
