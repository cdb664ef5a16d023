#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Graphic;
}

namespace Game::Content {

// Keeps its object's graphic at the alpha of another graphic, every frame after the tweens have run: a
// fixed caption that fades with the text a tween fades.
class AlphaFollower : public Engine::Behaviour {
  public:
    Engine::Graphic* Source() const { return source_.get(); }
    void SetSource(Engine::Graphic* source);

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    Engine::Ref<Engine::Graphic> source_;
    Engine::Ref<Engine::Graphic> own_;
};

}  // namespace Game::Content
