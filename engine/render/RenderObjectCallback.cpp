/*
 * Keeps the behaviour in its world's render system from creation to destruction, tolerating a
 * world without that system at the end.
 */
#include "engine/render/RenderObjectCallback.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

void RenderObjectCallback::Awake() {
    gameObject()->world()->Service<RenderSystem>().AddCallback(this);
}

void RenderObjectCallback::OnDestroy() {
    if (RenderSystem* system = gameObject()->world()->FindService<RenderSystem>())
        system->RemoveCallback(this);
}

}  // namespace Engine
