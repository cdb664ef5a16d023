#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/spline/SplineShape.h"

namespace Game::Race {

class RaceCameraBehaviour;
class TurnBehaviour;

// A race circuit: the road's centre line (the first spline of a shape), its race camera, start and finish
// positions, loop and reverse flags and its turns in driving order.
//
// Track positions are metres along the road in the direction of travel: from the spline's start on a normal
// circuit, from its end on a reverse one. A normalised track position is a track position divided by the
// road's length; on a loop circuit fractions wrap round, on an open one they are clamped to the road.
//
// Poses are in the world frame (left-handed, Y up). The side axis of a pose points to the driver's left, so a
// positive right offset moves a point to the left of the centre line as seen by the driver: the user's lane
// at -3 m lies on the driver's right. The spline's twist turns the side and up axes about the direction of
// travel: a positive twist lowers the road's left edge, banking it into a left bend. Everything but the kept
// length is set by the scene builder and read-only while racing.
class CircuitBehaviour : public Engine::Behaviour {
  public:
    // The braking probes of IsCarAtTurnBeginDistance: how many, and how far above the centre line.
    static constexpr int kTurnProbeCount = 10;
    static constexpr float kTurnProbeHeight = 0.5f;

    const std::string& Name() const { return name_; }
    RaceCameraBehaviour* CircuitCamera() const;
    Engine::SplineShape* Shape() const { return shape_.get(); }
    bool IsReverse() const { return isReverse_; }
    bool IsLoop() const { return isLoop_; }
    float SplineStartPercentage() const { return splineStartPercentage_; }
    float SplineFinishPercentage() const { return splineFinishPercentage_; }
    const std::vector<Engine::Ref<TurnBehaviour>>& Turns() const { return turns_; }

    void SetName(std::string name) { name_ = std::move(name); }
    void SetCamera(RaceCameraBehaviour* camera);
    // Setting a shape forgets the kept length, which the next read of Length measures again.
    void SetShape(Engine::SplineShape* shape);
    void SetIsReverse(bool value) { isReverse_ = value; }
    void SetIsLoop(bool value) { isLoop_ = value; }
    void SetSplineStartPercentage(float percent) { splineStartPercentage_ = percent; }
    void SetSplineFinishPercentage(float percent) { splineFinishPercentage_ = percent; }
    void SetTurns(const std::vector<TurnBehaviour*>& turns);

    // The road's length in metres: the first spline's length, measured at the first read and kept. 0 while
    // the circuit has no shape, or a shape without a spline (then nothing is kept).
    float Length() const;
    float TrackStartPos() const { return splineStartPercentage_ * 0.01f * Length(); }
    float TrackFinishPos() const { return splineFinishPercentage_ * 0.01f * Length(); }
    // -1 on a reverse circuit, else 1.
    float ReverseFactor() const { return isReverse_ ? -1.0f : 1.0f; }
    // Whether the track position has reached the fraction t of the road: t <= trackPos / Length.
    bool HasTrackPosSurpassed(float trackPos, float t) const { return t <= trackPos / Length(); }

    // The pose at fraction t: the point `rightOffset` metres along the side axis and `upOffset` along the up
    // axis from the centre line, the rotation whose forward is the direction of travel, and the bend sense of
    // the road ahead: 1 where it bends right (clockwise seen from above), -1 where it bends left, 0 straight.
    // The bend is measured over `directionDistance` + 1 metres ahead; where that would leave an open road, it
    // is measured behind the point instead. Without a spline the pose is the world origin, unrotated.
    void EvaluateSplineNormalized(float t, float directionDistance, float rightOffset, float upOffset,
                                  Engine::Vector3& position, Engine::Quaternion& rotation,
                                  float& direction) const;
    // The position of the pose above with no look-ahead.
    Engine::Vector3 EvaluateSplineNormalized(float t, float rightOffset, float upOffset) const;

    // Whether any of the ten probes on the stretch from carTrackPos to carTrackPos + distance (from the far
    // end back to the car, 0.5 m above the centre line) lies in the start zone of turn `turnIndex`. False for
    // an index outside the turns or a turn that no longer exists.
    bool IsCarAtTurnBeginDistance(float carTrackPos, float distance, int turnIndex) const;

  private:
    // The centre point, direction of travel and twist at fraction t; false without a spline. With `bend`,
    // also the bend sense for the look-ahead.
    bool Frame(float t, float directionDistance, bool bend, Engine::Vector3& point, Engine::Vector3& forward,
               float& twist, float& direction) const;
    // Whether the start zone of `turn` lies so far from the car's probe `nearest` that no probe of a stretch
    // `distance` long can reach it.
    bool FarFromStart(const TurnBehaviour& turn, const Engine::Spline& spline, const Engine::Vector3& nearest,
                      float distance) const;
    // The centre line's world point at fraction t; the origin without a spline.
    Engine::Vector3 CentrePoint(float t) const;
    // The spline's fraction along it (not along travel) for the normalised track position t.
    float SplineFraction(float t) const;

    std::string name_;
    Engine::Ref<RaceCameraBehaviour> camera_;
    Engine::Ref<Engine::SplineShape> shape_;
    bool isReverse_ = false;
    bool isLoop_ = false;
    float splineStartPercentage_ = 0.0f;
    float splineFinishPercentage_ = 100.0f;
    std::vector<Engine::Ref<TurnBehaviour>> turns_;
    mutable float length_ = -1.0f;  // not yet measured
};

}  // namespace Game::Race
