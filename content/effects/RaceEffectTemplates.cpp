/*
 * Builds the race's skid smoke, skid marks and car effects from one data file. Registration reads
 * the file once, and the template builders then share that one immutable copy, so later edits to
 * the file have no effect until registration runs again. The particle objects come from
 * ParticleDesign, while the skid mark's tread texture is painted here.
 */
#include "content/effects/RaceEffectTemplates.h"

#include <algorithm>
#include <map>

#include "content/circuits/CircuitData.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Resources.h"
#include "game/race/CarFXBehaviour.h"
#include "game/race/SkidMarkBehaviour.h"

namespace Game::Content {

namespace {

constexpr int kTreadWidth = 16;
constexpr int kTreadLength = 32;

// Turns the file's entries into the race's configuration, finding each system by name. An unknown
// name keeps its entry and timing but with a null system, so the list stays as long as the file's.
// One system may serve several entries.
Race::CarFXBehaviour::Effect Entries(
    const std::vector<EffectEntry>& entries,
    const std::map<std::string, Engine::ParticleSystem*, std::less<>>& systems) {
    Race::CarFXBehaviour::Effect effect;
    for (const EffectEntry& entry : entries) {
        const auto it = systems.find(entry.System);
        Race::ParticleSystemConfig config;
        config.particleSystem = it != systems.end() ? it->second : nullptr;
        config.startDelay = entry.StartDelay;
        config.duration = entry.Duration;
        effect.push_back(config);
    }
    return effect;
}

}  // namespace

// The file's name must be registered beforehand, as RegisterRaceEffectTemplates does before it
// calls this.
std::optional<RaceEffectsData> LoadRaceEffects(std::string& error) {
    const std::optional<std::string> text = Engine::Resources::LoadDataFile(kRaceEffectsDataName);
    if (!text) {
        error = "the race effects file cannot be read";
        return std::nullopt;
    }
    return RaceEffectsData::Read(*text, error);
}

std::shared_ptr<Engine::Texture2D> SkidMarkTexture() {
    static const std::shared_ptr<Engine::Texture2D> texture = [] {
        auto t = std::make_shared<Engine::Texture2D>(kTreadWidth, kTreadLength);
        t->SetName("Skid mark tread");
        // The texture repeats, and its 32 rows are a whole number of 8-row blocks, so the pattern
        // runs on without a break where one copy meets the next.
        t->SetWrapMode(Engine::TextureWrapMode::Repeat);
        for (int v = 0; v < kTreadLength; ++v) {
            for (int u = 0; u < kTreadWidth; ++u) {
                // Rubber laid heaviest in the middle, thinning to the edges, with two grooves and a block
                // pattern that breaks every eighth row.
                const float across = 1.0f - std::abs(static_cast<float>(u) - 7.5f) / 8.5f;
                // Alpha is about 0.97 in the two middle columns and 0.51 at the edges. Columns 4
                // and 11 mirror each other about the centre at 7.5; their 0.77 drops to about 0.27
                // in the groove, and to 0.16 where a block row crosses it.
                float alpha = 0.45f + 0.55f * across;
                if (u == 4 || u == 11) alpha *= 0.35f;
                if (v % 8 == 0) alpha *= 0.6f;
                t->SetPixel(u, v, Engine::Color32(255, 255, 255, Engine::Color32::ToByte(alpha)));
            }
        }
        t->Apply();
        return t;
    }();
    return texture;
}

Engine::GameObject* BuildSkidSmoke(const RaceEffectsData& data) {
    // The race places the smoke at each skid position itself.
    ParticleDesign smoke = data.SkidSmoke;
    // Works on a copy, since the loaded data is shared and constant. The design's own name and
    // pose are replaced, so whatever the file gives for them has no effect on the smoke.
    smoke.Name = "SkidSmoke";
    smoke.Position = {};
    smoke.Rotation = {};
    return smoke.Make(nullptr)->gameObject();
}

std::shared_ptr<Engine::Material> SkidMarkMaterial(const SkidMarkData& data) {
    auto material = Engine::Material::Create(Engine::Shader::kTransparentOpacity);
    material->SetName("Skid mark");
    material->SetColor(ParseHexColor(data.Colour).value_or(Engine::Color::black()));
    material->SetFloat("_Opacity", data.Opacity);
    material->SetMainTexture(SkidMarkTexture());
    return material;
}

// The material is passed in rather than created here so that all marks from the template share
// one. The mesh filter is left without a mesh at this point.
Engine::GameObject* BuildSkidMark(const RaceEffectsData& data, std::shared_ptr<Engine::Material> material) {
    Engine::GameObject* root = Engine::GameObject::Create("SkidMark");
    root->AddComponent<Engine::MeshFilter>();
    auto* renderer = root->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    renderer->SetShadowCastingMode(Engine::ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);
    auto* mark = root->AddComponent<Race::SkidMarkBehaviour>();
    mark->SetWidth(data.SkidMark.Width);
    mark->SetVertexSpacing(data.SkidMark.VertexSpacing);
    mark->SetMaxDistance(data.SkidMark.MaxDistance);
    mark->SetTilevPerUnit(data.SkidMark.TilevPerUnit);
    return root;
}

Engine::GameObject* BuildCarFX(const RaceEffectsData& data) {
    Engine::GameObject* root = Engine::GameObject::Create("CarFX");
    std::map<std::string, Engine::ParticleSystem*, std::less<>> systems;
    // The systems must exist before the entries below are resolved, because those look them up in
    // this map. With two designs of the same name both objects are made, but entries reach only
    // the later one.
    for (const ParticleDesign& design : data.CarFX.Systems)
        systems[design.Name] = design.Make(root->transform());
    auto* fx = root->AddComponent<Race::CarFXBehaviour>();
    const CarFXData& d = data.CarFX;
    fx->SetParticleSystemNitroTokenGet(Entries(d.NitroTokenGet, systems));
    fx->SetParticleSystemNitroTokenFail(Entries(d.NitroTokenFail, systems));
    fx->SetParticleSystemNitroTokenGetInUber(Entries(d.NitroTokenGetInUber, systems));
    fx->SetParticleSystemNitroConversion(Entries(d.NitroConversion, systems));
    fx->SetParticleSystemNitroStart(Entries(d.NitroStart, systems));
    fx->SetParticleSystemNitroStartSlow(Entries(d.NitroStartSlow, systems));
    return root;
}

// Without readable data the error is logged and none of the three templates is registered here,
// though the data file's name stays registered.
void RegisterRaceEffectTemplates() {
    Engine::Resources::RegisterDataFile(std::string(kRaceEffectsDataName), "effects/RaceEffects.json");
    std::string error;
    std::optional<RaceEffectsData> loaded = LoadRaceEffects(error);
    if (!loaded) {
        Engine::Log::Error("Race effects: " + error);
        return;
    }
    // Shared ownership lets each builder keep the data alive after this function returns, without
    // copying it per template.
    const auto data = std::make_shared<const RaceEffectsData>(std::move(*loaded));
    Engine::Resources::RegisterTemplate(std::string(kSkidParticlesTemplatePath),
                                        [data] { return BuildSkidSmoke(*data); });
    // Made once, outside the builder, so that laying many marks does not create a material for
    // each.
    const auto markMaterial = SkidMarkMaterial(data->SkidMark);
    Engine::Resources::RegisterTemplate(std::string(kSkidMarkTemplatePath),
                                        [data, markMaterial] { return BuildSkidMark(*data, markMaterial); });
    Engine::Resources::RegisterTemplate(std::string(kCarFXTemplatePath),
                                        [data] { return BuildCarFX(*data); });
}

}  // namespace Game::Content
