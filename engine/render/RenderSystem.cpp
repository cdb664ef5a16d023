/*
 * Collects the world's visible objects into one sorted draw list per camera and submits it to the
 * backend. A frame picks and orders its cameras, then renders them one by one; each render culls,
 * runs the callbacks of what it saw, and only then makes and sorts items. Callbacks can destroy
 * objects or start nested renders, so every nesting level has its own Pass, and the shared
 * removals_ counter tells a render when its raw pointers need checking against the registries.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderObjectCallback.h"
#include "engine/render/Skybox.h"

namespace Engine {

namespace {

// Whether the renderer can draw for a camera with this culling mask (bounds aside).
bool IsDrawable(const MeshRenderer& r, std::uint32_t mask) {
    if (!r.enabled() || !r.gameObject()->activeInHierarchy()) return false;
    if (!LayerMask::Contains(mask, r.gameObject()->layer()) || r.sharedMaterials().empty()) return false;
    const MeshFilter* filter = r.meshFilter();
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    return mesh != nullptr && mesh->IsAlive() && mesh->vertexCount() > 0;
}

// View space looks down negative z, so the sign is flipped to make depth grow with distance: a
// point at view z = -5 has depth 5.
float ViewDepth(const Matrix4x4& view, const Vector3& world) {
    return -view.MultiplyPoint3x4(world).z;
}

}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world) {
    // A backend is in place before the world learns of this system, so OnRender never meets a null
    // one.
    SetBackend(nullptr);
    world_.AddSystem(this);
}

RenderSystem::~RenderSystem() {
    world_.RemoveSystem(this);
}

RenderSystem* RenderSystem::Current() {
    World* world = World::Current();
    return world ? &world->Service<RenderSystem>() : nullptr;
}

void RenderSystem::SetBackend(std::unique_ptr<IRenderBackend> backend) {
    if (!backend) backend = std::make_unique<HeadlessRenderBackend>();
    // Read before the move below empties the pointer; the cast gives null for any other kind of
    // backend.
    headless_ = dynamic_cast<HeadlessRenderBackend*>(backend.get());
    backend_ = std::move(backend);
}

// ---------------------------------------------------------------------------------------------------------------
// Registries

void RenderSystem::AddCamera(Camera* camera) {
    cameras_.push_back(camera);
}

void RenderSystem::RemoveCamera(Camera* camera) {
    Forget(cameras_, camera);
}

void RenderSystem::AddRenderer(MeshRenderer* renderer) {
    renderers_.push_back(renderer);
}

void RenderSystem::RemoveRenderer(MeshRenderer* renderer) {
    Forget(renderers_, renderer);
}

void RenderSystem::AddParticleSystem(ParticleSystem* system) {
    particleSystems_.push_back(system);
}

void RenderSystem::RemoveParticleSystem(ParticleSystem* system) {
    Forget(particleSystems_, system);
}

void RenderSystem::AddLight(Light* light) {
    lights_.push_back(light);
}

void RenderSystem::RemoveLight(Light* light) {
    Forget(lights_, light);
}

void RenderSystem::AddCallback(RenderObjectCallback* callback) {
    callbacks_[callback->gameObject()].push_back(callback);
}

void RenderSystem::RemoveCallback(RenderObjectCallback* callback) {
    auto it = callbacks_.find(callback->gameObject());
    if (it == callbacks_.end()) return;
    std::erase(it->second, callback);
    // Dropping empty lists lets RunCallbacks skip its whole pass when no callback is registered.
    if (it->second.empty()) callbacks_.erase(it);
    ++removals_;
}

// Compares addresses only and never dereferences, so it may be given a pointer to a renderer that
// has been destroyed.
bool RenderSystem::HasRenderer(const MeshRenderer* renderer) const {
    return std::find(renderers_.begin(), renderers_.end(), renderer) != renderers_.end();
}

bool RenderSystem::HasCallback(const RenderObjectCallback* callback) const {
    // Every list is searched because finding the right one would mean asking the callback for its
    // object, and the callback may already be gone.
    for (const auto& [object, list] : callbacks_) {
        if (std::find(list.begin(), list.end(), callback) != list.end()) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Rendering

void RenderSystem::RenderFrame() {
    RenderFrame(world_.fixedStepFraction());
}

void RenderSystem::RenderFrame(float stepFraction) {
    std::vector<Camera*>& found = frameCameras_;
    found.clear();
    const auto live = std::count_if(cameras_.begin(), cameras_.end(),
                                    [](const Camera* c) { return c->isActiveAndEnabled(); });
    // With a single live camera there is nothing to order, so the walk of the scenes is avoided.
    if (live == 1) {
        found.push_back(*std::find_if(cameras_.begin(), cameras_.end(),
                                      [](const Camera* c) { return c->isActiveAndEnabled(); }));
    } else if (live > 1) {
        // Equal depths draw in hierarchy order, which only a walk of the scenes gives.
        world_.FindObjectsOfType<Camera>(found);
        std::erase_if(found, [](const Camera* c) { return !c->isActiveAndEnabled(); });
    }
    // By depth, equal depths in hierarchy order: an insertion sort, stable and with no buffer to allocate.
    for (std::size_t i = 1; i < found.size(); ++i) {
        // The strict comparison stops at equal depths, which keeps their hierarchy order: A(1),
        // B(0), C(0) becomes B, C, A.
        for (std::size_t j = i; j > 0 && found[j]->depth() < found[j - 1]->depth(); --j)
            std::swap(found[j], found[j - 1]);
    }
    // Handles: a camera's callbacks may destroy a camera that renders later in the frame.
    std::vector<Ref<Camera>>& cameras = frameCameraRefs_;
    cameras.assign(found.begin(), found.end());
    stepFraction_ = stepFraction;
    inFrame_ = true;
    // Clears the flag however the function is left, so later on-demand renders take the world's
    // fraction again.
    struct LeaveFrame {
        bool& inFrame;
        ~LeaveFrame() { inFrame = false; }
    } leave{inFrame_};
    backend_->BeginFrame();
    for (const Ref<Camera>& camera : cameras) {
        // Checked again at its turn: an earlier camera's callbacks may have destroyed this one or
        // switched it off.
        if (camera && camera->isActiveAndEnabled()) RenderCamera(*camera);
    }
    backend_->EndFrame();
    cameras.clear();
}

Matrix4x4 RenderSystem::DrawnMatrix(const Transform& transform) const {
    return world_.fixedStepPoses().DrawnLocalToWorld(transform, stepFraction_);
}

Bounds RenderSystem::DrawnBounds(const MeshRenderer& renderer) const {
    // With no fixed-step poses, the drawn place is the transform's own, so the renderer's bounds
    // serve as they are. Otherwise the box must follow the in-between matrix, or culling would
    // test a place where the object is not drawn.
    if (world_.fixedStepPoses().empty()) return renderer.bounds();
    const Mesh& mesh = *renderer.meshFilter()->sharedMesh();
    return TransformBounds(mesh.bounds(), DrawnMatrix(*renderer.transform()));
}

RenderSystem::Pass& RenderSystem::PassAt(int nesting) {
    // Passes are held by pointer so that a nested render can grow this vector while outer renders
    // still hold references to their own Pass.
    while (static_cast<int>(passes_.size()) <= nesting)
        passes_.push_back(std::make_unique<Pass>());
    return *passes_[static_cast<std::size_t>(nesting)];
}

void RenderSystem::RenderCamera(Camera& camera) {
    // The number of renders already under way: 0 for an outermost camera, up to 7 accepted, and 8
    // refused.
    const int nesting = static_cast<int>(stack_.size());
    if (nesting >= kMaxNesting) {
        Log::Warning("A camera render nested too deeply inside other renders was skipped");
        return;
    }
    // Callbacks can destroy the camera, after which the reference must not be touched; this handle
    // is what reveals it.
    const Ref<Camera> alive(&camera);
    stack_.push_back(&camera);
    // Pops on every return, including the early one for a destroyed camera, so currentCamera()
    // goes back to the outer render.
    struct PopOnExit {
        std::vector<Camera*>& stack;
        ~PopOnExit() { stack.pop_back(); }
    } pop{stack_};

    Pass& pass = PassAt(nesting);
    CameraDrawList& list = pass.list;
    list.Clear();
    pass.visible.clear();
    // A camera rendered on demand between frames draws fixed-step motion where the frame would.
    if (!inFrame_) stepFraction_ = world_.fixedStepFraction();

    // Culling sees the camera as it is when its render begins.
    const FixedStepPoses& poses = world_.fixedStepPoses();
    const Transform& eye = *camera.transform();
    // The eye is placed at the same step fraction as the objects; mixing it with their in-between
    // poses would make them jitter against the camera.
    const Vector3 eyePosition = poses.DrawnPosition(eye, stepFraction_);
    const Matrix4x4 view = camera.WorldToCameraMatrixAt(eyePosition, poses.DrawnRotation(eye, stepFraction_));
    const Matrix4x4 projection = camera.projectionMatrix();
    // Combining projection and view gives planes in world space, where the drawn bounds are.
    const Frustum frustum = Frustum::FromMatrix(projection * view);
    const std::uint32_t mask = camera.cullingMask();
    for (MeshRenderer* r : renderers_) {
        // The drawable test must come first, since DrawnBounds needs a mesh.
        if (IsDrawable(*r, mask) && frustum.Intersects(DrawnBounds(*r))) pass.visible.push_back(r);
    }

    // Read just before the callbacks, so any difference later means that something left a registry
    // in the meantime.
    const std::uint64_t removalsBefore = removals_;
    RunCallbacks(pass, camera, removalsBefore);
    if (!alive) return;

    // The callbacks may have changed materials and meshes, or switched renderers off: the items are made now.
    const bool removed = removals_ != removalsBefore;
    for (MeshRenderer* r : pass.visible) {
        // The registry search is linear, so it runs only after a removal, and it must precede
        // IsDrawable, which dereferences the pointer.
        if (removed && !HasRenderer(r)) continue;
        if (IsDrawable(*r, mask)) AddMeshItems(list, *r, view);
    }
    AddParticleItems(list, frustum, view, mask);
    // Ties keep the order the items were made in (their sequence), so an unstable sort does, without the
    // buffer a stable one allocates every frame.
    std::sort(list.opaque.begin(), list.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
        // Nearest first within a queue, so that closer surfaces can hide later ones: depth 2 comes
        // before depth 7.
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.sequence < b.sequence;
    });
    std::sort(list.transparent.begin(), list.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
        // Farthest first within a queue, as blending needs what lies behind to be drawn already:
        // depth 7 comes before depth 2.
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });

    list.camera = &camera;
    list.cameraId = camera.GetInstanceID();
    list.nesting = nesting;
    list.position = eyePosition;
    list.worldToCamera = view;
    list.projection = projection;
    // The viewport, target and clear settings are read after the callbacks and show their changes,
    // while the view, projection and mask stay those used for culling.
    list.viewport = camera.pixelRect();
    list.target = camera.targetTexture();
    list.clearFlags = camera.clearFlags();
    list.backgroundColor = camera.backgroundColor();
    list.skybox = nullptr;
    if (list.clearFlags == CameraClearFlags::Skybox) {
        // A usable sky on the camera itself wins over the scene's; with neither, the list's skybox
        // stays null.
        const Skybox* own = camera.GetComponent<Skybox>();
        if (own && own->isActiveAndEnabled() && own->material() && own->material()->IsAlive()) {
            list.skybox = own->material().get();
        } else if (skybox_ && skybox_->IsAlive()) {
            list.skybox = skybox_.get();
        }
    }
    list.cullingMask = mask;
    list.invertCulling = invertCulling_;
    list.pixelLightCount = pixelLightCount_;
    list.lighting = Lighting();

    backend_->Submit(list);
    if (list.target != nullptr) list.target->MarkRendered();
}

void RenderSystem::RunCallbacks(Pass& pass, Camera& camera, std::uint64_t removalsBefore) {
    if (callbacks_.empty()) return;
    const Ref<Camera> alive(&camera);
    // Nested renders fill the Pass of a deeper level, so this list and the snapshot below survive
    // them unchanged.
    for (std::size_t i = 0; i < pass.visible.size(); ++i) {
        const MeshRenderer* r = pass.visible[i];
        // Once anything has left a registry, every pointer held is checked before it is used.
        if (removals_ != removalsBefore && !HasRenderer(r)) continue;
        auto it = callbacks_.find(r->gameObject());
        if (it == callbacks_.end()) continue;
        pass.callbacks = it->second;  // a snapshot: callbacks may come and go while they run
        for (RenderObjectCallback* cb : pass.callbacks) {
            if (removals_ != removalsBefore && !HasCallback(cb)) continue;
            if (!cb->isActiveAndEnabled()) continue;
            cb->OnWillRenderObject();
            // The camera was destroyed by the callback; RenderCamera makes the same check and
            // submits nothing.
            if (!alive) return;
        }
    }
}

void RenderSystem::AddMeshItems(CameraDrawList& list, const MeshRenderer& renderer,
                                const Matrix4x4& view) const {
    const Mesh& mesh = *renderer.meshFilter()->sharedMesh();
    const Matrix4x4 toWorld = DrawnMatrix(*renderer.transform());
    // All submeshes share the depth of the whole mesh's centre, so within one queue their sequence
    // decides the order.
    const float depth = ViewDepth(view, TransformBounds(mesh.bounds(), toWorld).center);
    const auto& materials = renderer.sharedMaterials();
    // Submeshes and materials pair up by index and the surplus on either side is ignored: 3
    // submeshes with 2 materials give at most 2 items.
    const int count = std::min(mesh.subMeshCount(), static_cast<int>(materials.size()));
    for (int s = 0; s < count; ++s) {
        const Material* material = materials[static_cast<std::size_t>(s)].get();
        if (material == nullptr || !material->IsAlive() || mesh.GetIndices(s).empty()) continue;
        DrawItem item;
        item.kind = DrawKind::Mesh;
        item.objectId = renderer.GetInstanceID();
        item.layer = renderer.gameObject()->layer();
        item.material = material;
        item.renderQueue = material->renderQueue();
        item.depth = depth;
        item.renderer = &renderer;
        item.mesh = &mesh;
        item.subMesh = s;
        item.localToWorld = toWorld;
        // Counts the items of both lists so far, giving 0, 1, 2 and so on across meshes and then
        // particles, so no two items of a camera tie completely.
        item.sequence = static_cast<std::uint32_t>(list.opaque.size() + list.transparent.size());
        (material->isTransparent() ? list.transparent : list.opaque).push_back(item);
    }
}

void RenderSystem::AddParticleItems(CameraDrawList& list, const Frustum& frustum, const Matrix4x4& view,
                                    std::uint32_t mask) {
    for (ParticleSystem* ps : particleSystems_) {
        const Material* material = ps->material().get();
        if (!ps->isActiveAndEnabled() || ps->particleCount() == 0 || material == nullptr ||
            !material->IsAlive())
            continue;
        if (!LayerMask::Contains(mask, ps->gameObject()->layer())) continue;
        const std::size_t first = list.particles.size();
        // The box is known only once the particles have been collected, so they are appended first
        // and cut off again when the box lies outside the frustum.
        const Bounds box = ps->CollectRenderParticles(list.particles, DrawnMatrix(*ps->transform()));
        if (!frustum.Intersects(box)) {
            list.particles.resize(first);
            continue;
        }
        DrawItem item;
        item.kind = DrawKind::Particles;
        item.objectId = ps->GetInstanceID();
        item.layer = ps->gameObject()->layer();
        item.material = material;
        item.renderQueue = material->renderQueue();
        item.depth = ViewDepth(view, box.center);
        item.particleSystem = ps;
        item.firstParticle = first;
        item.particleCount = list.particles.size() - first;
        item.sequence = static_cast<std::uint32_t>(list.opaque.size() + list.transparent.size());
        (material->isTransparent() ? list.transparent : list.opaque).push_back(item);
    }
}

SceneLighting RenderSystem::Lighting() const {
    SceneLighting lighting;
    lighting.ambient = ambientLight_;
    // The first active directional light in registration order lights the scene; further ones and
    // other light types are passed over.
    for (const Light* light : lights_) {
        if (light->type() != LightType::Directional || !light->isActiveAndEnabled()) continue;
        lighting.hasDirectional = true;
        lighting.direction = light->transform()->forward();
        lighting.color = light->color();
        lighting.intensity = light->intensity();
        break;
    }
    return lighting;
}

}  // namespace Engine
