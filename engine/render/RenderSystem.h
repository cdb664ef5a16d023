#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderBackend.h"

namespace Engine {

class Camera;
class HeadlessRenderBackend;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class RenderObjectCallback;

// The world's renderer (a world service, made when the first camera, renderer, light or particle system
// is created): it keeps the renderers, particle systems, lights and pre-render callbacks of the world,
// builds each camera's draw list and hands it to the backend. In step 10 of every frame it renders every
// active and enabled camera in ascending depth (equal depths in hierarchy order). The headless backend is
// installed until another is set.
class RenderSystem : public IWorldSystem {
  public:
    // Renders started from inside pre-render callbacks nest at most this deep; deeper ones are refused
    // (a warning is logged).
    static constexpr int kMaxNesting = 8;
    static constexpr Color kDefaultAmbientLight{0.2f, 0.2f, 0.2f, 1.0f};
    static constexpr int kDefaultPixelLightCount = 4;

    explicit RenderSystem(World& world);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The current world's (made on first use), or null without a world.
    static RenderSystem* Current();

    IRenderBackend& backend() { return *backend_; }
    // Null puts a new headless backend back.
    void SetBackend(std::unique_ptr<IRenderBackend> backend);
    // The backend when it is the headless one, else null.
    HeadlessRenderBackend* headless() const { return headless_; }

    // Every active and enabled camera of the loaded scenes, in ascending depth, as one frame. Transforms
    // moved in fixed steps are drawn `stepFraction` of the way between their poses before and after the last
    // step (the world's own fraction when not given); the transforms themselves are left as they are.
    void RenderFrame();
    void RenderFrame(float stepFraction);
    // One camera, at once: culls, runs the pre-render callbacks of what it sees, builds its list and submits
    // it. A camera may be rendered from inside a callback of another camera's render.
    void RenderCamera(Camera& camera);
    // The camera whose render is under way (the innermost one), or null.
    Camera* currentCamera() const { return stack_.empty() ? nullptr : stack_.back(); }

    // Scene-wide settings of this world.
    const Color& ambientLight() const { return ambientLight_; }
    void SetAmbientLight(const Color& color) { ambientLight_ = color; }
    const std::shared_ptr<Material>& skybox() const { return skybox_; }
    void SetSkybox(std::shared_ptr<Material> material) { skybox_ = std::move(material); }
    int pixelLightCount() const { return pixelLightCount_; }
    void SetPixelLightCount(int count) { pixelLightCount_ = count < 0 ? 0 : count; }
    bool invertCulling() const { return invertCulling_; }
    void SetInvertCulling(bool value) { invertCulling_ = value; }

    // The components register themselves at creation and leave at destruction.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddRenderer(MeshRenderer* renderer);
    void RemoveRenderer(MeshRenderer* renderer);
    void AddParticleSystem(ParticleSystem* system);
    void RemoveParticleSystem(ParticleSystem* system);
    void AddLight(Light* light);
    void RemoveLight(Light* light);
    void AddCallback(RenderObjectCallback* callback);
    void RemoveCallback(RenderObjectCallback* callback);
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }

    void OnRender(float stepFraction) override { RenderFrame(stepFraction); }

  private:
    struct Pass {
        CameraDrawList list;
        std::vector<MeshRenderer*> visible;
        std::vector<RenderObjectCallback*> callbacks;
    };
    template <typename T>
    void Forget(std::vector<T*>& list, T* item) {
        std::erase(list, item);
        ++removals_;
    }
    Pass& PassAt(int nesting);
    void RunCallbacks(Pass& pass, Camera& camera, std::uint64_t serial);
    void AddMeshItems(CameraDrawList& list, const MeshRenderer& renderer, const Matrix4x4& view) const;
    // The matrix an object is drawn with (between two fixed-step poses when a fixed step moved it).
    Matrix4x4 DrawnMatrix(const Transform& transform) const;
    Bounds DrawnBounds(const MeshRenderer& renderer) const;
    void AddParticleItems(CameraDrawList& list, const Frustum& frustum, const Matrix4x4& view,
                          std::uint32_t mask);
    SceneLighting Lighting() const;
    bool HasRenderer(const MeshRenderer* renderer) const;
    bool HasCallback(const RenderObjectCallback* callback) const;

    World& world_;
    std::unique_ptr<IRenderBackend> backend_;
    HeadlessRenderBackend* headless_ = nullptr;
    Color ambientLight_ = kDefaultAmbientLight;
    std::shared_ptr<Material> skybox_;
    int pixelLightCount_ = kDefaultPixelLightCount;
    bool invertCulling_ = false;

    std::vector<Camera*> cameras_;          // creation order
    std::vector<MeshRenderer*> renderers_;  // creation order
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Light*> lights_;
    std::unordered_map<const GameObject*, std::vector<RenderObjectCallback*>> callbacks_;
    // Changes whenever something leaves a registry, so a render under way knows to check what it holds.
    std::uint64_t removals_ = 0;

    std::vector<Camera*> stack_;
    // The fraction of a step that this frame's renders draw fixed-step motion at.
    float stepFraction_ = 0;
    bool inFrame_ = false;
    std::vector<Camera*> frameCameras_;  // reused each frame
    std::vector<Ref<Camera>> frameCameraRefs_;
    std::vector<std::unique_ptr<Pass>> passes_;  // one per nesting level, reused
};

}  // namespace Engine
