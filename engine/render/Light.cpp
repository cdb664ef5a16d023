/*
 * Enters the light in its world's RenderSystem on waking and removes it on destruction if that
 * service can still be found.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

void Light::Awake() {
    gameObject()->world()->Service<RenderSystem>().AddLight(this);
}

void Light::OnDestroy() {
    if (RenderSystem* system = gameObject()->world()->FindService<RenderSystem>()) system->RemoveLight(this);
}

}  // namespace Engine
