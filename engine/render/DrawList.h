#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/CameraClearFlags.h"

namespace Engine {

class Camera;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class RenderTexture;

// One live particle as it is drawn: a camera-facing square of side `size` at a world position.
struct RenderParticle {
    Vector3 position;
    float size = 0;
    Color32 color;
};

enum class DrawKind { Mesh, Particles };

// One thing to draw with one material: a sub-mesh of a renderer, or the particles of a particle system.
// The pointers are valid while the list is being submitted; `objectId` is the renderer's or system's
// instance id, for a backend's own caches.
struct DrawItem {
    DrawKind kind = DrawKind::Mesh;
    int objectId = 0;
    int layer = 0;
    const Material* material = nullptr;
    int renderQueue = 0;
    // Distance of the item's bounds centre in front of the camera, along its view direction.
    float depth = 0;

    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    Matrix4x4 localToWorld;

    const ParticleSystem* particleSystem = nullptr;
    std::size_t firstParticle = 0;  // into the list's `particles`
    std::size_t particleCount = 0;

    // Where the item was made in its list's build (renderers in creation order, then particle systems): the
    // last key of the sort.
    std::uint32_t sequence = 0;
};

// The light every lit shader reads: the first active and enabled directional light, and the ambient colour.
struct SceneLighting {
    bool hasDirectional = false;
    Vector3 direction{0, 0, 1};  // the way the light travels (the light's forward axis)
    Color color = Color::white();
    float intensity = 0;
    Color ambient;
};

// Everything one camera's render draws, in order: clear the viewport of the target (the screen when null),
// then `opaque`, then `transparent`. Opaque items run by queue and then front to back, transparent ones
// by queue and then back to front; equal keys keep the order in which their renderers were created.
struct CameraDrawList {
    const Camera* camera = nullptr;
    int cameraId = 0;
    // 0 for a camera of the frame or rendered on demand; n for one rendered from inside the pre-render
    // callbacks of a camera at nesting n - 1 (such a list is submitted before its outer camera's).
    int nesting = 0;

    Vector3 position;
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    Rect viewport;  // pixels of the target
    RenderTexture* target = nullptr;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor;
    // The sky drawn by a Skybox clear: the camera's own skybox, else the scene's; none clears to the
    // background colour.
    const Material* skybox = nullptr;
    std::uint32_t cullingMask = 0;

    // Front faces are counter-clockwise on screen while set (a mirrored view).
    bool invertCulling = false;
    int pixelLightCount = 0;
    SceneLighting lighting;

    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<RenderParticle> particles;

    // Empties the lists, keeping their storage.
    void Clear() {
        opaque.clear();
        transparent.clear();
        particles.clear();
    }
};

}  // namespace Engine
