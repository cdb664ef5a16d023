#pragma once

#include <memory>
#include <vector>

#include "content/cars/CarDesign.h"
#include "engine/render/Mesh.h"

namespace Game::Content {

// The meshes of one car class, flat-shaded and vertex-coloured, in the frame of the part they belong to:
// - the body (the chassis: lower body, cabin, spoiler, scoop), in the car root's frame, with a second
//   sub-mesh for the head and tail lamps;
// - a wheel for each side, centred on its hub with the axle along X and the hub cap outwards;
// - the brake lamps, in the root's frame, just behind the tail lamps;
// - a soft shadow under the car on the road.
// The root rides `rootHeight` above the road, so the design's heights (from the road) come down by it.
struct CarMeshes {
    static constexpr int kBodySubMesh = 0;
    static constexpr int kLampSubMesh = 1;

    std::shared_ptr<Engine::Mesh> body;
    std::shared_ptr<Engine::Mesh> wheelLeft;
    std::shared_ptr<Engine::Mesh> wheelRight;
    std::shared_ptr<Engine::Mesh> brakeLights;
    std::shared_ptr<Engine::Mesh> shadow;

    // How far along the car, in wheel radii from each axle, the wheel arches reach.
    static constexpr float kArchReach = 1.15f;

    // Every triangle of the model as it is drawn (four wheels).
    std::size_t TriangleCount() const;

    static CarMeshes Build(const CarDesign& design, float rootHeight);
    // The body's stations with the wheel arches cut in, rear to front: the design's own and more round each
    // axle, their underside raised over the tyre.
    static std::vector<CarBodyStation> BodyStations(const CarDesign& design);
};

}  // namespace Game::Content
