/*
 * Poses a car model and runs its visual effects from values its callers push in. Awake measures
 * the wheels, creates missing steering parents and records the chassis rest position that later
 * chassis poses are offset from. EnableSkidVisualFX builds the smoke and marks that
 * SetSkidVisualFXEnabled and Reset then act on. MoveTo places the body and hands the distance to
 * SpinWheels, while Update only advances the chassis return begun by ReleaseChassisForces. The
 * fish-tail has no step of its own: its angle is worked out from game time whenever it is read.
 */
#include "game/race/CarBehaviour.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/SphereCollider.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/Easing.h"
#include "framework/ui/ScreenController.h"
#include "game/race/SkidMarkBehaviour.h"

namespace Game::Race {

using Engine::GameObject;
using Engine::Mathf;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

// Degrees wrapped into [0, 360).
float Wrap360(float degrees) {
    // A wheel turns less than a full turn a step: below 720 the remainder is one exact subtraction (the
    // difference of two floats within a factor of two of each other), the same float fmod gives.
    if (degrees >= 0.0f && degrees < 720.0f) return degrees >= 360.0f ? degrees - 360.0f : degrees;
    // The remainder keeps the sign of the input, so -30 stays -30 here and becomes 330 after the
    // addition below.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // A tiny negative remainder plus 360 can round to 360 itself, which lies outside the range, so
    // it becomes 0.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Builds one Ref per pointer in the same order, null entries included, so loops over the stored
// lists test each entry before using it.
template <typename T>
std::vector<Engine::Ref<T>> Refs(const std::vector<T*>& items) {
    return std::vector<Engine::Ref<T>>(items.begin(), items.end());
}

}  // namespace

void CarBehaviour::SetSkidParticleSystemPositions(const std::vector<Engine::Transform*>& positions) {
    skidParticleSystemPositions_ = Refs(positions);
}

void CarBehaviour::SetPatternLaneNitroParticleSystems(const std::vector<Engine::ParticleSystem*>& systems) {
    patternLaneNitroParticleSystems_ = Refs(systems);
}

void CarBehaviour::SetPatternLaneUberNitroParticleSystems(
    const std::vector<Engine::ParticleSystem*>& systems) {
    patternLaneUberNitroParticleSystems_ = Refs(systems);
}

Engine::Transform* CarBehaviour::DriftPivot() const {
    return carDriftPivot_ ? carDriftPivot_->transform() : nullptr;
}

Quaternion CarBehaviour::Rotation() const {
    return carRigidbody_ ? carRigidbody_->rotation() : transform()->rotation();
}

void CarBehaviour::ModifySpeed(float speed) {
    // Max with the sum first: a NaN change leaves 0, never a NaN speed.
    speedKmh_ = Mathf::Max(speedKmh_ + 2.0f * speed, 0.0f);
}

void CarBehaviour::ClampSpeed(float maxSpeed) {
    float excess = SpeedKmh() - maxSpeed;
    // Each part gives up what it can and the rest of the excess passes on. With a base of 100,
    // boosts of 30 and 20 and a limit of 40, the excess is 110: the base drops to 0, the remaining
    // 10 lowers the drift boost to 20, and the uber-nitro boost keeps its 20.
    for (float* part : {&speedKmh_, &boostDriftKmh_, &boostUberNitroKmh_}) {
        // The negated test also returns on a NaN excess, leaving the speeds as they are.
        if (!(excess > 0.0f)) return;
        const float lowered = Mathf::Max(*part - excess, 0.0f);
        excess -= *part - lowered;
        *part = lowered;
    }
}

float CarBehaviour::DriftAngle() {
    // The read that finds the fish-tail past its end still takes this branch, so the stored angle
    // settles at 0 instead of keeping the last swing.
    if (HasFishTailActive()) driftAngle_ = FishTailAngle();
    return driftAngle_;
}

void CarBehaviour::StartDriftFishTail(float durationSeconds, float startDriftAngle, float driftAmplitude,
                                      float startSpeedKmh, float fishTailingFrequency) {
    if (HasFishTailActive()) return;
    fishTailingStartTime_ = Engine::Time::time();
    fishTailingStartDriftAngle_ = startDriftAngle;
    fishTailingDriftAmplitude_ = driftAmplitude;
    fishTailingStartSpeedKmh_ = startSpeedKmh;
    fishTailingFrequency_ = fishTailingFrequency;
    // A positive duration is what marks a fish-tail as running, so a start with 0 or less stores
    // its values but sets nothing swinging.
    fishTailingDurationSeconds_ = durationSeconds;
}

float CarBehaviour::FishTailAngle() {
    if (!HasFishTailActive()) return 0.0f;
    const float elapsed = Engine::Time::time() - fishTailingStartTime_;
    const float u = elapsed / fishTailingDurationSeconds_;
    if (u > 1.0f) {
        fishTailingDurationSeconds_ = -1.0f;
        return 0.0f;
    }
    // The phase picks where the cosine begins: 0 gives +1, PI gives -1, and PI/2 gives 0, from
    // where a positive frequency swings to the negative side first.
    float phase = Mathf::PI * 0.5f;
    if (fishTailingStartDriftAngle_ > 0.0f) phase = 0.0f;
    if (fishTailingStartDriftAngle_ < 0.0f) phase = Mathf::PI;
    // Halfway through, u is 0.5 and the envelope 0.25, so an amplitude of 20 then swings within 5
    // degrees either way.
    const float envelope = (1.0f - u) * (1.0f - u);
    return envelope * std::cos(phase + 2.0f * Mathf::PI * fishTailingFrequency_ * elapsed) *
           std::fabs(fishTailingDriftAmplitude_);
}

void CarBehaviour::MoveTo(const Vector3& position, const Quaternion& orientation, const Quaternion& drift,
                          const Quaternion& outOfControl, float incMeters) {
    transform()->SetPositionAndRotation(position, orientation);
    if (carDriftPivot_) carDriftPivot_->transform()->SetLocalRotation(drift);
    if (carRotateOutOfControlPivot_) carRotateOutOfControlPivot_->transform()->SetLocalRotation(outOfControl);
    SpinWheels(incMeters, 1.0f, 1.0f);
}

void CarBehaviour::SpinWheels(float linearMeters, float backMultiplier, float frontMultiplier) {
    // Wheels of one size driven alike share their angle: the rotation of an angle already built this call is
    // reused (the same angle gives the same rotation).
    float builtAngle = 0.0f;
    Quaternion built;
    // Without this flag a first wheel at angle 0 would match the initial builtAngle and take a
    // rotation that was never built.
    bool haveBuilt = false;
    for (int w = 0; w < kWheelCount; ++w) {
        const float radius = wheelRadii_[w];
        // A wheel without a measurable radius cannot roll: it keeps its angle rather than turn by infinity.
        if (!(radius > 0.0f)) continue;
        const float multiplier = (w == FrontLeft || w == FrontRight) ? frontMultiplier : backMultiplier;
        // A wheel of radius 0.5 m has a circumference of about 3.14 m, so 1.57 m of travel at a
        // multiplier of 1 adds about 180 degrees.
        const float turn = linearMeters / (2.0f * Mathf::PI * radius) * 360.0f * multiplier;
        wheelAngles_[w] = Wrap360(wheelAngles_[w] + turn);
        // The angle is stored before this test, so it keeps advancing even when the slot's wheel
        // object has gone since its radius was measured.
        if (!wheels_[w]) continue;
        // Comparing bits rather than values reuses the rotation only for an identical angle: 0 and
        // -0 count as different, and a repeated NaN pattern still matches.
        if (!haveBuilt ||
            std::bit_cast<std::uint32_t>(builtAngle) != std::bit_cast<std::uint32_t>(wheelAngles_[w])) {
            builtAngle = wheelAngles_[w];
            built = Quaternion::Euler(builtAngle, 0.0f, 0.0f);
            haveBuilt = true;
        }
        wheels_[w]->transform()->SetLocalRotation(built);
    }
}

// Only the steering parents turn. The wheel below each one keeps its local rotation for the spin,
// so steering and rolling do not overwrite each other.
void CarBehaviour::SetWheelSteeringDegrees(float degrees) {
    const Quaternion steer = Quaternion::Euler(0.0f, degrees, 0.0f);
    for (Wheel w : {FrontLeft, FrontRight}) {
        if (wheelSteers_[w]) wheelSteers_[w]->transform()->SetLocalRotation(steer);
    }
}

// While a release runs, Update writes the chassis pose as well, so a pose set here then lasts only
// until the next Update.
void CarBehaviour::SetChassisForces(float tilt, float roll) {
    if (!carChassisRoot_) return;
    Engine::Transform* chassis = carChassisRoot_->transform();
    // Both values are set from the rest pose rather than added to the present one, so repeated
    // calls do not build up. A tilt of 2 and a roll of -1 give a pitch of 6 degrees and a roll of
    // -3, with a shift of -0.03 on X and 0.06 on Z.
    chassis->SetLocalRotation(Quaternion::Euler(tilt * 3.0f, 0.0f, roll * 3.0f));
    chassis->SetLocalPosition(carChassisRootLocalPos_ + Vector3(roll * 0.03f, 0.0f, tilt * 0.03f));
}

// The pose held now becomes the start that Update blends from. A duration of 0 or less starts no
// return, since Update acts only on a positive timer, and the chassis stays where it is.
void CarBehaviour::ReleaseChassisForces(float duration) {
    releaseChassisForcesTimer_ = duration;
    releaseChassisForcesDuration_ = duration;
    if (!carChassisRoot_) return;
    releaseChassisForcesStartRot_ = carChassisRoot_->transform()->localRotation();
    releaseChassisForcesStartPos_ = carChassisRoot_->transform()->localPosition();
}

void CarBehaviour::Update() {
    if (!(releaseChassisForcesTimer_ > 0.0f)) return;
    releaseChassisForcesTimer_ -= Engine::Time::deltaTime();
    // The timer has already been lowered, so IsReleasingChassisForces turns false in time even for
    // a model without a chassis.
    if (!carChassisRoot_) return;
    Engine::Transform* chassis = carChassisRoot_->transform();
    // A timer that runs out exactly lands on the rest pose too, not a hair short of it.
    if (releaseChassisForcesTimer_ <= 0.0f) {
        releaseChassisForcesTimer_ = -1.0f;
        chassis->SetLocalRotation(Quaternion::identity());
        chassis->SetLocalPosition(carChassisRootLocalPos_);
        return;
    }
    // The timer counts down, so its share is turned round to give progress: with 0.2 left of 0.5
    // seconds, 1 - 0.4 is 0.6, which out-quad easing raises to 0.84. Both blends use it, so
    // rotation and position arrive together.
    const float a =
        TessaroPlatform::UI::EaseProgress(TessaroPlatform::UI::Easing::EaseOutQuad,
                                          1.0f - releaseChassisForcesTimer_ / releaseChassisForcesDuration_);
    chassis->SetLocalRotation(Quaternion::Slerp(releaseChassisForcesStartRot_, Quaternion::identity(), a));
    chassis->SetLocalPosition(Vector3::Lerp(releaseChassisForcesStartPos_, carChassisRootLocalPos_, a));
}

bool CarBehaviour::BrakeLightsEnabled() const {
    return brakeLights_ && brakeLights_->activeSelf();
}

void CarBehaviour::SetBrakeLightsEnabled(bool enabled) {
    if (brakeLights_) brakeLights_->SetActive(enabled);
}

void CarBehaviour::SetSkidVisualFXEnabled(bool enabled) {
    skidVisualFXEnabled_ = enabled;
    for (const auto& system : skidParticleSystems_) {
        if (system) system->SetEmissionEnabled(enabled);
    }
    for (const auto& mark : skidMarks_) {
        if (mark) mark->SetEmitting(enabled);
    }
}

void CarBehaviour::SetEmission(const std::vector<Engine::Ref<Engine::ParticleSystem>>& systems,
                               bool enabled) {
    for (const auto& system : systems) {
        // A system already in the wanted state is left alone, so repeating the same value every
        // step writes nothing.
        if (system && system->emissionEnabled() != enabled) system->SetEmissionEnabled(enabled);
    }
}

bool CarBehaviour::FirstEmission(const std::vector<Engine::Ref<Engine::ParticleSystem>>& systems) {
    // The first system can stand for its list because SetEmission gives every entry the same
    // value; a null first entry reads as off.
    return !systems.empty() && systems.front() && systems.front()->emissionEnabled();
}

bool CarBehaviour::PatternLaneNitroParticlesEnabled() const {
    return FirstEmission(patternLaneNitroParticleSystems_);
}

void CarBehaviour::SetPatternLaneNitroParticlesEnabled(bool enabled) {
    SetEmission(patternLaneNitroParticleSystems_, enabled);
}

bool CarBehaviour::PatternLaneUberNitroParticlesEnabled() const {
    return FirstEmission(patternLaneUberNitroParticleSystems_);
}

void CarBehaviour::SetPatternLaneUberNitroParticlesEnabled(bool enabled) {
    SetEmission(patternLaneUberNitroParticleSystems_, enabled);
}

void CarBehaviour::Reset() {
    outOfControlAngle_ = 0.0f;
    // The fish-tail must end along with the angle, or the next DriftAngle read would overwrite the
    // zeroed value with a swing.
    InterruptDriftFishTail();
    speedKmh_ = 0.0f;
    boostDriftKmh_ = 0.0f;
    boostUberNitroKmh_ = 0.0f;
    driftAngle_ = 0.0f;
    fishTailingStartTime_ = 0.0f;
    fishTailingStartDriftAngle_ = 0.0f;
    fishTailingDriftAmplitude_ = 0.0f;
    fishTailingStartSpeedKmh_ = 0.0f;
    // Only the stored angles change here; the wheel objects keep their rotation until SpinWheels
    // next writes it.
    wheelAngles_.fill(0.0f);
    SetBrakeLightsEnabled(false);
    SetSkidVisualFXEnabled(false);
    SetPatternLaneNitroParticlesEnabled(false);
    SetPatternLaneUberNitroParticlesEnabled(false);
    // Switching emission off stops new smoke only, so particles already in the air are removed
    // separately.
    for (const auto& system : skidParticleSystems_) {
        if (system) system->Clear();
    }
    for (const auto& mark : skidMarks_) {
        if (mark) mark->Reset();
    }
}

void CarBehaviour::EnableSkidVisualFX(TessaroPlatform::UI::ScreenController* screenController,
                                      const std::string& skidParticlesPrefab,
                                      const std::string& skidMarkPrefab, float driftThreshold) {
    // The mark offsets below use the radii, so they are measured again before any mark is linked.
    ComputeWheelRadiuses();
    auto* instances = TessaroPlatform::Instancing::InstanceManager::Instance();
    GameObject* sceneRoot = screenController ? screenController->gameObject() : nullptr;
    // Without an instance manager this returns null for every request, and both effect lists end
    // up empty.
    auto make = [&](const std::string& path) -> GameObject* {
        return instances ? instances->Instantiate(sceneRoot, std::nullopt, path, true) : nullptr;
    };

    skidParticleSystems_.clear();
    for (const auto& position : skidParticleSystemPositions_) {
        GameObject* copy = make(skidParticlesPrefab);
        auto* system = copy ? copy->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr;
        // A copy that yields no system is skipped, so the list can be shorter than the positions
        // and an index in one need not match the other.
        if (!system) continue;
        if (position) system->transform()->SetParent(position.get(), false);
        system->transform()->SetLocalPosition(Vector3::zero());
        system->transform()->SetLocalRotation(Quaternion::identity());
        skidParticleSystems_.emplace_back(system);
    }

    skidMarks_.clear();
    for (int w = 0; w < kWheelCount; ++w) {
        GameObject* copy = make(skidMarkPrefab);
        auto* mark = copy ? copy->GetComponent<SkidMarkBehaviour>() : nullptr;
        if (!mark) continue;
        GameObject* steer = wheelSteers_[w].get();
        // The mark follows the steering parent because that object does not roll: an offset of one
        // radius straight down, such as -0.35 on Y for a 0.35 m wheel, would circle the axle if
        // tied to the spinning wheel.
        mark->LinkTo(steer ? steer->transform() : nullptr, Vector3(0.0f, -wheelRadii_[w], 0.0f));
        skidMarks_.emplace_back(mark);
    }

    driftAngleSkidThreshold_ = driftThreshold;
}

float CarBehaviour::ComputeWheelRadius(const GameObject* wheel) {
    if (!wheel) return 0.0f;
    const auto* sphere = wheel->GetComponent<Engine::SphereCollider>();
    // A collider radius of 0.5 at a Y scale of 0.7 gives 0.35. The 0 returned without a collider
    // makes SpinWheels pass over the wheel.
    return sphere ? sphere->radius() * wheel->transform()->localScale().y : 0.0f;
}

void CarBehaviour::ComputeWheelRadiuses() {
    for (int w = 0; w < kWheelCount; ++w)
        wheelRadii_[w] = ComputeWheelRadius(wheels_[w].get());
}

GameObject* CarBehaviour::CreateWheelSteeringParent(GameObject* wheel) {
    if (!wheel) return nullptr;
    Engine::Transform* wheelTransform = wheel->transform();
    GameObject* steer = GameObject::Create(std::string(kSteeringParentName), wheelTransform->parent());
    // The new parent takes the wheel's world pose before the wheel moves under it. The wheel's own
    // local rotation then starts out neutral, which SpinWheels relies on when it replaces that
    // rotation with the spin alone.
    steer->transform()->SetPositionAndRotation(wheelTransform->position(), wheelTransform->rotation());
    wheelTransform->SetParent(steer->transform(), true);
    return steer;
}

void CarBehaviour::Awake() {
    ComputeWheelRadiuses();
    carRigidbody_ = GetComponent<Engine::Rigidbody>();
    fishTailingStartTime_ = 0.0f;
    fishTailingStartDriftAngle_ = 0.0f;
    fishTailingDriftAmplitude_ = 0.0f;
    fishTailingStartSpeedKmh_ = 0.0f;
    wheelAngles_.fill(0.0f);
    driftAngle_ = 0.0f;
    outOfControlAngle_ = 0.0f;
    fishTailingDurationSeconds_ = -1.0f;
    for (int w = 0; w < kWheelCount; ++w) {
        // A steering parent the model already has is kept; a slot without a wheel stays null,
        // which the steering and skid code check for.
        if (!wheelSteers_[w]) wheelSteers_[w] = CreateWheelSteeringParent(wheels_[w].get());
    }
    // This has to be read before anything moves the chassis, since SetChassisForces and Update
    // both treat it as the rest position.
    if (carChassisRoot_) carChassisRootLocalPos_ = carChassisRoot_->transform()->localPosition();
}

}  // namespace Game::Race
