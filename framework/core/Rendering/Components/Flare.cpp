/*
 * Builds a flare's mesh once and then fades it in and out according to whether the camera can see
 * its position. Awake creates the mesh, copies the two materials and fills the renderer. Each
 * Update turns the object, tests visibility, moves one shared fade value and writes it, capped
 * separately, into the streak and core materials. The shape settings and source materials are read
 * only during Awake, so later changes to them do not reach a flare that already exists.
 */
#include "framework/core/Rendering/Components/Flare.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"

namespace TessaroPlatform::Rendering::Components {

using Engine::Vector2;
using Engine::Vector3;

Engine::Ref<Engine::Camera> Flare::mainCamera_;

void Flare::Awake() {
    BuildMesh();
    Engine::GameObject* go = gameObject();
    Engine::MeshFilter* filter = go->GetComponent<Engine::MeshFilter>();
    if (filter == nullptr) filter = go->AddComponent<Engine::MeshFilter>();
    Engine::MeshRenderer* renderer = go->GetComponent<Engine::MeshRenderer>();
    if (renderer == nullptr) renderer = go->AddComponent<Engine::MeshRenderer>();
    if (filter == nullptr || renderer == nullptr) return;
    filter->SetSharedMesh(flareMesh_);
    // Update writes alpha into these every frame; working on copies keeps the source materials,
    // and other flares using them, unchanged.
    materials_[0] = flareMaterial_ ? Engine::Material::CopyOf(*flareMaterial_) : nullptr;
    materials_[1] = flareCoreMaterial_ ? Engine::Material::CopyOf(*flareCoreMaterial_) : nullptr;
    renderer->SetSharedMaterials({materials_[0], materials_[1]});
    renderer->SetReceiveShadows(false);
    renderer->SetShadowCastingMode(Engine::ShadowCastingMode::Off);
    renderer_ = renderer;
    flareAlpha_ = 1.0f;
}

void Flare::BuildMesh() {
    // A count of zero or less leaves only the core quad.
    const int n = std::max(0, numDivisions_);
    const float r = radius_;
    const float t = thickness_ * 0.5f;
    const float c = coreRadius_;
    const std::array<Vector3, 4> streak{Vector3(r, t, 0), Vector3(r, -t, 0), Vector3(-r, -t, 0),
                                        Vector3(-r, t, 0)};
    const std::array<Vector3, 4> core{Vector3(c, c, 0), Vector3(c, -c, 0), Vector3(-c, -c, 0),
                                      Vector3(-c, c, 0)};
    const std::array<Vector2, 4> uv{Vector2(1, 1), Vector2(1, 0), Vector2(0, 0), Vector2(0, 1)};

    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> streaks;
    std::vector<int> coreTriangles;
    // The last pass, q == n, adds the core; the earlier ones add streaks. With n = 2 and an offset
    // of 45 the streaks are turned by 45 and 225 degrees, and the core by 405, which equals 45.
    for (int q = 0; q <= n; ++q) {
        const float angle =
            n > 0 ? angleOffset_ + static_cast<float>(q) * 360.0f / static_cast<float>(n) : angleOffset_;
        const Engine::Quaternion turn = Engine::Quaternion::AngleAxis(angle, Vector3::forward());
        const std::array<Vector3, 4>& corners = q < n ? streak : core;
        const int b = static_cast<int>(vertices.size());
        for (int k = 0; k < 4; ++k) {
            vertices.push_back(turn * corners[static_cast<std::size_t>(k)]);
            uvs.push_back(uv[static_cast<std::size_t>(k)]);
        }
        std::vector<int>& into = q < n ? streaks : coreTriangles;
        // Both triangles wind the same way, so the quad faces one side. The second quad has b = 4
        // and gives 4, 6, 5 and 4, 7, 6.
        into.insert(into.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    }
    flareMesh_ = std::make_shared<Engine::Mesh>("Flare");
    flareMesh_->SetVertices(std::move(vertices));
    flareMesh_->SetUVs(std::move(uvs));
    // Submesh 0 holds the streaks and submesh 1 the core, matching the order of materials_.
    flareMesh_->SetSubMeshCount(2);
    flareMesh_->SetTriangles(std::move(streaks), 0, false);
    flareMesh_->SetTriangles(std::move(coreTriangles), 1, false);
    flareMesh_->RecalculateBounds();
}

void Flare::Update() {
    Engine::Camera* camera = mainCamera_ ? mainCamera_.get() : Engine::Camera::main();
    Engine::Transform* t = transform();
    const Vector3 position = t->position();

    // With no camera the flare counts as visible and keeps its rotation.
    bool hidden = false;
    if (camera != nullptr) {
        const Engine::Transform* ct = camera->transform();
        const Vector3 cameraPosition = ct->position();
        t->SetRotation(Engine::Quaternion::LookRotation((cameraPosition - position).normalized(), ct->up()));

        const Vector3 vp = camera->WorldToViewportPoint(position);
        if (vp.z < 0.0f || vp.x < 0.0f || vp.x > 1.0f || vp.y < 0.0f || vp.y > 1.0f) {
            hidden = true;
        } else {
            // The ray stops at the flare's distance, so a collider behind the flare does not hide
            // it.
            const Vector3 toFlare = position - cameraPosition;
            hidden = Engine::Physics::Raycast(cameraPosition, toFlare.normalized(), toFlare.magnitude(),
                                              occludeLayerMask_)
                         .has_value();
        }
    }

    const float dt = Engine::Time::unscaledDeltaTime();
    float alpha = flareAlpha_;
    if (dimDuration_ > 0.0f) {
        // With a duration of 0.1 s, a frame of 0.016 s moves the value by 0.16.
        alpha += (hidden ? -dt : dt) / dimDuration_;
    } else {
        alpha = hidden ? 0.0f : 1.0f;  // no fade to run: switch at once
    }
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Capping at the larger maximum keeps a fade-out from spending time above what can be seen.
    // With maxima 0.3 and 0.8 it starts at 0.8, so the core dims at once while the streaks hold
    // 0.3 until the value falls below that.
    flareAlpha_ = std::min(alpha, std::max(coreMaxAlpha_, maxAlpha_));

    if (materials_[0]) {
        Engine::Color c = materials_[0]->color();
        c.a = std::min(flareAlpha_, maxAlpha_);
        materials_[0]->SetColor(c);
    }
    if (materials_[1]) {
        Engine::Color c = materials_[1]->color();
        c.a = std::min(flareAlpha_, coreMaxAlpha_);
        materials_[1]->SetColor(c);
    }
    if (Engine::MeshRenderer* renderer = renderer_.get()) {
        // The materials are assigned again only if something else has replaced them on the
        // renderer.
        const auto& current = renderer->sharedMaterials();
        if (current.size() != 2 || current[0] != materials_[0] || current[1] != materials_[1])
            renderer->SetSharedMaterials({materials_[0], materials_[1]});
        const bool visible = flareAlpha_ > 0.0f;
        if (renderer->enabled() != visible) renderer->SetEnabled(visible);
    }
}

}  // namespace TessaroPlatform::Rendering::Components
