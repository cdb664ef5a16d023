#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"

namespace Engine {

GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

void PhysicsScene::Remove(Collider* collider) {
    std::erase(colliders_, collider);
}

void Collider::Awake() {
    gameObject()->world()->Service<PhysicsScene>().Add(this);
}

void Collider::OnDestroy() {
    if (PhysicsScene* scene = gameObject()->world()->FindService<PhysicsScene>()) scene->Remove(this);
}

bool Collider::ToLocal(const Ray& ray, LocalRay& out) const {
    out.toWorld = transform()->localToWorldMatrix();
    const float det = out.toWorld.determinant();
    if (det == 0.0f || !std::isfinite(det)) return false;
    out.toLocal = out.toWorld.inverse();
    out.origin = out.toLocal.MultiplyPoint3x4(ray.origin);
    out.direction = out.toLocal.MultiplyVector(ray.direction);
    return true;
}

Vector3 Collider::WorldNormal(const LocalRay& ray, const Vector3& localNormal,
                              const Vector3& worldDirection) {
    // Normals go through the inverse transpose, so they stay normal under non-uniform scale.
    const Matrix4x4& inv = ray.toLocal;
    Vector3 n(inv.m(0, 0) * localNormal.x + inv.m(1, 0) * localNormal.y + inv.m(2, 0) * localNormal.z,
              inv.m(0, 1) * localNormal.x + inv.m(1, 1) * localNormal.y + inv.m(2, 1) * localNormal.z,
              inv.m(0, 2) * localNormal.x + inv.m(1, 2) * localNormal.y + inv.m(2, 2) * localNormal.z);
    n = n.normalized();
    return Vector3::Dot(n, worldDirection) > 0.0f ? -n : n;
}

}  // namespace Engine
