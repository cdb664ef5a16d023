#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace Engine {

// Holds the mesh its object's renderer draws (and a mesh collider takes by default).
class MeshFilter : public Component {
  public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        mesh_ = std::move(mesh);
        isInstance_ = false;
    }
    // This object's own copy of the shared mesh, taken at the first call (an empty mesh when there is none)
    // and shared from then on, so edits to it show on this object alone.
    const std::shared_ptr<Mesh>& mesh();

  private:
    std::shared_ptr<Mesh> mesh_;
    bool isInstance_ = false;
};

}  // namespace Engine
