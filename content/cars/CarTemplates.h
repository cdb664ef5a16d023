#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/cars/CarDesign.h"
#include "content/cars/CarMeshes.h"
#include "content/effects/RaceEffectsData.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"

namespace Game::Content {

// The car models: one object template "Cars/<ClassId>" for every design file data/cars/<ClassId>.json, and a
// thumbnail sprite "Cars/Thumbnails/<ClassId>" drawn from the model for the menus.
//
// A car's hierarchy (names as built):
//   <ClassId>                 the root: Rigidbody, CarBehaviour; at the identity pose, unit scale
//     PointCarFront           the front point the race tests against the zones (a direct child, see
//                             CircuitGeometry.h)
//     Camera01                the behind-the-car camera's anchor (a direct child)
//     LaneNitro/...           the pattern-lane effects under the car (nitro, uber nitro)
//     OutOfControlPivot
//       DriftPivot
//         Chassis             the body's mesh; tilts and rolls
//           BrakeLights       inactive until the car brakes
//         Steer<Wheel>        a steering parent at each wheel's centre
//           Wheel<Wheel>      the wheel's mesh and its sphere collider (the radius the wheel rolls with)
//         Skid<Wheel>         where the skid smoke of each rear wheel sits, on the road
//         Shadow              a soft shadow on the road
// with <Wheel> FrontLeft, FrontRight, RearLeft, RearRight.

inline constexpr std::string_view kCarTemplatePrefix = "Cars/";
inline constexpr std::string_view kCarThumbnailPrefix = "Cars/Thumbnails/";
inline constexpr std::string_view kCarDesignDataPrefix = "CarDesigns/";
// The race rides every car's root SafeYFromGround above the road: the models stand on the road from this
// height down. The content check holds the tuning sheet to it.
inline constexpr float kCarRootHeight = 0.3f;
// The most triangles a car model may draw.
inline constexpr std::size_t kCarTriangleBudget = 3000;
inline constexpr int kCarThumbnailWidth = 256;
inline constexpr int kCarThumbnailHeight = 160;
inline constexpr float kCarThumbnailPixelsPerUnit = 100.0f;

inline constexpr std::string_view kPointCarFrontName = "PointCarFront";
inline constexpr std::string_view kCamera01Name = "Camera01";
inline constexpr std::string_view kOutOfControlPivotName = "OutOfControlPivot";
inline constexpr std::string_view kDriftPivotName = "DriftPivot";
inline constexpr std::string_view kChassisName = "Chassis";
inline constexpr std::string_view kBrakeLightsName = "BrakeLights";
inline constexpr std::string_view kShadowName = "Shadow";

std::string CarTemplatePath(std::string_view classId);
std::string CarThumbnailPath(std::string_view classId);

// What every copy of one car class shares: its design, meshes, materials and thumbnail, and the lane effects.
struct CarAssets {
    CarDesign design;
    CarMeshes meshes;
    std::shared_ptr<Engine::Material> bodyMaterial;
    std::shared_ptr<Engine::Material> lampMaterial;
    std::shared_ptr<Engine::Material> shadowMaterial;
    std::vector<ParticleDesign> laneNitro;
    std::vector<ParticleDesign> laneUberNitro;
    Engine::Ref<Engine::Sprite> thumbnail;

    static std::shared_ptr<CarAssets> Make(CarDesign design, const RaceEffectsData* effects);
};

// The class ids that have a design file in the built-in data, in name order.
std::vector<std::string> CarDesignClassIds();
// The design of a class whose file is registered, read and checked; nothing with the reason in `error`.
std::optional<CarDesign> LoadCarDesign(std::string_view classId, std::string& error);

// A new copy of the car in the active scene; its creation steps run once it is whole.
Engine::GameObject* BuildCar(const CarAssets& assets);

// Registers every design file, each car's template and thumbnail, and the race effects they carry
// (idempotent). A design that cannot be read is logged as an error and registers nothing.
void RegisterCarTemplates();

}  // namespace Game::Content
