/*
 * Copies the shared mesh once on demand; SetSharedMesh makes the next call copy again.
 */
#include "engine/render/MeshFilter.h"

namespace Engine {

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (!isInstance_) {
        mesh_ = mesh_ ? mesh_->Copy() : std::make_shared<Mesh>(name() + " Instance");
        isInstance_ = true;
    }
    return mesh_;
}

}  // namespace Engine
