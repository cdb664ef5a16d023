#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace TessaroPlatform::Instancing {

// The marker every copy tracked by the instance manager carries, so that the copy's destruction is noticed
// whoever destroys it.
class Instance : public Engine::Component {
  public:
    // Raised while the copy is being destroyed (it still exists).
    Engine::Event<Instance*> OnDestroyInstance;

  protected:
    void OnDestroy() override { OnDestroyInstance.Raise(this); }
};

}  // namespace TessaroPlatform::Instancing
