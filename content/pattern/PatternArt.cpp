/*
 * Builds the meshes and materials that the pattern templates share, from the look file. The
 * constructor reads the look first, because the mesh sizes and tints come from it, then fills the
 * two asset sets once. When the file is missing or refused it logs the reason and carries on with
 * the default look, so the sets are filled either way. Get reaches the instance through the
 * current world's services.
 */
#include "content/pattern/PatternArt.h"

#include <optional>
#include <string>

#include "content/circuits/CircuitData.h"
#include "content/effects/ParticleDesign.h"
#include "content/pattern/PatternMeshes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Shader.h"
#include "engine/scene/Resources.h"

namespace Game::Content {

namespace {

// Text that does not parse gives white, which as a multiplying tint leaves the vertex colours
// unchanged.
Engine::Color Colour(const std::string& text) {
    return ParseHexColor(text).value_or(Engine::Color::white());
}

// A material that blends over the road with its vertex alpha times "_Opacity".
std::shared_ptr<Engine::Material> Blended(const char* name, const std::string& tint) {
    // Each call makes a new material, so changing one tint or opacity leaves the others alone.
    auto material = Engine::Material::Create(Engine::Shader::kTransparentOpacity);
    material->SetName(name);
    material->SetColor(Colour(tint));
    return material;
}

}  // namespace

PatternArt::PatternArt(Engine::World& /*world*/) {
    // Holds the reason for the case where no text is found, since Read is not called then. When
    // Read does run, it replaces this text with its own result.
    std::string error = "the file is not in the built-in data";
    const std::optional<std::string> text = Engine::Resources::LoadDataFile(kLookDataName);
    std::optional<PatternLook> read = text ? PatternLook::Read(*text, error) : std::nullopt;
    if (read) {
        // Assigned only on success, so a refused file cannot leave a half-read look behind.
        look_ = std::move(*read);
    } else {
        Engine::Log::Error("The pattern look " + std::string(kLookDataName) + " cannot be read: " + error);
    }

    const PatternColors& c = look_.Colors;
    meshes_.TokenChip = PatternMeshes::TokenChip(look_.Token);
    meshes_.GuideArrowLeft = PatternMeshes::GuideArrow(look_.Token, true);
    meshes_.GuideArrowRight = PatternMeshes::GuideArrow(look_.Token, false);
    meshes_.CursorBar = PatternMeshes::Bar();
    const std::shared_ptr<Engine::Texture2D> ribbon = PatternMeshes::LaneTexture();

    materials_.Drift = Blended("PatternDrift", c.Lane);
    materials_.DriftUberMode = Blended("PatternDriftUberMode", c.LaneUber);
    // The list copies the shared pointers, not the materials, so the texture is set on the two
    // lane materials themselves, and both share one ribbon.
    for (const auto& lane : {materials_.Drift, materials_.DriftUberMode})
        lane->SetMainTexture(ribbon);
    materials_.NitroTokens = Blended("PatternNitroTokens", c.Token);
    materials_.NitroTokensUberMode = Blended("PatternNitroTokensUberMode", c.TokenUber);
    materials_.TapGuideNormal = Blended("PatternTapGuideNormal", c.TokenGuide);
    materials_.TapGuideUberMode = Blended("PatternTapGuideUberMode", c.TokenGuideUber);
    materials_.TapGuideDriftNormal = Blended("PatternTapGuideDriftNormal", c.LaneLock);
    materials_.TapGuideDriftUberMode = Blended("PatternTapGuideDriftUberMode", c.LaneLockUber);
    materials_.TokenSkipped = Blended("PatternTokenSkipped", c.TokenSkipped);
    materials_.CursorBar = Blended("PatternCursorBar", look_.Cursor.BarColor);
    materials_.CursorBar->SetFloat("_Opacity", look_.Cursor.BarOpacity);
    // Made without Blended because it uses the additive shader; no tint is set here.
    materials_.DriftParticles = Engine::Material::Create(Engine::Shader::kAdditive);
    materials_.DriftParticles->SetName("PatternDriftParticles");
    materials_.DriftParticles->SetMainTexture(ParticleDesign::SoftDisc());
}

PatternArt& PatternArt::Get() {
    // The result of Current is dereferenced at once, so a world must be current when this is
    // called.
    return Engine::World::Current()->Service<PatternArt>();
}

}  // namespace Game::Content
