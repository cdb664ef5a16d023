/*
 * Keeps a renderer registered with the world's RenderSystem from Awake to OnDestroy, and answers
 * for its materials, mesh and bounds. The first material slot stays shared until material() puts a
 * copy there. Bounds come from the filter's mesh, moved to world space.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

namespace {
// Both material getters return references, so their null result must outlive the call.
const std::shared_ptr<Material> kNoMaterial;
}  // namespace

void MeshRenderer::Awake() {
    gameObject()->world()->Service<RenderSystem>().AddRenderer(this);
}

void MeshRenderer::OnDestroy() {
    if (RenderSystem* system = gameObject()->world()->FindService<RenderSystem>())
        system->RemoveRenderer(this);
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    return materials_.empty() ? kNoMaterial : materials_.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_.front() = std::move(material);
    }
}

const std::shared_ptr<Material>& MeshRenderer::material() {
    if (materials_.empty() || !materials_.front()) return kNoMaterial;
    // Putting another material in the first slot makes these pointers differ, so the next call
    // copies again.
    if (materials_.front().get() != instance_.get()) {
        auto copy = Material::CopyOf(*materials_.front());
        copy->SetName(materials_.front()->name() + " (Instance)");
        instance_ = copy.get();
        materials_.front() = std::move(copy);
    }
    return materials_.front();
}

MeshFilter* MeshRenderer::meshFilter() const {
    // Searched again while the cached reference is null, so a filter added later is still found.
    if (!filter_) filter_ = gameObject()->GetComponent<MeshFilter>();
    return filter_.get();
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = meshFilter();
    // Reads sharedMesh, as mesh() would make a private copy just to measure it.
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (mesh == nullptr || !mesh->IsAlive()) return Bounds(transform()->position(), Vector3::zero());
    return TransformBounds(mesh->bounds(), transform()->localToWorldMatrix());
}

}  // namespace Engine
