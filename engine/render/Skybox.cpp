/*
 * Builds gradient sky materials by setting three colour properties on a new material of the
 * gradient shader.
 */
#include "engine/render/Skybox.h"

namespace Engine {

std::shared_ptr<Material> Skybox::CreateGradient(const Color& top, const Color& bottom) {
    // A top channel of 0.2 and a bottom of 0.6 give 0.4 at the horizon.
    return CreateGradient(top, Color::Lerp(top, bottom, 0.5f), bottom);
}

std::shared_ptr<Material> Skybox::CreateGradient(const Color& top, const Color& horizon,
                                                 const Color& bottom) {
    auto sky = Material::Create(Shader::kSkyboxGradient);
    sky->SetColor("_TopColor", top);
    sky->SetColor("_HorizonColor", horizon);
    sky->SetColor("_BottomColor", bottom);
    return sky;
}

}  // namespace Engine
