/*
 * Builds the road, barriers, ground, gates, scenery, sun and sky of a circuit as child objects of
 * its root. The marks and the road path come first, since the later geometry is laid from them.
 * Each mesh part is filled in a MeshBuilder and handed to Part, which turns it into an object and
 * adds its triangles to the report. The order matters for the scenery: the placer needs the
 * terrain, and the gates must reserve their ground before any model is placed.
 */
#include "content/scenery/CircuitDressing.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "content/scenery/CircuitAtmosphere.h"
#include "content/scenery/MeshBuilder.h"
#include "content/scenery/RaceGates.h"
#include "content/scenery/RoadBarriers.h"
#include "content/scenery/RoadMarks.h"
#include "content/scenery/RoadPath.h"
#include "content/scenery/RoadSurface.h"
#include "content/scenery/SceneryPlacer.h"
#include "content/scenery/Terrain.h"
#include "content/scenes/SceneLayers.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skybox.h"
#include "game/race/RaceCameraBehaviour.h"

namespace Game::Content {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;

namespace {

// One pair is made for each Build call and shared by its parts. Part lists lit before glow,
// matching the submesh order of MeshBuilder::Build.
struct Materials {
    std::shared_ptr<Engine::Material> lit = Engine::Material::Create(Engine::Shader::kLitDirectional);
    std::shared_ptr<Engine::Material> glow = Engine::Material::Create(Engine::Shader::kUnlitVertexColor);
};

// An object drawing the builder's mesh (which empties the builder), with the lit material and, when it has
// glowing triangles, the glow; its triangles are added to `count`.
GameObject* Part(const std::string& name, Engine::Transform* parent, MeshBuilder& builder,
                 const Materials& materials, int layer, std::size_t& count) {
    // Counted before Build, which leaves the builder empty and would make this add 0.
    count += builder.triangleCount();
    GameObject* object = GameObject::Create(name, parent);
    // The meshes are laid in world space, as the circuit's poses are.
    object->transform()->SetPosition(Vector3::zero());
    object->transform()->SetRotation(Engine::Quaternion::identity());
    object->SetLayer(layer);
    std::shared_ptr<Engine::Mesh> mesh = builder.Build(name);
    object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer->SetShadowCastingMode(Engine::ShadowCastingMode::Off);
    // A second submesh exists only when the builder held glowing triangles, so the material list
    // has one entry per submesh.
    if (mesh->subMeshCount() > 1) {
        renderer->SetSharedMaterials({materials.lit, materials.glow});
    } else {
        renderer->SetSharedMaterials({materials.lit});
    }
    return object;
}

// A colour text that cannot be parsed shows up as magenta instead of stopping the build.
Color LookColor(const std::string& text) {
    return ParseHexColor(text).value_or(Color::magenta());
}

// Numbers start at 1 with at least two digits: index 0 gives Scenery01 and index 11 gives
// Scenery12. Text beyond 31 characters is cut off.
std::string Numbered(const char* stem, std::size_t index) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02zu", stem, index + 1);
    return text;
}

}  // namespace

bool CircuitDressing::Build(const CircuitData& data, const SceneryStyle& style,
                            Race::CircuitBehaviour& circuit, std::string& error, DressingReport* report) {
    // Written as a negation so that a NaN length is refused along with zero and negative ones. It
    // comes before any object is created, so a failure leaves the circuit untouched.
    if (!(circuit.Length() > 0.0f)) {
        error = "the circuit " + circuit.Name() + " has no road to dress";
        return false;
    }
    DressingReport counts;
    Engine::Transform* root = circuit.transform();
    const Materials materials;

    const RoadMarks marks = RoadMarks::Of(circuit, data);
    const RoadPath road(circuit, marks.Breaks(circuit.Length()));

    MeshBuilder surface;
    BuildRoadSurface(road, marks, style.Road, surface);
    GameObject* roadObject = Part("Road", root, surface, materials, kRoadLayer, counts.Road);
    // The collider is added once the object already carries its mesh filter and mesh.
    roadObject->AddComponent<Engine::MeshCollider>();

    MeshBuilder barriers;
    BuildRoadBarriers(road, style.Barrier, barriers);
    Part("Barriers", root, barriers, materials, kDefaultLayer, counts.Barriers);

    // Going through 32 bits first keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295, not the largest 64-bit value.
    const std::uint64_t seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(data.Roadside.Seed));
    const Terrain terrain(road, style.Terrain, data.Roadside,
                          Engine::Color32(LookColor(data.Look.GroundColor)), seed);
    MeshBuilder ground;
    terrain.Build(ground);
    GameObject* groundObject = Part("Ground", root, ground, materials, kDefaultLayer, counts.Ground);
    // Water hangs under the ground object, and its triangles are counted as ground.
    if (terrain.HasWater()) {
        MeshBuilder water;
        terrain.BuildWater(water);
        Part("Water", groundObject->transform(), water, materials, kDefaultLayer, counts.Ground);
    }

    // The gates first, so that the scenery keeps clear of their pillars.
    SceneryPlacer placer(road, terrain, data.Roadside);
    // Builds one gate across the road at the given distance and keeps the scenery off it. It
    // captures the placer by reference, so its reservations hold for the Place calls below.
    auto gate = [&](const char* name, float distance, bool start) {
        const RoadRow row = road.RowAt(distance);
        MeshBuilder gates;
        if (start) {
            BuildStartGantry(row, style.Gates, gates);
        } else {
            BuildFinishBanner(row, style.Gates, gates);
        }
        // One pillar stands on each side of the centre line, and each foot reserves its own spot.
        for (float side : {1.0f, -1.0f}) {
            const Vector3 foot = row.At(side * kGatePillarOffset);
            placer.Reserve(foot.x, foot.z, 2.0f);
        }
        Part(name, root, gates, materials, kDefaultLayer, counts.Gates);
    };
    // The gantry stands just ahead of the grid, where the cars see its lights.
    gate("StartGantry", circuit.TrackStartPos() + 10.0f, true);
    gate("FinishBanner", marks.Finish, false);

    // The same chunks go to every rule, so models from different rules can share a mesh. The
    // rule's index is passed along with it, so reordering the style's props changes what Place is
    // given.
    std::vector<MeshBuilder> chunks;
    for (std::size_t i = 0; i < style.Props.size(); ++i)
        counts.Models += placer.Place(style.Props[i], i, chunks);
    GameObject* scenery = GameObject::Create("Scenery", root);
    // Empty chunks make no object but keep their number: if the second of three is empty, the
    // names are Scenery01 and Scenery03.
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].empty()) continue;
        Part(Numbered("Scenery", i), scenery->transform(), chunks[i], materials, kDefaultLayer,
             counts.Scenery);
    }

    const CircuitLook& look = data.Look;
    GameObject* sun = GameObject::Create("Sun", root);
    const Vector3 direction(look.LightDirection.X, look.LightDirection.Y, look.LightDirection.Z);
    // LookRotation needs an up vector that is not parallel to the view direction. A light within
    // about 8 degrees of vertical, such as (0, -1, 0), therefore uses forward instead of up.
    const Vector3 sideways = std::fabs(direction.normalized().y) > 0.99f ? Vector3::forward() : Vector3::up();
    sun->transform()->SetRotation(Engine::Quaternion::LookRotation(direction.normalized(), sideways));
    auto* light = sun->AddComponent<Engine::Light>();
    light->SetColor(LookColor(look.LightColor));
    light->SetIntensity(look.LightIntensity);

    // One sky material serves both the atmosphere and the race camera's own skybox, so the two
    // always match.
    const std::shared_ptr<Engine::Material> sky = Engine::Skybox::CreateGradient(
        LookColor(look.SkyTop), LookColor(look.SkyHorizon), LookColor(look.FogColor));
    auto* atmosphere = GameObject::Create("Atmosphere", root)->AddComponent<CircuitAtmosphere>();
    atmosphere->SetAmbient(LookColor(look.AmbientColor));
    atmosphere->SetSky(sky);
    // A circuit may have no race camera, or one without a camera component; it then has only the
    // atmosphere's sky.
    if (Race::RaceCameraBehaviour* raceCamera = circuit.CircuitCamera()) {
        if (Engine::Camera* camera = raceCamera->Camera()) {
            camera->SetClearFlags(Engine::CameraClearFlags::Skybox);
            camera->gameObject()->AddComponent<Engine::Skybox>()->SetMaterial(sky);
        }
    }
    // Written only on success; after a failure the caller's report keeps its old values.
    if (report != nullptr) *report = counts;
    return true;
}

}  // namespace Game::Content
