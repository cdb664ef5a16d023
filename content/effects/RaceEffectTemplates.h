#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/effects/RaceEffectsData.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace Game::Content {

// The object templates of the cars' race effects, built from data/effects/RaceEffects.json.

// The car effects under each car's drift pivot; the race makes them by this path.
inline constexpr std::string_view kCarFXTemplatePath = "Particles/CarFX";
// The race manager's settings name these: the smoke at each skidding wheel and the mark each wheel leaves.
inline constexpr std::string_view kSkidParticlesTemplatePath = "Particles/SkidSmoke";
inline constexpr std::string_view kSkidMarkTemplatePath = "Race/SkidMark";

// The built-in data table's name of the effects file.
inline constexpr std::string_view kRaceEffectsDataName = "Effects/RaceEffects";

// The effects data, read and checked from the registered file; nothing with the reason in `error`.
std::optional<RaceEffectsData> LoadRaceEffects(std::string& error);

// A root "SkidSmoke" carrying the smoke system itself (emission off).
Engine::GameObject* BuildSkidSmoke(const RaceEffectsData& data);
// The skid marks' material: the tread texture tinted with the data's colour and opacity, see-through.
std::shared_ptr<Engine::Material> SkidMarkMaterial(const SkidMarkData& data);
// A root "SkidMark" with a `SkidMarkBehaviour`, its mesh filter and a renderer drawing with `material`.
Engine::GameObject* BuildSkidMark(const RaceEffectsData& data, std::shared_ptr<Engine::Material> material);
// A root "CarFX" with a `CarFXBehaviour`, its systems as children and its six effects.
Engine::GameObject* BuildCarFX(const RaceEffectsData& data);
// The tread texture of the skid marks: white, its alpha drawing the tread (grooves and blocks), repeating
// along V.
std::shared_ptr<Engine::Texture2D> SkidMarkTexture();

// Registers the effects file and the three templates (idempotent). A file that cannot be read is logged as
// an error and registers no template.
void RegisterRaceEffectTemplates();

}  // namespace Game::Content
