/*
 * Renders a mirrored view of the scene just before a camera draws the surface, then passes the
 * result to the surface's materials. OnWillRenderObject runs the whole sequence: it settles the
 * plane's normal and offset, obtains the texture and reflection camera, copies the source camera's
 * settings, sets the mirrored view and clipped projection, and renders. One texture serves all
 * source cameras, so its content belongs to the latest render, while reflection cameras are kept
 * per source camera. A static flag shared by all instances stops reflections from nesting, and
 * global render settings are changed only around the render.
 */
#include "framework/core/Rendering/Components/FloorReflection.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"

namespace TessaroPlatform::Rendering::Components {

using Engine::Matrix4x4;
using Engine::Vector3;
using Engine::Vector4;

bool FloorReflection::insideRendering_ = false;

namespace {

// Layer 4 never shows in a reflection.
constexpr std::uint32_t kNeverReflected = Engine::LayerMask::Of(4);

// Clears the shared flag however the render step is left.
struct InsideRenderingScope {
    bool& flag;
    explicit InsideRenderingScope(bool& f) : flag(f) { flag = true; }
    ~InsideRenderingScope() { flag = false; }
    // Destroying a copy would clear the flag while the original scope is still rendering.
    InsideRenderingScope(const InsideRenderingScope&) = delete;
    InsideRenderingScope& operator=(const InsideRenderingScope&) = delete;
};

}  // namespace

void FloorReflection::OnWillRenderObject() {
    Engine::MeshRenderer* rend = GetComponent<Engine::MeshRenderer>();
    if (!enabled() || rend == nullptr || !rend->sharedMaterial() || !rend->enabled()) return;
    Engine::Camera* cam = mainCamera_ ? mainCamera_.get() : Engine::Camera::current();
    if (cam == nullptr) return;

    Engine::Transform* self = transform();
    const Engine::MeshFilter* filter = GetComponent<Engine::MeshFilter>();
    const Engine::Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (mesh != nullptr && !mesh->IsAlive()) mesh = nullptr;
    // A mesh of 4 vertices accepts indices 0 to 3.
    const bool hasVertex =
        mesh != nullptr && vertexIndex_ >= 0 && static_cast<std::size_t>(vertexIndex_) < mesh->vertexCount();
    const bool hasNormal = hasVertex && mesh->normals().size() == mesh->vertexCount();
    const bool readsMesh = normalsFromMesh_ || baseClipOffsetFromMesh_ || baseClipOffsetFromMeshInverted_;
    if (filter != nullptr && readsMesh && (!hasVertex || (normalsFromMesh_ && !hasNormal)) &&
        !warnedVertexIndex_) {
        Engine::Log::Warning(
            "FloorReflection: the vertex index names no vertex (or normal) of the mesh; the mesh "
            "options are left out");
        warnedVertexIndex_ = true;
    }
    // The fallback 0 is never used to read the mesh, because both reads below require hasVertex,
    // directly or through hasNormal.
    const auto vertex = static_cast<std::size_t>(hasVertex ? vertexIndex_ : 0);

    // 3, 4: the normal and the clip offset from the mesh.
    const bool normalFromMesh = normalsFromMesh_ && hasNormal;
    if (normalFromMesh) calculatedNormal_ = self->TransformDirection(mesh->normals()[vertex]);
    if (hasVertex && (baseClipOffsetFromMesh_ || baseClipOffsetFromMeshInverted_)) {
        // The distance is measured in world space. At 0.5 with an offset of 0.07 the result is
        // 0.57, or -0.43 for the inverted option; if both options are on, the first wins.
        const float d = Vector3::Distance(self->position(), self->TransformPoint(mesh->vertices()[vertex]));
        finalClipPlaneOffset_ = baseClipOffsetFromMesh_ ? d + clipPlaneOffset_ : clipPlaneOffset_ - d;
    } else {
        finalClipPlaneOffset_ = clipPlaneOffset_;
    }

    // 5: a reflection seen while a reflection renders keeps its previous texture.
    if (insideRendering_) return;
    // Render below can bring this callback up again for any reflecting surface the reflection
    // camera sees. Without the flag, two surfaces facing each other would keep starting renders
    // inside renders. The scope also clears it on the early return below.
    const InsideRenderingScope inside(insideRendering_);

    Engine::Camera* reflectionCamera = nullptr;
    CreateSurfaceObjects(cam, reflectionCamera);
    if (reflectionCamera == nullptr) return;

    const Engine::Transform* source = sourceTransform_.get();
    const Vector3 pos = source ? source->position() : self->position();
    const Vector3 normal = normalFromMesh ? calculatedNormal_ : (source ? source->up() : self->up());

    // Saved only after the last early return, so every path that changes the count also reaches
    // the line that restores it.
    const int oldPixelLightCount = Engine::RenderSettings::pixelLightCount();
    if (disablePixelLights_) Engine::RenderSettings::SetPixelLightCount(0);

    UpdateCameraModes(cam, reflectionCamera);

    // Subtracting the offset shifts the plane along its normal. For an up normal at height 2 with
    // offset 0.07, d is -2.07 and the mirror lies at height 2.07; a camera at height 5 is then
    // mirrored to -0.86.
    const float d = -Vector3::Dot(normal, pos) - finalClipPlaneOffset_;
    const Vector4 reflectionPlane(normal.x, normal.y, normal.z, d);
    Matrix4x4 reflection = Matrix4x4::zero();
    CalculateReflectionMatrix(reflection, reflectionPlane);
    Engine::Transform* camTransform = cam->transform();
    const Vector3 oldpos = camTransform->position();
    const Vector3 newpos = reflection.MultiplyPoint(oldpos);
    // Applied from right to left: a world point is mirrored first, then seen through the source
    // camera's view.
    reflectionCamera->SetWorldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

    // This reads the reflection camera's view matrix, so it must follow the line that sets it. It
    // describes the same offset plane as the mirror, which keeps geometry beneath the surface out
    // of the reflection.
    const Vector4 clipPlane = CameraSpacePlane(reflectionCamera, pos, normal, 1.0f);
    Matrix4x4 projection = cam->projectionMatrix();
    CalculateObliqueMatrix(projection, clipPlane);
    reflectionCamera->SetProjectionMatrix(projection);
    reflectionCamera->SetCullingMask(reflectLayers_ & ~kNeverReflected);

    Engine::Transform* rcTransform = reflectionCamera->transform();
    reflectionCamera->SetTargetTexture(reflectionTexture_.get());
    // Mirroring reverses the winding of triangles, so culling has to be inverted for this render
    // and put back afterwards, or front faces would be dropped.
    Engine::RenderSettings::SetInvertCulling(true);
    rcTransform->SetPosition(newpos);
    const Vector3 euler = camTransform->eulerAngles();
    rcTransform->SetEulerAngles(Vector3(0.0f, euler.y, euler.z));
    // Code run during Render may destroy the camera, for example by disabling this component. This
    // reference tells whether its transform can still be used afterwards.
    const Engine::Ref<Engine::Camera> rendered(reflectionCamera);
    reflectionCamera->Render();
    if (rendered) rcTransform->SetPosition(oldpos);
    Engine::RenderSettings::SetInvertCulling(false);

    // 18, 19: the texture, and the matrix from the surface's local space to the texture's 0..1 square.
    const Matrix4x4 toTexture =
        Matrix4x4::Translate(Vector3(0.5f, 0.5f, 0.5f)) * Matrix4x4::Scale(Vector3(0.5f, 0.5f, 0.5f));
    // The source camera's own matrices are enough here. A point on the mirror plane is its own
    // reflection, and the oblique projection changes only depth, so such a point lands at the same
    // place in the texture as on screen.
    const Matrix4x4 projMatrix =
        toTexture * cam->projectionMatrix() * cam->worldToCameraMatrix() * self->localToWorldMatrix();
    // These are the shared materials, so other objects using them receive the same texture and
    // matrix.
    for (const std::shared_ptr<Engine::Material>& material : rend->sharedMaterials()) {
        if (!material) continue;
        if (material->HasProperty("_ReflectionTex"))
            material->SetTexture("_ReflectionTex", reflectionTexture_);
        material->SetMatrix("_ProjMatrix", projMatrix);
    }

    if (disablePixelLights_) Engine::RenderSettings::SetPixelLightCount(oldPixelLightCount);
}

void FloorReflection::CreateSurfaceObjects(Engine::Camera* currentCamera, Engine::Camera*& reflectionCamera) {
    reflectionCamera = nullptr;
    if (currentCamera == nullptr) return;
    if (!reflectionTexture_ || !reflectionTexture_->IsAlive() || oldReflectionTextureSize_ != textureSize_) {
        if (reflectionTexture_) Engine::DestroyImmediate(reflectionTexture_.get());
        reflectionTexture_ = std::make_shared<Engine::RenderTexture>(textureSize_, textureSize_, 16);
        reflectionTexture_->SetName("__SurfaceReflection" + std::to_string(GetInstanceID()));
        reflectionTexture_->SetIsPowerOfTwo(true);
        reflectionTexture_->SetHideFlags(Engine::HideFlags::DontSave);
        oldReflectionTextureSize_ = textureSize_;
    }

    // Source cameras are matched by instance id, so the list holds no pointer to them.
    const int sourceId = currentCamera->GetInstanceID();
    for (auto it = reflectionCameras_.begin(); it != reflectionCameras_.end(); ++it) {
        if (it->sourceId != sourceId) continue;
        if (it->camera) {
            reflectionCamera = it->camera.get();
            return;
        }
        reflectionCameras_.erase(it);  // its object went with a scene: made again below
        // Erasing invalidates the iterator, so the loop has to end here.
        break;
    }

    Engine::GameObject* go = Engine::GameObject::Create(
        "Surface Refl Camera id" + std::to_string(GetInstanceID()) + " for " + std::to_string(sourceId));
    Engine::Camera* camera = go->AddComponent<Engine::Camera>();
    go->AddComponent<Engine::Skybox>();
    if (camera == nullptr) return;
    camera->SetFieldOfView(60.0f);
    camera->SetEnabled(false);  // it renders only when asked
    go->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    reflectionCameras_.push_back({sourceId, camera});
    // Set once at creation, because UpdateCameraModes leaves the clear settings alone while this
    // option is on.
    if (forceClearSkyBox_) camera->SetClearFlags(Engine::CameraClearFlags::Skybox);
    reflectionCamera = camera;
}

// Runs before every reflection render, so changes to the source camera are followed. The caller
// sets the view and projection matrices after this call.
void FloorReflection::UpdateCameraModes(Engine::Camera* src, Engine::Camera* dest) const {
    if (dest == nullptr || src == nullptr) return;
    if (!forceClearSkyBox_) {
        dest->SetClearFlags(src->clearFlags());
        dest->SetBackgroundColor(src->backgroundColor());
        if (src->clearFlags() == Engine::CameraClearFlags::Skybox) {
            const Engine::Skybox* sky = src->GetComponent<Engine::Skybox>();
            Engine::Skybox* mysky = dest->GetComponent<Engine::Skybox>();
            if (mysky != nullptr) {
                if (sky == nullptr || !sky->material()) {
                    // Switched off so that a sky material copied for an earlier render does not
                    // stay in use.
                    mysky->SetEnabled(false);
                } else {
                    mysky->SetEnabled(true);
                    mysky->SetMaterial(sky->material());
                }
            }
        }
    }
    dest->SetFarClipPlane(src->farClipPlane());
    dest->SetNearClipPlane(src->nearClipPlane());
    dest->SetOrthographic(src->orthographic());
    dest->SetFieldOfView(src->fieldOfView());
    dest->SetAspect(src->aspect());
    dest->SetOrthographicSize(src->orthographicSize());
}

// Each point p moves to p - 2(n·p + d)n, which holds only for a unit normal. The plane (0, 1, 0,
// -2) gives row 1 as (0, -1, 0, 4), so height 5 becomes -1 and height 2 stays put.
void FloorReflection::CalculateReflectionMatrix(Matrix4x4& reflectionMat, const Vector4& plane) {
    const float a = plane.x;
    const float b = plane.y;
    const float c = plane.z;
    const float d = plane.w;
    reflectionMat.SetRow(0, Vector4(1.0f - 2.0f * a * a, -2.0f * a * b, -2.0f * a * c, -2.0f * a * d));
    reflectionMat.SetRow(1, Vector4(-2.0f * a * b, 1.0f - 2.0f * b * b, -2.0f * b * c, -2.0f * b * d));
    reflectionMat.SetRow(2, Vector4(-2.0f * a * c, -2.0f * b * c, 1.0f - 2.0f * c * c, -2.0f * c * d));
    reflectionMat.SetRow(3, Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

// Uses finalClipPlaneOffset_, which must already be computed for this render. The last component
// makes the plane equation zero at the transformed point: position (0, -1, -5) with normal (0, 1,
// 0) gives 1, and -1 + 1 = 0. A sideSign of -1 would turn the plane to face the other way.
Vector4 FloorReflection::CameraSpacePlane(const Engine::Camera* cam, const Vector3& pos,
                                          const Vector3& normal, float sideSign) const {
    const Vector3 offsetPos = pos + normal * finalClipPlaneOffset_;
    const Matrix4x4 m = cam->worldToCameraMatrix();
    const Vector3 cpos = m.MultiplyPoint(offsetPos);
    const Vector3 cnormal = m.MultiplyVector(normal).normalized() * sideSign;
    return {cnormal.x, cnormal.y, cnormal.z, -Vector3::Dot(cpos, cnormal)};
}

void FloorReflection::CalculateObliqueMatrix(Matrix4x4& projection, const Vector4& clipPlane) {
    // q is the view-space corner of the far plane on the side the clip plane faces, found by
    // taking that clip-space corner back through the inverse projection.
    const Vector4 q = projection.inverse() * Vector4(sgn(clipPlane.x), sgn(clipPlane.y), 1.0f, 1.0f);
    const Vector4 c = clipPlane * (2.0f / Vector4::Dot(clipPlane, q));
    // The near plane of a projection is row 2 plus row 3, so this makes the sum equal c. The
    // scaling gives c·q = 2, and with a w of 1 at q the new depth there is 2 - 1 = 1, so the far
    // plane still reaches that corner. The other rows, and with them the screen position, are
    // unchanged.
    projection.SetRow(2, c - projection.GetRow(3));
}

Engine::Camera* FloorReflection::ReflectionCameraFor(const Engine::Camera* source) const {
    if (source == nullptr) return nullptr;
    for (const ReflectionCamera& entry : reflectionCameras_) {
        // Also null when the entry exists but its camera has been destroyed; CreateSurfaceObjects
        // replaces such an entry at the next render.
        if (entry.sourceId == source->GetInstanceID()) return entry.camera.get();
    }
    return nullptr;
}

void FloorReflection::OnDisable() {
    if (reflectionTexture_) {
        Engine::DestroyImmediate(reflectionTexture_.get());
        reflectionTexture_.reset();
    }
    for (const ReflectionCamera& entry : reflectionCameras_) {
        // The whole object is destroyed, since it was created only to carry the camera and its
        // sky. An entry whose camera has already gone is skipped.
        if (entry.camera) Engine::DestroyImmediate(entry.camera->gameObject());
    }
    reflectionCameras_.clear();
}

}  // namespace TessaroPlatform::Rendering::Components
