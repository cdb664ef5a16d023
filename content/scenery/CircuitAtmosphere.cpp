/*
 * Swaps the global ambient light and skybox for the circuit's own while enabled and puts the old
 * ones back afterwards; values set while disabled wait for the next enable.
 */
#include "content/scenery/CircuitAtmosphere.h"

#include "engine/render/RenderSettings.h"

namespace Game::Content {

void CircuitAtmosphere::SetAmbient(const Engine::Color& color) {
    ambient_ = color;
    if (applied_) Engine::RenderSettings::SetAmbientLight(ambient_);
}

void CircuitAtmosphere::SetSky(std::shared_ptr<Engine::Material> sky) {
    sky_ = std::move(sky);
    if (applied_) Engine::RenderSettings::SetSkybox(sky_);
}

void CircuitAtmosphere::Apply() {
    Engine::RenderSettings::SetAmbientLight(ambient_);
    Engine::RenderSettings::SetSkybox(sky_);
}

void CircuitAtmosphere::OnEnable() {
    // Saved before Apply, which would otherwise overwrite the values to restore.
    previousAmbient_ = Engine::RenderSettings::ambientLight();
    previousSky_ = Engine::RenderSettings::skybox();
    Apply();
    applied_ = true;
}

void CircuitAtmosphere::OnDisable() {
    if (!applied_) return;
    applied_ = false;
    // Ambient and sky are checked separately, so one can be restored while the other stays.
    if (Engine::RenderSettings::ambientLight() == ambient_)
        Engine::RenderSettings::SetAmbientLight(previousAmbient_);
    if (Engine::RenderSettings::skybox() == sky_) Engine::RenderSettings::SetSkybox(previousSky_);
    previousSky_.reset();
}

}  // namespace Game::Content
