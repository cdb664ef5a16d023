#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Mesh;

// Base of the colliders: an enabled flag and the trigger flag (raycasts hit triggers too). Colliders take no
// part in the frame; they follow their object's whole transform (position, rotation and scale, non-uniform
// included) and belong to its layer.
class Collider : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value) { isTrigger_ = value; }

    // The nearest point where the world ray (unit direction) enters this collider within maxDistance
    // (inclusive), whatever the flags: fills every field of the hit but the collider. False when it does not
    // hit, or when the transform cannot be inverted (a zero scale).
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    // The local box round everything a ray can hit; false when nothing can be hit (an empty mesh).
    virtual bool LocalBounds(Vector3& min, Vector3& max) const = 0;
    // False while finding the local box would take real work that no ray has asked for yet (a mesh whose
    // hierarchy has not been built since its geometry changed).
    virtual bool boundsReady() const { return true; }
    // The mesh whose geometry the local box follows, if any: its `geometryVersion()` tells when to measure
    // again.
    virtual const Mesh* boundsMesh() const { return nullptr; }
    // Changes whenever this collider's own shape settings do (size, centre, radius, mesh), and only then.
    std::uint64_t shapeVersion() const { return shapeVersion_; }
    // Changes whenever any collider's shape settings do.
    static std::uint64_t ShapeStamp() { return s_shapeChanges; }

  protected:
    void Awake() override;
    // Every shape setter calls it.
    void ShapeChanged() { shapeVersion_ = ++s_shapeChanges; }
    void OnDestroy() final;  // leaves the registry: subclasses cannot skip it

    // A world ray carried into the object's local space. The same t gives the same point in both spaces,
    // so local hit parameters are world distances along a unit world direction.
    struct LocalRay {
        Vector3 origin;
        Vector3 direction;
        const Matrix4x4* toLocal = nullptr;  // the collider's kept inverse, valid for the query
    };
    bool ToLocal(const Ray& ray, LocalRay& out) const;
    // A local surface normal as a unit world normal facing against the ray.
    static Vector3 WorldNormal(const LocalRay& ray, const Vector3& localNormal,
                               const Vector3& worldDirection);

  private:
    static inline std::uint64_t s_shapeChanges = 1;
    std::uint64_t shapeVersion_ = ++s_shapeChanges;
    bool enabled_ = true;
    bool isTrigger_ = false;
    // The inverse of the transform's matrix as last carried in, while neither it nor an ancestor has changed
    // since (Transform::worldPoseStamp).
    mutable Matrix4x4 toLocal_;
    mutable bool invertible_ = false;
    mutable bool identity_ = false;
    mutable std::uint64_t matricesStamp_ = 0;
};

}  // namespace Engine
