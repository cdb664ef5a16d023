#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderObjectCallback.h"
#include "engine/render/RenderTexture.h"

namespace TessaroPlatform::Rendering::Components {

// Makes a flat surface mirror the scene. For each camera about to draw its object, it renders the scene
// mirrored in the surface's plane into a square render texture, through a hidden reflection camera of its
// own per source camera whose near plane is made oblique at the surface, and hands the texture
// ("_ReflectionTex") and the matrix that maps the surface onto it ("_ProjMatrix") to the object's materials.
// Layer 4 never shows in a reflection. While one floor reflection renders, every other one it sees keeps
// its previous texture.
class FloorReflection : public Engine::RenderObjectCallback {
  public:
    // When set (and alive), the reflection is computed for this camera, whichever camera renders.
    Engine::Camera* MainCamera() const { return mainCamera_.get(); }
    void SetMainCamera(Engine::Camera* camera) { mainCamera_ = camera; }
    // The reflection cameras clear with the sky and take no clear settings from the source camera.
    bool ForceClearSkyBox() const { return forceClearSkyBox_; }
    void SetForceClearSkyBox(bool value) { forceClearSkyBox_ = value; }
    // When set, the plane's point (and, unless the normal comes from the mesh, its normal: the up axis) is
    // taken from it rather than from this object.
    Engine::Transform* SourceTransform() const { return sourceTransform_.get(); }
    void SetSourceTransform(Engine::Transform* t) { sourceTransform_ = t; }
    // The mesh vertex the mesh options read. An index outside the mesh (or, for the normal, a mesh without
    // normals) leaves the mesh options out, as if there were no mesh; a warning is logged once.
    int VertexIndex() const { return vertexIndex_; }
    void SetVertexIndex(int index) { vertexIndex_ = index; }
    bool DisablePixelLights() const { return disablePixelLights_; }
    void SetDisablePixelLights(bool value) { disablePixelLights_ = value; }
    int TextureSize() const { return textureSize_; }
    void SetTextureSize(int pixels) { textureSize_ = pixels; }
    float ClipPlaneOffset() const { return clipPlaneOffset_; }
    void SetClipPlaneOffset(float value) { clipPlaneOffset_ = value; }
    bool NormalsFromMesh() const { return normalsFromMesh_; }
    void SetNormalsFromMesh(bool value) { normalsFromMesh_ = value; }
    bool BaseClipOffsetFromMesh() const { return baseClipOffsetFromMesh_; }
    void SetBaseClipOffsetFromMesh(bool value) { baseClipOffsetFromMesh_ = value; }
    bool BaseClipOffsetFromMeshInverted() const { return baseClipOffsetFromMeshInverted_; }
    void SetBaseClipOffsetFromMeshInverted(bool value) { baseClipOffsetFromMeshInverted_ = value; }
    std::uint32_t ReflectLayers() const { return reflectLayers_; }
    void SetReflectLayers(std::uint32_t mask) { reflectLayers_ = mask; }

    // The render step, run each time a camera is about to draw this object.
    void OnWillRenderObject() override;

    // Makes the texture when there is none or its size changed, and gives the reflection camera of
    // `currentCamera` (made at its first use).
    void CreateSurfaceObjects(Engine::Camera* currentCamera, Engine::Camera*& reflectionCamera);
    void UpdateCameraModes(Engine::Camera* src, Engine::Camera* dest) const;
    // The matrix mirroring points in the plane (a, b, c, d): a x + b y + c z + d = 0 with (a, b, c) unit.
    static void CalculateReflectionMatrix(Engine::Matrix4x4& reflectionMat, const Engine::Vector4& plane);
    // The plane through pos (moved along normal by the clip offset) in the camera's view space.
    Engine::Vector4 CameraSpacePlane(const Engine::Camera* cam, const Engine::Vector3& pos,
                                     const Engine::Vector3& normal, float sideSign) const;
    // Replaces the projection's near plane with clipPlane (view space).
    static void CalculateObliqueMatrix(Engine::Matrix4x4& projection, const Engine::Vector4& clipPlane);
    static float sgn(float a) { return a > 0.0f ? 1.0f : (a < 0.0f ? -1.0f : 0.0f); }

    Engine::RenderTexture* ReflectionTexture() const { return reflectionTexture_.get(); }
    float FinalClipPlaneOffset() const { return finalClipPlaneOffset_; }
    const Engine::Vector3& CalculatedNormal() const { return calculatedNormal_; }
    // The reflection camera made for a source camera, or null.
    Engine::Camera* ReflectionCameraFor(const Engine::Camera* source) const;
    std::size_t ReflectionCameraCount() const { return reflectionCameras_.size(); }
    // Whether a floor reflection's render is under way.
    static bool InsideRendering() { return insideRendering_; }

  protected:
    // Destroys the texture and every reflection camera's object at once; the next render makes them again.
    void OnDisable() override;

  private:
    struct ReflectionCamera {
        int sourceId;
        Engine::Ref<Engine::Camera> camera;
    };
    Engine::Ref<Engine::Camera> mainCamera_;
    bool forceClearSkyBox_ = false;
    Engine::Ref<Engine::Transform> sourceTransform_;
    int vertexIndex_ = 0;
    bool disablePixelLights_ = true;
    int textureSize_ = 256;
    float clipPlaneOffset_ = 0.07f;
    bool normalsFromMesh_ = false;
    bool baseClipOffsetFromMesh_ = false;
    bool baseClipOffsetFromMeshInverted_ = false;
    std::uint32_t reflectLayers_ = Engine::LayerMask::kEverything;

    float finalClipPlaneOffset_ = 0.0f;
    Engine::Vector3 calculatedNormal_{0, 0, 0};
    std::vector<ReflectionCamera> reflectionCameras_;
    std::shared_ptr<Engine::RenderTexture> reflectionTexture_;
    int oldReflectionTextureSize_ = 0;
    bool warnedVertexIndex_ = false;

    static bool insideRendering_;
};

}  // namespace TessaroPlatform::Rendering::Components
