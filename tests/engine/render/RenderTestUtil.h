#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessRenderBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace Engine::Testing {

// A square of side `size` in the local XY plane, centred on the origin, front face towards -Z (clockwise as
// seen from there).
inline std::shared_ptr<Mesh> QuadMesh(float size = 1.0f) {
    const float h = size * 0.5f;
    auto mesh = std::make_shared<Mesh>("Quad");
    mesh->SetVertices({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// An object drawing `mesh` with `material` at a world position.
inline MeshRenderer* MakeRenderer(const std::string& name, const Vector3& position,
                                  std::shared_ptr<Material> material, std::shared_ptr<Mesh> mesh = QuadMesh(),
                                  int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(position);
    go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
}

inline Camera* MakeCamera(const std::string& name, const Vector3& position = Vector3::zero(),
                          const Quaternion& rotation = Quaternion::identity()) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPositionAndRotation(position, rotation);
    return go->AddComponent<Camera>();
}

// The current world's headless backend.
inline HeadlessRenderBackend& Headless() {
    return *World::Get().Service<RenderSystem>().headless();
}

}  // namespace Engine::Testing
