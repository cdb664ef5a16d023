#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RgbaImage.h"

namespace Game::Content {

// A small software renderer for the art the content makes: the menus' car thumbnails and the developer
// tools' pictures of models. It draws meshes as flat facets with a depth buffer, back faces culled (front
// faces are clockwise as the camera sees them), lit by one directional light and an ambient term where the
// material's shader is lit, and blends transparent materials over what is drawn. Colours are the mesh's
// vertex colours times the material's "_Color" (and "_Opacity" where its shader reads it). It draws at a
// multiple of the picture's size and averages down, so edges are smooth.
class SoftwareRasterizer {
  public:
    SoftwareRasterizer(int width, int height, int supersample = 3);

    // A perspective view from `eye` towards `target` (vertical field of view in degrees), or an orthographic
    // one `height` metres high; the picture's right is `upHint` x the view direction (the world's up unless
    // told otherwise).
    void LookAt(const Engine::Vector3& eye, const Engine::Vector3& target, float fieldOfView,
                const Engine::Vector3& upHint = Engine::Vector3::up());
    void LookAtOrthographic(const Engine::Vector3& eye, const Engine::Vector3& target, float height,
                            const Engine::Vector3& upHint = Engine::Vector3::up());
    // Width over height.
    float Aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // The light shines along `direction`.
    void SetLight(const Engine::Vector3& direction, const Engine::Color& colour,
                  const Engine::Color& ambient);
    void Clear(const Engine::Color32& colour);

    void DrawMesh(const Engine::Mesh& mesh, const Engine::Matrix4x4& localToWorld,
                  const std::vector<std::shared_ptr<Engine::Material>>& materials);
    // Every active, enabled mesh renderer of the hierarchy, opaque ones first.
    void DrawHierarchy(const Engine::GameObject& root);

    // The picture, averaged down to its size.
    Engine::RgbaImage Resolve() const;
    // How many triangles were drawn facing the camera, and culled as facing away.
    int FrontFacesDrawn() const { return frontFaces_; }
    int BackFacesCulled() const { return backFaces_; }

  private:
    struct ScreenPoint {
        float x = 0;
        float y = 0;
        float depth = 0;  // nearer is larger
        bool valid = false;
    };
    ScreenPoint Project(const Engine::Vector3& world) const;
    void DrawTriangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                      const Engine::Color& colour, bool blend);

    int width_;
    int height_;
    int supersample_;
    int bufferWidth_;
    int bufferHeight_;
    std::vector<Engine::Color> colour_;
    std::vector<float> depth_;
    Engine::Vector3 eye_;
    Engine::Vector3 right_{1, 0, 0};
    Engine::Vector3 up_{0, 1, 0};
    Engine::Vector3 forward_{0, 0, 1};
    bool orthographic_ = false;
    float scale_ = 1.0f;  // pixels per unit of view-plane offset (perspective: at distance 1)
    Engine::Vector3 lightDirection_{0.3f, -1.0f, 0.4f};
    Engine::Color lightColour_ = Engine::Color::white();
    Engine::Color ambient_{0.35f, 0.35f, 0.38f, 1.0f};
    int frontFaces_ = 0;
    int backFaces_ = 0;
};

}  // namespace Game::Content
