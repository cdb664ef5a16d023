#pragma once

#include <cstdint>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/TriangleBvh.h"
#include "engine/render/Mesh.h"

namespace Engine {

// The triangles of a mesh (quads as two triangles), two-sided, in the object's local space. At creation it
// takes its object's mesh filter's mesh unless one was set. Its triangle hierarchy is taken at the first ray
// after the mesh's geometry changed (a colour or UV edit keeps it), from the scene's cache: colliders over
// one mesh at one geometry version share one.
class MeshCollider : public Collider {
  public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        mesh_ = std::move(mesh);
        ShapeChanged();
    }

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    // The box round the triangles (building the hierarchy when the geometry changed).
    bool LocalBounds(Vector3& min, Vector3& max) const override;
    bool boundsReady() const override;
    const Mesh* boundsMesh() const override { return mesh_.get(); }

    // How many times it has taken a hierarchy for a new geometry (built for it or shared).
    std::uint64_t buildCount() const { return builds_; }

  protected:
    void Awake() override;

  private:
    // The hierarchy for the mesh as it is now, or null for no live mesh. The same shape version means the
    // same mesh as at the last look (only SetSharedMesh changes either), so with the same geometry version
    // and the mesh still alive nothing is left to check.
    const TriangleBvh* UpToDate() const {
        const Mesh* mesh = mesh_.get();
        if (mesh != nullptr && lookedAtShape_ == shapeVersion() && mesh->geometryVersion() == builtVersion_ &&
            mesh->IsAlive())
            return bvh_.get();
        return Rebuild();
    }
    const TriangleBvh* Rebuild() const;

    std::shared_ptr<Mesh> mesh_;
    // The hierarchy, and which mesh and geometry version it was built from.
    mutable std::shared_ptr<TriangleBvh> bvh_;
    mutable const Mesh* builtFrom_ = nullptr;
    mutable int builtId_ = 0;
    mutable std::uint64_t builtVersion_ = 0;
    mutable std::uint64_t lookedAtShape_ = 0;  // the shape version at the last full look
    mutable std::uint64_t builds_ = 0;
};

}  // namespace Engine
