/*
 * Turns design files into templates that can build cars. Registration walks the design folder,
 * loads and checks one design after another, prepares the assets that copies of a car share, and
 * registers a factory that assembles a new object tree when called. The factory holds shared
 * ownership of its assets, so they stay alive as long as it does. A data file must be registered
 * before its design is loaded, because loading goes through the resource paths and not through the
 * folder.
 */
#include "content/cars/CarTemplates.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "content/cars/CarPictures.h"
#include "content/circuits/CircuitGeometry.h"
#include "content/effects/RaceEffectTemplates.h"
#include "engine/core/CreationBatch.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Paths.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Resources.h"
#include "game/race/CarBehaviour.h"

namespace Game::Content {

using Engine::GameObject;
using Engine::Vector3;
using Race::CarBehaviour;

namespace {

struct WheelSlot {
    CarBehaviour::Wheel wheel;
    const char* name;
    float side;  // -1 left, +1 right
    bool front;
};

constexpr std::array<WheelSlot, 4> kWheels{{{CarBehaviour::FrontLeft, "FrontLeft", -1.0f, true},
                                            {CarBehaviour::FrontRight, "FrontRight", 1.0f, true},
                                            {CarBehaviour::RearLeft, "RearLeft", -1.0f, false},
                                            {CarBehaviour::RearRight, "RearRight", 1.0f, false}}};

// The mesh and materials are shared pointers moved into the components, so copies of a car point
// at the same mesh instead of duplicating it.
GameObject* MeshObject(const std::string& name, Engine::Transform* parent, std::shared_ptr<Engine::Mesh> mesh,
                       std::vector<std::shared_ptr<Engine::Material>> materials) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterials(std::move(materials));
    return object;
}

// A call makes a new material; the sharing comes from the static variables in CarAssets::Make,
// which call this once and keep the result.
std::shared_ptr<Engine::Material> SharedMaterial(std::string_view shader, const char* name) {
    auto material = Engine::Material::Create(shader);
    material->SetName(name);
    return material;
}

}  // namespace

std::string CarTemplatePath(std::string_view classId) {
    return std::string(kCarTemplatePrefix) + std::string(classId);
}

std::string CarThumbnailPath(std::string_view classId) {
    return std::string(kCarThumbnailPrefix) + std::string(classId);
}

// The steps depend on each other: the meshes need the design before it is moved away, and the
// thumbnail is drawn from the assets once their other fields are filled.
std::shared_ptr<CarAssets> CarAssets::Make(CarDesign design, const RaceEffectsData* effects) {
    // Every car draws with the same three materials: lit vertex colours, unlit lamps and a see-through
    // shadow.
    static const auto body = SharedMaterial(Engine::Shader::kLitDirectional, "Car body");
    // Like the body material, this is created on the first call and reused by later ones, so
    // changing it changes the lamps of all cars.
    static const auto lamps = SharedMaterial(Engine::Shader::kUnlitVertexColor, "Car lamps");
    static const auto shadow = SharedMaterial(Engine::Shader::kTransparentOpacity, "Car shadow");
    auto assets = std::make_shared<CarAssets>();
    // Has to run before the move below, which leaves `design` in an unspecified state; later steps
    // read assets->design instead.
    assets->meshes = CarMeshes::Build(design, kCarRootHeight);
    assets->design = std::move(design);
    assets->bodyMaterial = body;
    assets->lampMaterial = lamps;
    assets->shadowMaterial = shadow;
    // Without effects both lists stay empty, and BuildCar's two loops then add no particle
    // systems. The car is complete otherwise.
    if (effects) {
        assets->laneNitro = effects->LaneNitro;
        assets->laneUberNitro = effects->LaneUberNitro;
    }
    // Draws from *assets, so a field the picture needs must be set above this line; the thumbnail
    // field itself is still empty here.
    auto texture = std::make_shared<Engine::Texture2D>(
        CarPictures::Thumbnail(*assets, kCarThumbnailWidth, kCarThumbnailHeight));
    texture->SetName(assets->design.ClassId + " thumbnail");
    texture->SetWrapMode(Engine::TextureWrapMode::Clamp);
    texture->Apply();
    // The sprite covers the whole picture: 256 by 160 pixels at 100 pixels per unit make it 2.56
    // by 1.6 units.
    const Engine::Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height()));
    assets->thumbnail = Engine::Resources::RegisterSprite(
        CarThumbnailPath(assets->design.ClassId),
        std::shared_ptr<const Engine::Texture2D>(std::move(texture)), whole, kCarThumbnailPixelsPerUnit);
    return assets;
}

// With the error code given, a folder that cannot be opened yields an empty range and so an empty
// list, not an exception.
std::vector<std::string> CarDesignClassIds() {
    std::vector<std::string> ids;
    std::error_code ec;
    const std::filesystem::path folder = Engine::Paths::BuiltinDataDir() / "cars";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        const std::string id = entry.path().stem().string();
        // The file's stem becomes part of resource paths, so a name the check refuses is skipped
        // silently.
        if (Engine::IsSafeName(id)) ids.push_back(id);
    }
    // Directory order is unspecified; sorting makes the registration order the same on every
    // machine.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Works only once the design's data path is registered, which RegisterCarTemplates does just
// before calling it.
std::optional<CarDesign> LoadCarDesign(std::string_view classId, std::string& error) {
    const std::optional<std::string> text =
        Engine::Resources::LoadDataFile(std::string(kCarDesignDataPrefix) + std::string(classId));
    if (!text) {
        error = "the design file of car " + std::string(classId) + " cannot be read";
        return std::nullopt;
    }
    std::optional<CarDesign> design = CarDesign::Read(*text, error);
    // The template path uses the file's name while the thumbnail path and root object use ClassId.
    // A file a.json naming the car b would give the template Cars/a but the thumbnail
    // Cars/Thumbnails/b, so a mismatch is refused.
    if (design && design->ClassId != classId) {
        error = "the design file of car " + std::string(classId) + " names the car " + design->ClassId;
        return std::nullopt;
    }
    // When reading failed this is empty, and `error` holds the reason CarDesign::Read gave.
    return design;
}

GameObject* BuildCar(const CarAssets& assets) {
    // The car's own creation step sees every field set, whoever calls this.
    const Engine::CreationBatch batch;
    const CarDesign& d = assets.design;
    const CarMeshes& m = assets.meshes;
    GameObject* root = GameObject::Create(d.ClassId);
    auto* body = root->AddComponent<Engine::Rigidbody>();
    // Kinematic and without gravity, the body is moved by code and not by forces.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);

    GameObject* front = GameObject::Create(std::string(kPointCarFrontName), root->transform());
    front->transform()->SetLocalPosition(Vector3(0.0f, kCarFrontPointHeight, kCarFrontPointForward));
    GameObject* camera = GameObject::Create(std::string(kCamera01Name), root->transform());
    // The design measures heights from the road, but the root rides kCarRootHeight above it. A
    // camera at Y 2.3 therefore gets the local height 2.0.
    camera->transform()->SetLocalPosition(Vector3(0.0f, d.Camera.Y - kCarRootHeight, d.Camera.Z));
    camera->transform()->SetLocalEulerAngles(Vector3(d.Camera.Pitch, 0.0f, 0.0f));

    std::vector<Engine::ParticleSystem*> laneNitro;
    for (const ParticleDesign& design : assets.laneNitro)
        laneNitro.push_back(design.Make(root->transform()));
    std::vector<Engine::ParticleSystem*> laneUberNitro;
    for (const ParticleDesign& design : assets.laneUberNitro)
        laneUberNitro.push_back(design.Make(root->transform()));

    // The pivots are nested so that their rotations add up. The wheels hang from the drift pivot
    // and not from the chassis, so they stay put when the body tilts.
    GameObject* outOfControl = GameObject::Create(std::string(kOutOfControlPivotName), root->transform());
    GameObject* drift = GameObject::Create(std::string(kDriftPivotName), outOfControl->transform());
    GameObject* chassis = MeshObject(std::string(kChassisName), drift->transform(), m.body,
                                     {assets.bodyMaterial, assets.lampMaterial});
    GameObject* brakeLights =
        MeshObject(std::string(kBrakeLightsName), chassis->transform(), m.brakeLights, {assets.lampMaterial});
    brakeLights->SetActive(false);

    // Added before the wheel loop because the loop hands its wheels straight to it.
    auto* car = root->AddComponent<CarBehaviour>();
    std::vector<Engine::Transform*> skidPositions;
    for (const WheelSlot& slot : kWheels) {
        const float z = slot.front ? d.Wheels.FrontZ : d.Wheels.RearZ;
        const float x = slot.side * d.Wheels.HalfTrack;
        // Two nested objects per wheel keep the steering angle and the rolling spin on separate
        // transforms.
        GameObject* steer = GameObject::Create(std::string("Steer") + slot.name, drift->transform());
        // Puts the tyre's lowest point on the road: a radius of 0.33 gives the local height 0.03,
        // and 0.3 + 0.03 - 0.33 is 0.
        steer->transform()->SetLocalPosition(Vector3(x, d.Wheels.Radius - kCarRootHeight, z));
        GameObject* wheel = MeshObject(std::string("Wheel") + slot.name, steer->transform(),
                                       slot.side < 0.0f ? m.wheelLeft : m.wheelRight, {assets.bodyMaterial});
        auto* sphere = wheel->AddComponent<Engine::SphereCollider>();
        sphere->SetRadius(d.Wheels.Radius);
        // A trigger gives no solid contact, so the wheel spheres do not push the car about.
        sphere->SetIsTrigger(true);
        car->SetWheel(slot.wheel, wheel);
        car->SetWheelSteer(slot.wheel, steer);
        if (!slot.front) {
            GameObject* skid = GameObject::Create(std::string("Skid") + slot.name, drift->transform());
            // Same x and z as the wheel, 5 cm above the road once the root's height is added back.
            skid->transform()->SetLocalPosition(Vector3(x, 0.05f - kCarRootHeight, z));
            skidPositions.push_back(skid->transform());
        }
    }
    MeshObject(std::string(kShadowName), drift->transform(), m.shadow, {assets.shadowMaterial});

    car->SetThumbnail(assets.thumbnail.get());
    car->SetCamera01(camera->transform());
    car->SetCarRotateOutOfControlPivot(outOfControl);
    car->SetCarDriftPivot(drift);
    car->SetCarChassisRoot(chassis);
    car->SetSkidParticleSystemPositions(skidPositions);
    car->SetPatternLaneNitroParticleSystems(laneNitro);
    car->SetPatternLaneUberNitroParticleSystems(laneUberNitro);
    car->SetBrakeLights(brakeLights);
    car->SetPointCarFront(front->transform());
    return root;
}

void RegisterCarTemplates() {
    RegisterRaceEffectTemplates();
    std::string effectsError;
    const std::optional<RaceEffectsData> effects = LoadRaceEffects(effectsError);
    for (const std::string& id : CarDesignClassIds()) {
        Engine::Resources::RegisterDataFile(std::string(kCarDesignDataPrefix) + id, "cars/" + id + ".json");
        std::string error;
        std::optional<CarDesign> design = LoadCarDesign(id, error);
        if (!design) {
            Engine::Log::Error(std::string("Car ").append(id).append(": ").append(error));
            continue;
        }
        std::shared_ptr<const CarAssets> assets =
            CarAssets::Make(std::move(*design), effects ? &*effects : nullptr);
        // The lambda copies the shared pointer, so the assets outlive this loop and successive
        // calls build from the same set.
        Engine::Resources::RegisterTemplate(CarTemplatePath(id), [assets] { return BuildCar(*assets); });
    }
}

}  // namespace Game::Content
