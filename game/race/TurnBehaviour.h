#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics/BoxCollider.h"

namespace Game::Race {

// One turn of a circuit: the box zones where it starts and ends, optional stretches where the car does not
// drift or is driven at the slow reference speed, and the reference speeds and drift angles that the race's
// pedals and drift model use. The boxes are zones only; points are tested against them.
//
// The reference drift angles are magnitudes, authored positive: the drift model multiplies them by the bend
// sense of the road ahead (+1 bending right, -1 bending left), which gives the side. An angle signed by the
// side here would be signed twice and make a left bend drift outwards.
class TurnBehaviour : public Engine::Behaviour {
  public:
    Engine::BoxCollider* Begin() const { return begin_.get(); }
    Engine::BoxCollider* End() const { return end_.get(); }
    // Empty when the turn has no such zones.
    const std::vector<Engine::Ref<Engine::BoxCollider>>& NoDriftZones() const { return noDriftZones_; }
    const std::vector<Engine::Ref<Engine::BoxCollider>>& SlowZones() const { return slowZones_; }
    float ReferenceSpeedKmh() const { return referenceSpeedKmh_; }
    float SlowReferenceSpeedKmh() const { return slowReferenceSpeedKmh_; }
    float ReferenceDriftAngle() const { return referenceDriftAngle_; }
    float SlowReferenceDriftAngle() const { return slowReferenceDriftAngle_; }

    void SetBegin(Engine::BoxCollider* box) { begin_ = box; }
    void SetEnd(Engine::BoxCollider* box) { end_ = box; }
    void SetNoDriftZones(const std::vector<Engine::BoxCollider*>& boxes);
    void SetSlowZones(const std::vector<Engine::BoxCollider*>& boxes);
    void SetReferenceSpeedKmh(float kmh) { referenceSpeedKmh_ = kmh; }
    void SetSlowReferenceSpeedKmh(float kmh) { slowReferenceSpeedKmh_ = kmh; }
    void SetReferenceDriftAngle(float degrees) { referenceDriftAngle_ = degrees; }
    void SetSlowReferenceDriftAngle(float degrees) { slowReferenceDriftAngle_ = degrees; }

    // Whether the world point lies in the start zone, the exit zone, any no-drift zone or any slow zone. A
    // zone that is missing (or was destroyed) contains nothing.
    bool IsPointInsideStart(const Engine::Vector3& point) const;
    bool IsPointInsideExit(const Engine::Vector3& point) const;
    bool IsPointInsideNoDriftZone(const Engine::Vector3& point) const;
    bool IsPointInsideSlowZone(const Engine::Vector3& point) const;

  private:
    Engine::Ref<Engine::BoxCollider> begin_;
    Engine::Ref<Engine::BoxCollider> end_;
    std::vector<Engine::Ref<Engine::BoxCollider>> noDriftZones_;
    std::vector<Engine::Ref<Engine::BoxCollider>> slowZones_;
    float referenceSpeedKmh_ = 0.0f;
    float slowReferenceSpeedKmh_ = 0.0f;
    float referenceDriftAngle_ = 0.0f;
    float slowReferenceDriftAngle_ = 0.0f;
};

}  // namespace Game::Race
