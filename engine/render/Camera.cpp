/*
 * Turns a camera's settings into its pixel viewport and matrices, and converts points between
 * world, viewport and screen with them. Nothing derived is cached: each call works from the
 * current transform, settings and target size unless a matrix or aspect was set. World points go
 * through the view matrix, the projection and the divide by w; the way back unprojects a line from
 * the near to the far plane. Awake and OnDestroy add the camera to and remove it from its world's
 * render system, which does the drawing.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

void Camera::Awake() {
    // The world renders its cameras every frame once its render system exists.
    gameObject()->world()->Service<RenderSystem>().AddCamera(this);
}

void Camera::OnDestroy() {
    // A world that has no render system gives null here, and there is nothing to remove.
    if (RenderSystem* system = gameObject()->world()->FindService<RenderSystem>()) system->RemoveCamera(this);
}

Rect Camera::pixelRect() const {
    const RenderTexture* target = targetTexture();
    const float targetWidth =
        target ? static_cast<float>(target->width()) : static_cast<float>(Screen::width());
    const float targetHeight =
        target ? static_cast<float>(target->height()) : static_cast<float>(Screen::height());
    // NaN needs its own test because std::clamp would pass it through.
    auto clamp01 = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    const float x0 = clamp01(rect_.xMin());
    const float x1 = clamp01(rect_.xMax());
    const float y0 = clamp01(rect_.yMin());
    const float y1 = clamp01(rect_.yMax());
    // The edges are rounded, not the size, so viewports sharing an edge meet without gap or
    // overlap: on a target 101 wide, 0..0.5 gives pixels 0 to 51 and 0.5..1 gives 51 to 101.
    const float left = std::round(x0 * targetWidth);
    const float bottom = std::round(y0 * targetHeight);
    // A rect with a negative width or height ends up empty, never negative in size.
    const float right = std::max(left, std::round(x1 * targetWidth));
    const float top = std::max(bottom, std::round(y1 * targetHeight));
    return Rect(left, bottom, right - left, top - bottom);
}

int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width);
}

int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height);
}

float Camera::aspect() const {
    if (hasAspect_) return aspect_;
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float value) {
    aspect_ = value;
    hasAspect_ = true;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (hasWorldToCamera_) return worldToCamera_;
    const Transform* t = transform();
    return WorldToCameraMatrixAt(t->position(), t->rotation());
}

Matrix4x4 Camera::WorldToCameraMatrixAt(const Vector3& position, const Quaternion& rotation) const {
    if (hasWorldToCamera_) return worldToCamera_;
    // Applied right to left: move, unrotate, flip Z. For an unrotated camera at (0, 0, -10), the
    // world origin becomes (0, 0, 10) and then (0, 0, -10), which is 10 in front.
    return Matrix4x4::Scale(Vector3(1, 1, -1)) * Matrix4x4::Rotate(Quaternion::Inverse(rotation)) *
           Matrix4x4::Translate(-position);
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    worldToCamera_ = m;
    hasWorldToCamera_ = true;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (hasProjection_) return projection_;
    const float a = aspect();
    if (orthographic_) {
        // The size is half the height, and the aspect widens it: size 5 at aspect 2 spans -10..10
        // across and -5..5 up.
        const float h = orthographicSize_;
        return Matrix4x4::Ortho(-h * a, h * a, -h, h, nearClipPlane_, farClipPlane_);
    }
    return Matrix4x4::Perspective(fieldOfView_, a, nearClipPlane_, farClipPlane_);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    projection_ = m;
    hasProjection_ = true;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
    // In perspective w is zero for a point level with the camera, so 1 avoids a division by zero.
    const float w = clip.w != 0.0f ? clip.w : 1.0f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Rect r = pixelRect();
    // The viewport's corner is added because pixels count from the target's corner, not the
    // viewport's.
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    // An empty viewport has no width to divide by, so the coordinate reads as 0.
    const float x = r.width > 0 ? (screen.x - r.x) / r.width : 0.0f;
    const float y = r.height > 0 ? (screen.y - r.y) / r.height : 0.0f;
    return {x, y, screen.z};
}

namespace {

// The view-space points where the line through viewport (x, y) crosses the near and the far plane.
void UnprojectViewportLine(const Matrix4x4& projection, float x, float y, Vector3& nearPoint,
                           Vector3& farPoint) {
    const Matrix4x4 inverse = projection.inverse();
    // Viewport 0..1 becomes clip -1..1, so 0.75 gives 0.5.
    const float nx = x * 2.0f - 1.0f;
    const float ny = y * 2.0f - 1.0f;
    auto unproject = [&inverse, nx, ny](float nz) {
        const Vector4 p = inverse * Vector4(nx, ny, nz, 1.0f);
        const float w = p.w != 0.0f ? p.w : 1.0f;
        return Vector3(p.x / w, p.y / w, p.z / w);
    };
    // Clip z is -1 on the near plane and 1 on the far plane.
    nearPoint = unproject(-1.0f);
    farPoint = unproject(1.0f);
}

}  // namespace

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    Vector3 n;
    Vector3 f;
    UnprojectViewportLine(projectionMatrix(), viewport.x, viewport.y, n, f);
    // Distances in front of the camera are -z in view space.
    const float span = n.z - f.z;
    // With planes at 1 and 11, n.z is -1 and f.z is -11, so z = 6 gives (6 - 1) / 10 = 0.5,
    // halfway at -6. The unclamped lerp also reaches points outside the planes.
    const float t = span != 0.0f ? (viewport.z + n.z) / span : 0.0f;
    return cameraToWorldMatrix().MultiplyPoint3x4(Vector3::LerpUnclamped(n, f, t));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    Vector3 n;
    Vector3 f;
    UnprojectViewportLine(projectionMatrix(), viewport.x, viewport.y, n, f);
    const Matrix4x4 toWorld = cameraToWorldMatrix();
    const Vector3 origin = toWorld.MultiplyPoint3x4(n);
    // Taking the direction from two points on the line, not from the camera's position, suits
    // perspective and orthographic views alike.
    return Ray(origin, toWorld.MultiplyPoint3x4(f) - origin);
}

void Camera::Render() {
    gameObject()->world()->Service<RenderSystem>().RenderCamera(*this);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> found;
    World* world = World::Current();
    if (world == nullptr) return found;
    world->FindObjectsOfType<Camera>(found);
    std::erase_if(found, [](const Camera* c) { return !c->isActiveAndEnabled(); });
    return found;
}

Camera* Camera::main() {
    // Searches the world afresh on each call; the result is not kept.
    for (Camera* c : allCameras()) {
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

Camera* Camera::current() {
    World* world = World::Current();
    RenderSystem* system = world ? world->FindService<RenderSystem>() : nullptr;
    return system ? system->currentCamera() : nullptr;
}

}  // namespace Engine
