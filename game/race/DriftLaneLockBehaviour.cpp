/*
 * Builds a half-lane mark as a mesh of its own and then moves, scales, recolours and hides it from
 * the car's distance. CreateNew places the pooled copy, parents it, builds the mesh in the lock's
 * local space and last records the rest position from which every later slide is measured. After
 * that NotifyCarDistance drives the lock: it picks a distance band, turns the distance into a 0 to
 * 1 factor and passes it on to SetNormalizedDistance and SetColors. The state kept between updates
 * is carDistanceArrowsFar_, where a negative value means that no approach is locked on.
 */
#include "game/race/DriftLaneLockBehaviour.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/core/Utils/Scene.h"
#include "framework/ui/ScreenController.h"
#include "game/data/DocumentManager.h"
#include "game/race/ApproachGuide.h"
#include "game/race/PatternBehaviour.h"

namespace Game::Race {

using Engine::Vector2;
using Engine::Vector3;

void DriftLaneLockBehaviour::Awake() {
    Behaviour::Awake();
    carDistanceArrowsFar_ = -1.0f;
    meshRenderer_ = gameObject()->GetComponent<Engine::MeshRenderer>();
}

DriftLaneLockBehaviour* DriftLaneLockBehaviour::CreateNew(
    TessaroPlatform::UI::ScreenController* screenController, PatternBehaviour* pattern,
    const std::string& prefab, float trackPos, const Engine::Quaternion& rot,
    std::span<const Vector3> laneVertices, int laneVertexIndexStart, float vertexSpacing, bool isLeftSide) {
    const std::size_t start = laneVertexIndexStart < 0 ? 0 : static_cast<std::size_t>(laneVertexIndexStart);
    // At least one full section (two vertices) must follow the start. BuildMesh relies on this:
    // its section count is then at least 1, so the unsigned n - 1 cannot wrap.
    if (pattern == nullptr || start + 2 > laneVertices.size()) {
        Engine::Log::Error("A drift lane lock needs its lane and a section of it");
        return nullptr;
    }
    auto* instances = TessaroPlatform::Instancing::InstanceManager::Instance();
    Engine::GameObject* sceneRoot = screenController != nullptr ? screenController->gameObject() : nullptr;
    Engine::GameObject* copy = instances != nullptr && sceneRoot != nullptr
                                   ? instances->Instantiate(sceneRoot, std::nullopt, prefab, false)
                                   : nullptr;
    auto* lock =
        TessaroPlatform::Utils::Scene::SearchForFirstComponentInHierarchy<DriftLaneLockBehaviour>(copy);
    // Reached both when no copy was made and when the copy holds no lock; in the second case the
    // copy is destroyed so that it does not stay under the screen's object.
    if (lock == nullptr) {
        Engine::Log::Error("No drift lane lock could be made from " + prefab);
        if (copy != nullptr) Engine::Destroy(copy);
        return nullptr;
    }
    lock->trackPos_ = trackPos;

    const Engine::Transform* lane = pattern->transform();
    auto world = [lane](const Vector3& v) { return lane->TransformPoint(v); };
    const Vector3 c0 = (world(laneVertices[start]) + world(laneVertices[start + 1])) * 0.5f;
    const Vector3 cN =
        (world(laneVertices[laneVertices.size() - 1]) + world(laneVertices[laneVertices.size() - 2])) * 0.5f;
    // The pivot is midway between the first and last section centres, so later scaling grows the
    // mark about its middle. The pose must be set before BuildMesh, which reads the lock's forward
    // axis and its world-to-local transform.
    lock->transform()->SetPositionAndRotation((c0 + cN) * 0.5f, rot);
    copy->transform()->SetParent(pattern->transform(), true);
    lock->isLeft_ = isLeftSide;
    lock->BuildMesh(lane, laneVertices, static_cast<int>(start), vertexSpacing);
    // Taken only after parenting, because SetNormalizedDistance works in the parent's space.
    lock->position_ = lock->transform()->localPosition();
    return lock;
}

void DriftLaneLockBehaviour::BuildMesh(const Engine::Transform* lane, std::span<const Vector3> laneVertices,
                                       int start, float vertexSpacing) {
    const auto first = static_cast<std::size_t>(start);
    const std::size_t n = (laneVertices.size() - first) / 2;
    const float th = thickness_;
    // The sections span n - 1 spacings, and the extra row in front adds one thickness. With 3
    // sections, spacing 2 and thickness 1 the length is 5, and the rows get v = 0, 0.2, 0.6 and 1.
    const float length = static_cast<float>(n - 1) * vertexSpacing + th;
    const Vector3 front = transform()->forward() * th;
    const Engine::Transform* self = transform();

    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
    vertices.reserve(2 * (n + 1));
    uvs.reserve(2 * (n + 1));
    triangles.reserve(6 * n);
    // A row from the outer edge to the centre line on the left, the other way round on the right, so both
    // halves wind as the lane does.
    auto row = [&](const Vector3& outer, const Vector3& middle, float v) {
        if (isLeft_) {
            vertices.push_back(outer);
            vertices.push_back(middle);
            uvs.emplace_back(0.0f, v);
            uvs.emplace_back(0.5f, v);
        } else {
            vertices.push_back(middle);
            vertices.push_back(outer);
            uvs.emplace_back(0.5f, v);
            uvs.emplace_back(1.0f, v);
        }
    };
    for (std::size_t j = 0; j < n; ++j) {
        const Vector3 a = lane->TransformPoint(laneVertices[first + 2 * j]);
        const Vector3 b = lane->TransformPoint(laneVertices[first + 2 * j + 1]);
        const Vector3 e = (b - a).normalized();
        const Vector3 middle = (a + b) * 0.5f;
        const Vector3 outer = isLeft_ ? a - e * th : b + e * th;
        // The extra front row exists once, so n sections give n + 1 rows and n quads, as reserved
        // above.
        if (j == 0) row(outer - front, middle - front, 0.0f);
        // A single section with zero thickness has length 0; the test avoids dividing by it.
        row(outer, middle, length > 0.0f ? (th + static_cast<float>(j) * vertexSpacing) / length : 0.0f);
        const int k = static_cast<int>(vertices.size());
        // The previous row is k - 4 and k - 3, the new one k - 2 and k - 1. For the first quad k
        // is 4, giving triangles 2, 1, 0 and 2, 3, 1.
        triangles.insert(triangles.end(), {k - 2, k - 3, k - 4, k - 2, k - 1, k - 3});
    }

    colors_.assign(vertices.size(), Engine::Color32(255, 255, 255, 255));
    // The rows were laid out in world space; in local space the mesh follows the lock's own slide
    // and scale.
    for (Vector3& v : vertices)
        v = self->InverseTransformPoint(v);
    mesh_ = std::make_shared<Engine::Mesh>(gameObject()->name());
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetUVs(std::move(uvs));
    mesh_->SetTriangles(std::move(triangles));
    mesh_->SetColors(colors_);
    auto* filter = gameObject()->GetComponent<Engine::MeshFilter>();
    if (filter == nullptr) filter = gameObject()->AddComponent<Engine::MeshFilter>();
    filter->SetSharedMesh(mesh_);
}

void DriftLaneLockBehaviour::SetMaterialTapGuide(const std::shared_ptr<Engine::Material>& material) {
    if (Engine::MeshRenderer* renderer = meshRenderer_.get()) renderer->SetSharedMaterial(material);
}

void DriftLaneLockBehaviour::NotifyCarDistance(float distance, float speed, float threshold) {
    ApproachGuide::LockOn(distance, speed, carDistanceArrowsFar_);
    Engine::MeshRenderer* renderer = meshRenderer_.get();
    auto show = [renderer](bool shown) {
        if (renderer != nullptr) renderer->SetEnabled(shown);
    };
    if (distance > carDistanceArrowsFar_) {
        show(false);
        return;
    }
    // Half the cursor plus half a token: the distance on either side of the car within which the
    // lock lies at rest on the lane.
    const float thr = threshold + Managers::DocumentManager::GlobalParameters().PatternNitroTokenSize * 0.5f;
    if (distance > thr) {
        show(true);
        // The divisor is positive here, since thr < distance <= carDistanceArrowsFar_. With a far
        // distance of 30 and thr 2, a distance of 16 gives t = 0.5.
        const float t = (distance - thr) / (carDistanceArrowsFar_ - thr);
        SetNormalizedDistance(t);
        SetColors(ApproachGuide::Ramp(1.0f, 0.9f, t), 0.4f + ApproachGuide::Ramp(0.1f, 0.05f, t) * 0.6f);
    } else if (distance > -thr) {
        show(true);
        SetNormalizedDistance(0.0f);
    } else {
        show(false);
        // Between -thr and this point the lock is hidden but its lock-on distance is kept.
        if (distance <= -kForgetDistance) carDistanceArrowsFar_ = -1.0f;
    }
}

bool DriftLaneLockBehaviour::AtRest() const {
    const Engine::MeshRenderer* renderer = meshRenderer_.get();
    return carDistanceArrowsFar_ < 0.0f && (renderer == nullptr || !renderer->enabled());
}

void DriftLaneLockBehaviour::SetNormalizedDistance(float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    Engine::Transform* self = transform();
    // The lock's own axes in its parent's space, where its local position lives.
    const Vector3 right = self->localRotation() * Vector3::right();
    const Vector3 forward = self->localRotation() * Vector3::forward();
    const float side = isLeft_ ? -1.0f : 1.0f;
    // Offsets start from the kept rest position, not the current one, so repeated updates do not
    // add up. A left lock with a far offset of 4 at t = 0.5 sits 2 to the left and 2 back, at 1.5
    // times its size.
    self->SetLocalPosition(position_ + right * (side * arrowOffsetFar_ * t) -
                           forward * (arrowOffsetFar_ * t));
    const float s = 1.0f + t;
    self->SetLocalScale(Vector3(s, s, s));
}

void DriftLaneLockBehaviour::SetColors(float tAlfa, float tValue) {
    ApproachGuide::Paint(colors_, mesh_.get(), tAlfa, tValue);
}

}  // namespace Game::Race
