#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/render/CameraClearFlags.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

// A camera: where on its target it draws (`rect`, normalised 0..1 with the origin at the bottom left), its
// projection, what it clears to and which layers it shows. It draws into its target texture when one is
// set (held as a handle, not owned: whoever assigns it keeps it alive), else onto the screen.
//
// Its world-to-camera matrix is the inverse of its object's position and rotation (scale ignored) with Z
// flipped, so view space looks along -Z; its projection maps the view volume to clip space -1..1. Each
// matrix is computed from the settings until one is set, and the set one is kept (whatever the transform or
// settings do) until reset.
class Camera : public Behaviour {
  public:
    const Rect& rect() const { return rect_; }
    void SetRect(const Rect& r) { rect_ = r; }
    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float d) { nearClipPlane_ = d; }
    float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float d) { farClipPlane_ = d; }
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool value) { orthographic_ = value; }
    // Half the height of the view in world units, when orthographic.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    // Width over height: the set value, else the pixel viewport's (1 for an empty one).
    float aspect() const;
    void SetAspect(float value);
    void ResetAspect() { hasAspect_ = false; }

    // Cameras draw in ascending depth.
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }
    // The layers it draws (bit n for layer n).
    std::uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }

    RenderTexture* targetTexture() const { return targetTexture_.get(); }
    void SetTargetTexture(RenderTexture* texture) { targetTexture_ = texture; }

    // The viewport in pixels of the target (the texture, else the screen): `rect` clamped to 0..1, scaled
    // and rounded to whole pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;

    Matrix4x4 worldToCameraMatrix() const;
    // The set matrix when there is one, else that of this camera placed at the given world pose (the
    // renderer draws a camera moved in fixed steps at a pose between two steps).
    Matrix4x4 WorldToCameraMatrixAt(const Vector3& position, const Quaternion& rotation) const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix() { hasWorldToCamera_ = false; }
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix() { hasProjection_ = false; }

    // x and y 0..1 across the viewport (origin bottom left), z the distance in front of the camera along its
    // view direction (negative behind it).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The same in pixels of the target; z unchanged.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The world point at viewport (x, y) and z in front of the camera.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // From the near plane at viewport (x, y), away from the camera (along the view direction when
    // orthographic).
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const {
        return ViewportPointToRay(ScreenToViewportPoint(screen));
    }

    // Renders the camera at once (enabled or not): see RenderSystem::RenderCamera.
    void Render();

    // The first active and enabled camera tagged "MainCamera" in the loaded scenes (hierarchy order), or
    // null.
    static Camera* main();
    // Every active and enabled camera of the loaded scenes, in hierarchy order.
    static std::vector<Camera*> allCameras();
    // The camera whose render is under way, or null.
    static Camera* current();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    Rect rect_{0, 0, 1, 1};
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float aspect_ = 1.0f;
    bool hasAspect_ = false;
    float depth_ = 0.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    Color backgroundColor_ = Color::black();
    std::uint32_t cullingMask_ = LayerMask::kEverything;
    Ref<RenderTexture> targetTexture_;
    Matrix4x4 worldToCamera_;
    bool hasWorldToCamera_ = false;
    Matrix4x4 projection_;
    bool hasProjection_ = false;
};

}  // namespace Engine
