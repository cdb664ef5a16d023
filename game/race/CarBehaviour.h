#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Sprite.h"

namespace TessaroPlatform::UI {
class ScreenController;
}

namespace Game::Race {

class SkidMarkBehaviour;

// The puppet of one car model: the race manager (and the menus' garage) moves and poses it; it computes
// nothing about the race. It holds the car's speeds (a base speed and two boosts), its drift and
// out-of-control angles and a fading fish-tail of the drift angle; it places its body and pivots, spins its
// wheels by the distance driven, steers its front wheels, tilts and rolls its chassis and eases the chassis
// back to rest; and it switches its brake lights, skid smoke, skid marks and the effects on the pattern lane
// under the car.
//
// The model: a root with a rigid body, posed by setting its transform; below it an out-of-control pivot and a
// drift pivot, each turned by its own local rotation, the chassis, and four wheels (each with a sphere
// collider whose radius gives the wheel's) under steering parents, which creation makes where the model has
// none. Angles are degrees; speeds km/h; game time drives the fish-tail and the chassis return.
class CarBehaviour : public Engine::Behaviour {
  public:
    // Wheel slots, in the order the skid marks are linked.
    enum Wheel { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };
    static constexpr int kWheelCount = 4;
    static constexpr std::string_view kSteeringParentName = "Steering parent";

    // Template settings.
    Engine::Sprite* Thumbnail() const { return uiThumbnail_.get(); }
    void SetThumbnail(Engine::Sprite* sprite) { uiThumbnail_ = sprite; }
    Engine::Transform* Camera01() const { return camera01_.get(); }
    void SetCamera01(Engine::Transform* anchor) { camera01_ = anchor; }
    Engine::GameObject* CarRotateOutOfControlPivot() const { return carRotateOutOfControlPivot_.get(); }
    void SetCarRotateOutOfControlPivot(Engine::GameObject* pivot) { carRotateOutOfControlPivot_ = pivot; }
    Engine::GameObject* CarDriftPivot() const { return carDriftPivot_.get(); }
    void SetCarDriftPivot(Engine::GameObject* pivot) { carDriftPivot_ = pivot; }
    Engine::GameObject* CarChassisRoot() const { return carChassisRoot_.get(); }
    void SetCarChassisRoot(Engine::GameObject* chassis) { carChassisRoot_ = chassis; }
    Engine::GameObject* WheelObject(Wheel wheel) const { return wheels_[wheel].get(); }
    void SetWheel(Wheel wheel, Engine::GameObject* object) { wheels_[wheel] = object; }
    Engine::GameObject* WheelSteer(Wheel wheel) const { return wheelSteers_[wheel].get(); }
    void SetWheelSteer(Wheel wheel, Engine::GameObject* object) { wheelSteers_[wheel] = object; }
    const std::vector<Engine::Ref<Engine::Transform>>& SkidParticleSystemPositions() const {
        return skidParticleSystemPositions_;
    }
    void SetSkidParticleSystemPositions(const std::vector<Engine::Transform*>& positions);
    const std::vector<Engine::Ref<Engine::ParticleSystem>>& PatternLaneNitroParticleSystems() const {
        return patternLaneNitroParticleSystems_;
    }
    void SetPatternLaneNitroParticleSystems(const std::vector<Engine::ParticleSystem*>& systems);
    const std::vector<Engine::Ref<Engine::ParticleSystem>>& PatternLaneUberNitroParticleSystems() const {
        return patternLaneUberNitroParticleSystems_;
    }
    void SetPatternLaneUberNitroParticleSystems(const std::vector<Engine::ParticleSystem*>& systems);
    Engine::GameObject* BrakeLights() const { return brakeLights_.get(); }
    void SetBrakeLights(Engine::GameObject* lights) { brakeLights_ = lights; }
    Engine::Transform* PointFront() const { return pointCarFront_.get(); }
    void SetPointCarFront(Engine::Transform* point) { pointCarFront_ = point; }

    // The drift pivot's transform, null without one.
    Engine::Transform* DriftPivot() const;
    // The rigid body's rotation (the root's when the model has no rigid body).
    Engine::Quaternion Rotation() const;

    // Speeds, km/h. The total adds both boosts; setting it sets the base speed.
    float SpeedKmh() const { return speedKmh_ + boostDriftKmh_ + boostUberNitroKmh_; }
    void SetSpeedKmh(float kmh) { speedKmh_ = kmh; }
    float SpeedKmhNoBoost() const { return speedKmh_; }
    float BoostDriftKmh() const { return boostDriftKmh_; }
    void SetBoostDriftKmh(float kmh) { boostDriftKmh_ = kmh; }
    float BoostUberNitroKmh() const { return boostUberNitroKmh_; }
    void SetBoostUberNitroKmh(float kmh) { boostUberNitroKmh_ = kmh; }
    // The base speed moves by twice `speed` and never drops below 0 (5 at 100 gives 110).
    void ModifySpeed(float speed);
    // When the total exceeds `maxSpeed`, the excess comes off the base speed first, then the drift boost,
    // then the uber-nitro boost, none below 0.
    void ClampSpeed(float maxSpeed);

    // The drift angle. While a fish-tail runs, reading gives the fish-tail's angle now and stores it as the
    // drift angle (a fish-tail past its end ends and gives 0).
    float DriftAngle();
    void SetDriftAngle(float degrees) { driftAngle_ = degrees; }
    float DriftAngleNoise() const { return driftAngleNoise_; }
    void SetDriftAngleNoise(float degrees) { driftAngleNoise_ = degrees; }
    float OutOfControlAngle() const { return outOfControlAngle_; }
    void SetOutOfControlAngle(float degrees) { outOfControlAngle_ = degrees; }

    // Fish-tail: after a turn the drift angle swings about 0, fading by the square of the time left. A start
    // while one runs is ignored. The swing starts at +|amplitude| after a positive drift, at -|amplitude|
    // after a negative one and at 0 after none.
    void StartDriftFishTail(float durationSeconds, float startDriftAngle, float driftAmplitude,
                            float startSpeedKmh, float fishTailingFrequency);
    void InterruptDriftFishTail() { fishTailingDurationSeconds_ = -1.0f; }
    bool HasFishTailActive() const { return fishTailingDurationSeconds_ > 0.0f; }
    // The fish-tail's angle at the current game time; 0 without one. Ends a fish-tail that is past its end.
    float FishTailAngle();
    float FishTailingStartSpeedKmh() const { return fishTailingStartSpeedKmh_; }

    // Wheel spin angles, degrees in [0, 360).
    float WheelsAngleFrontLeft() const { return wheelAngles_[FrontLeft]; }
    void SetWheelsAngleFrontLeft(float degrees) { wheelAngles_[FrontLeft] = degrees; }
    float WheelsAngleFrontRight() const { return wheelAngles_[FrontRight]; }
    void SetWheelsAngleFrontRight(float degrees) { wheelAngles_[FrontRight] = degrees; }
    float WheelsAngleRearLeft() const { return wheelAngles_[RearLeft]; }
    void SetWheelsAngleRearLeft(float degrees) { wheelAngles_[RearLeft] = degrees; }
    float WheelsAngleRearRight() const { return wheelAngles_[RearRight]; }
    void SetWheelsAngleRearRight(float degrees) { wheelAngles_[RearRight] = degrees; }
    // The wheel radius creation (or the last EnableSkidVisualFX) measured, m.
    float WheelRadius(Wheel wheel) const { return wheelRadii_[wheel]; }

    // The root takes the world pose, the drift and out-of-control pivots their local rotations, and the
    // wheels spin by the distance driven.
    void MoveTo(const Engine::Vector3& position, const Engine::Quaternion& orientation,
                const Engine::Quaternion& drift, const Engine::Quaternion& outOfControl, float incMeters);
    // Each wheel turns by the distance over its circumference (front and rear scaled apart) about its axle.
    void SpinWheels(float linearMeters, float backMultiplier, float frontMultiplier);
    // Both front steering parents turn about the vertical axis.
    void SetWheelSteeringDegrees(float degrees);
    // The chassis pitches by tilt x 3 and rolls by roll x 3 degrees, shifted 0.03 m per unit from its rest.
    void SetChassisForces(float tilt, float roll);
    // The chassis eases back (out-quad) from its pose now to its rest over `duration` seconds of game time.
    void ReleaseChassisForces(float duration);
    bool IsReleasingChassisForces() const { return releaseChassisForcesTimer_ > 0.0f; }

    // Brake lights: whether their object is active; writing activates or deactivates it.
    bool BrakeLightsEnabled() const;
    void SetBrakeLightsEnabled(bool enabled);
    // Skid smoke and skid marks: the flag is kept, and passed on to the smoke's emission and the marks'
    // laying once EnableSkidVisualFX has made them.
    bool SkidVisualFXEnabled() const { return skidVisualFXEnabled_; }
    void SetSkidVisualFXEnabled(bool enabled);
    // The lane effects: reading gives the first system's emission (false with none).
    bool PatternLaneNitroParticlesEnabled() const;
    void SetPatternLaneNitroParticlesEnabled(bool enabled);
    bool PatternLaneUberNitroParticlesEnabled() const;
    void SetPatternLaneUberNitroParticlesEnabled(bool enabled);

    // Back to the start of a race: angles, speeds and fish-tail zero, brake lights, skids and lane effects
    // off, the smoke cleared and the marks emptied.
    void Reset();

    // Makes the race's skid effects once per race: a smoke system from `skidParticlesPrefab` at each skid
    // position, and four marks from `skidMarkPrefab` following the wheels' contact points, in the order front
    // left, front right, rear left, rear right; all unpooled, under the screen's object.
    void EnableSkidVisualFX(TessaroPlatform::UI::ScreenController* screenController,
                            const std::string& skidParticlesPrefab, const std::string& skidMarkPrefab,
                            float driftThreshold);
    const std::vector<Engine::Ref<Engine::ParticleSystem>>& SkidParticleSystems() const {
        return skidParticleSystems_;
    }
    const std::vector<Engine::Ref<SkidMarkBehaviour>>& SkidMarks() const { return skidMarks_; }
    float DriftAngleSkidThreshold() const { return driftAngleSkidThreshold_; }

    // Creation steps: a wheel's radius (its sphere collider's radius times its local Y scale; 0 without
    // either), all four radii, and a steering parent for a wheel (a new object at the wheel's world pose
    // under the wheel's parent, with the wheel moved under it).
    static float ComputeWheelRadius(const Engine::GameObject* wheel);
    void ComputeWheelRadiuses();
    static Engine::GameObject* CreateWheelSteeringParent(Engine::GameObject* wheel);

  protected:
    void Awake() override;
    void Update() override;

  private:
    static void SetEmission(const std::vector<Engine::Ref<Engine::ParticleSystem>>& systems, bool enabled);
    static bool FirstEmission(const std::vector<Engine::Ref<Engine::ParticleSystem>>& systems);

    Engine::Ref<Engine::Sprite> uiThumbnail_;
    Engine::Ref<Engine::Transform> camera01_;
    Engine::Ref<Engine::GameObject> carRotateOutOfControlPivot_;
    Engine::Ref<Engine::GameObject> carDriftPivot_;
    Engine::Ref<Engine::GameObject> carChassisRoot_;
    std::array<Engine::Ref<Engine::GameObject>, kWheelCount> wheels_;
    std::array<Engine::Ref<Engine::GameObject>, kWheelCount> wheelSteers_;
    std::vector<Engine::Ref<Engine::Transform>> skidParticleSystemPositions_;
    std::vector<Engine::Ref<Engine::ParticleSystem>> patternLaneNitroParticleSystems_;
    std::vector<Engine::Ref<Engine::ParticleSystem>> patternLaneUberNitroParticleSystems_;
    Engine::Ref<Engine::GameObject> brakeLights_;
    Engine::Ref<Engine::Transform> pointCarFront_;

    Engine::Ref<Engine::Rigidbody> carRigidbody_;
    std::array<float, kWheelCount> wheelRadii_{};
    float speedKmh_ = 0.0f;
    float boostDriftKmh_ = 0.0f;
    float boostUberNitroKmh_ = 0.0f;
    float driftAngle_ = 0.0f;
    float outOfControlAngle_ = 0.0f;
    float driftAngleNoise_ = 0.0f;
    float fishTailingStartTime_ = 0.0f;
    float fishTailingStartDriftAngle_ = 0.0f;
    float fishTailingDriftAmplitude_ = 0.0f;
    float fishTailingFrequency_ = 0.0f;
    float fishTailingStartSpeedKmh_ = 0.0f;
    float fishTailingDurationSeconds_ = -1.0f;
    std::array<float, kWheelCount> wheelAngles_{};
    float releaseChassisForcesTimer_ = -1.0f;
    float releaseChassisForcesDuration_ = -1.0f;
    Engine::Quaternion releaseChassisForcesStartRot_;
    Engine::Vector3 releaseChassisForcesStartPos_;
    Engine::Vector3 carChassisRootLocalPos_;
    std::vector<Engine::Ref<Engine::ParticleSystem>> skidParticleSystems_;
    std::vector<Engine::Ref<SkidMarkBehaviour>> skidMarks_;
    bool skidVisualFXEnabled_ = true;
    float driftAngleSkidThreshold_ = 0.0f;
};

}  // namespace Game::Race
