/*
 * Forwards scene-wide settings to the render system of whichever world is current at the moment of
 * the call. Nothing is stored here, so switching worlds switches the values that are read and
 * written.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderSystem.h"

namespace Engine {

Color RenderSettings::ambientLight() {
    // Current() makes the system when a world lacks one, so null here means that there is no world
    // at all.
    RenderSystem* s = RenderSystem::Current();
    return s ? s->ambientLight() : RenderSystem::kDefaultAmbientLight;
}

void RenderSettings::SetAmbientLight(const Color& color) {
    if (RenderSystem* s = RenderSystem::Current()) s->SetAmbientLight(color);
}

std::shared_ptr<Material> RenderSettings::skybox() {
    RenderSystem* s = RenderSystem::Current();
    return s ? s->skybox() : nullptr;
}

void RenderSettings::SetSkybox(std::shared_ptr<Material> material) {
    if (RenderSystem* s = RenderSystem::Current()) s->SetSkybox(std::move(material));
}

int RenderSettings::pixelLightCount() {
    RenderSystem* s = RenderSystem::Current();
    return s ? s->pixelLightCount() : RenderSystem::kDefaultPixelLightCount;
}

void RenderSettings::SetPixelLightCount(int count) {
    if (RenderSystem* s = RenderSystem::Current()) s->SetPixelLightCount(count);
}

bool RenderSettings::invertCulling() {
    RenderSystem* s = RenderSystem::Current();
    // False without a world, the same as a new system's initial value.
    return s != nullptr && s->invertCulling();
}

void RenderSettings::SetInvertCulling(bool value) {
    if (RenderSystem* s = RenderSystem::Current()) s->SetInvertCulling(value);
}

}  // namespace Engine
