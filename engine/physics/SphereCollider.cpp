/*
 * Solves the ray as a quadratic in the collider's local space and supplies the sphere's local box.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace Engine {

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    LocalRay local;
    if (!ToLocal(ray, local)) return false;
    const float r = std::fabs(radius_);
    const Vector3 oc = local.origin - center_;
    const Vector3& d = local.direction;
    // The local direction is not assumed to be unit, so t is also the world ray's parameter.
    // Origin 3 before the centre, radius 0.5, unit direction: b = -3, c = 8.75, disc = 0.25, t =
    // 2.5.
    const float a = Vector3::Dot(d, d);
    const float b = Vector3::Dot(oc, d);
    const float c = Vector3::Dot(oc, oc) - r * r;
    if (a == 0.0f || c < 0.0f) return false;  // no direction, or the origin inside
    const float disc = b * b - a * c;
    if (disc < 0.0f) return false;
    const float t = (-b - std::sqrt(disc)) / a;
    // With the origin outside or on the surface, a negative nearer root means the sphere lies
    // behind the ray.
    if (t < 0.0f || t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = WorldNormal(local, local.origin + d * t - center_, ray.direction);
    hit.triangleIndex = -1;
    return true;
}

bool SphereCollider::LocalBounds(Vector3& min, Vector3& max) const {
    const float r = std::fabs(radius_);
    min = center_ - Vector3(r, r, r);
    max = center_ + Vector3(r, r, r);
    return true;
}

}  // namespace Engine
