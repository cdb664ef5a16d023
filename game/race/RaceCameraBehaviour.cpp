/*
 * Moves the engine camera through the views of one car. The link functions store the car, the view
 * and the point the smoothing starts from; a reset then puts the camera on that view's target
 * pose. Each update advances the clocks and effect strengths, sets the pose for the view, adds the
 * shake offsets and stores the result beside the car's pose. While time is not at normal speed,
 * the behind and side views end instead by rebuilding the last stored pose relative to the car.
 * The target pose functions serve linking, resetting and following alike, so the view must be set
 * before a reset.
 */
#include "game/race/RaceCameraBehaviour.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/core/Utils/Math.h"
#include "game/race/CarBehaviour.h"

namespace Game::Race {

using Engine::Mathf;
using Engine::Quaternion;
using Engine::Vector3;
using TessaroPlatform::Utils::Math;

CarBehaviour* RaceCameraBehaviour::Car() const {
    return car_.get();
}

Engine::Transform* RaceCameraBehaviour::CameraTransform() const {
    return camera_ ? camera_->transform() : nullptr;
}

void RaceCameraBehaviour::Awake() {
    Reset();
    if (Engine::Transform* t = CameraTransform()) cameraPos_ = t->position();
    view_ = View::None;
    takeTimer_ = 0.0f;
}

// Without a reset the damping velocities, the take clock, the effects and a running shake carry
// over into the new view. The new car is already assigned when the start point is worked out, so
// leaving a behind or side view gives that view's target at the new car.
void RaceCameraBehaviour::Link(CarBehaviour* car, View view, bool reset) {
    car_ = car;
    // Evaluated with the view still in force: coming from a pass-by this is where the camera is, from which
    // the follow eases in.
    cameraPos_ = DesiredCameraPos();
    view_ = view;
    if (reset) Reset();
}

void RaceCameraBehaviour::LinkToCarBehind(CarBehaviour* car, bool reset) {
    Link(car, View::BehindCar, reset);
}

void RaceCameraBehaviour::LinkToCarSideTake(CarBehaviour* car, bool reset) {
    Link(car, View::SideCar, reset);
}

void RaceCameraBehaviour::FixedLookAtCar(const Vector3& pos, CarBehaviour* car) {
    car_ = car;
    // Has to be set before the reset, because in this view the target position is simply this
    // stored point.
    cameraPos_ = pos;
    view_ = View::FixedLookAtCar;
    Reset();
}

void RaceCameraBehaviour::StartCarPassBy(CarBehaviour* car, const Vector3& direction, float speed) {
    car_ = car;
    passByCameraDir_ = direction;
    passByCameraSpeed_ = speed;
    if (Engine::Transform* t = CameraTransform()) {
        // The pose is captured before the reset, which for a pass-by leaves the camera in place
        // and sets the take clock, and with it the glide, back to zero.
        passByCameraStart_ = t->position();
        passByCameraRot_ = t->rotation();
    }
    passByCameraShaken_ = false;
    view_ = View::PassBy;
    Reset();
}

// Replaces a shake still running. The timer counts down from the duration and their ratio is the
// strength, so a duration of zero shows nothing and is never divided by. A reset cancels the
// shake, so start it after linking.
void RaceCameraBehaviour::Shake(float frequency, float duration, float amplitudePos, float amplitudeRot) {
    shakeTimer_ = duration;
    shakeFrequency_ = frequency;
    shakeDuration_ = duration;
    shakeAmplitudePos_ = amplitudePos;
    shakeAmplitudeRot_ = amplitudeRot;
}

void RaceCameraBehaviour::Reset() {
    cameraDampVelocity_ = Vector3::zero();
    cameraAngleDampVelocityX_ = 0.0f;
    cameraAngleDampVelocityY_ = 0.0f;
    cameraAngleDampVelocityZ_ = 0.0f;
    shakeTimer_ = -1.0f;
    takeTimer_ = 0.0f;
    perlinTimer_ = 0.0f;
    // Both effects go off with the take; one that should show in the new take has to be started
    // again afterwards.
    driftEnabled_ = false;
    uberNitroEnabled_ = false;
    driftEffectIntensity_ = 0.0f;
    uberNitroEffectIntensity_ = 0.0f;
    if (Engine::Transform* t = CameraTransform()) {
        const Vector3 position = DesiredCameraPos();
        const Quaternion rotation = DesiredCameraRot();
        t->SetPositionAndRotation(position, rotation);
        // The follow smooths from where the take puts the camera; kept from before the reset, it would pull
        // the camera straight back to where it was.
        cameraPos_ = position;
    }
    // The offsets are added on every step but not every view writes them, so a leftover from the
    // last take would shift the new one until something overwrote it.
    camShakePosAdd_ = Vector3::zero();
    camShakeRotAdd_ = Quaternion::identity();
}

Quaternion RaceCameraBehaviour::LookAtCar() const {
    return Quaternion::LookRotation(car_->transform()->position() - CameraTransform()->position());
}

Vector3 RaceCameraBehaviour::DesiredCameraPos() const {
    Engine::Transform* cam = CameraTransform();
    const Vector3 current = cam ? cam->position() : Vector3::zero();
    if (!car_) return current;
    const Engine::Transform* car = car_->transform();
    switch (view_) {
        case View::BehindCar: {
            const Engine::Transform* anchor = car_->Camera01();
            if (!anchor) return current;
            // Only the anchor's local position goes through the car's transform, so parents
            // between the two would not move the point, while the offsets of 2 forward and 1 up
            // follow the anchor's world axes.
            return car->TransformPoint(anchor->localPosition()) + anchor->forward() * 2.0f +
                   anchor->up() * 1.0f;
        }
        case View::SideCar:
            return car->position() + car->right() * 2.5f + car->up() * 1.0f;
        case View::FixedLookAtCar:
            return cameraPos_;
        case View::None:
        case View::PassBy:
            break;
    }
    return current;
}

Quaternion RaceCameraBehaviour::DesiredCameraRot() const {
    Engine::Transform* cam = CameraTransform();
    const Quaternion current = cam ? cam->rotation() : Quaternion::identity();
    // Looking at the car dereferences both the car and the camera, so both are checked before the
    // view is considered.
    if (!car_ || !cam) return current;
    switch (view_) {
        case View::SideCar:
        case View::FixedLookAtCar:
            return LookAtCar();
        case View::BehindCar: {
            const Engine::Transform* anchor = car_->Camera01();
            return anchor ? car_->transform()->rotation() * anchor->localRotation() : current;
        }
        case View::None:
        case View::PassBy:
            break;
    }
    return current;
}

void RaceCameraBehaviour::UpdateCamera(float incSeconds, RaceState /*userRaceState*/) {
    Engine::Transform* cam = CameraTransform();
    if (!car_ || !cam) return;
    const float dt = Engine::Time::deltaTime();
    const bool normalTime = Mathf::Approximately(Engine::Time::timeScale(), 1.0f);

    takeTimer_ += dt;
    shakeTimer_ -= dt;
    // The strength moves at 5 per second, so a full fade in or out takes 0.2 seconds: with a step
    // of 0.02 it changes by 0.1 each time.
    driftEffectIntensity_ =
        Mathf::Clamp01(Mathf::MoveTowards(driftEffectIntensity_, driftEnabled_ ? 1.0f : 0.0f, dt * 5.0f));
    uberNitroEffectIntensity_ = Mathf::Clamp01(
        Mathf::MoveTowards(uberNitroEffectIntensity_, uberNitroEnabled_ ? 1.0f : 0.0f, dt * 5.0f));
    if (normalTime) perlinTimer_ += incSeconds;

    const Engine::Transform* car = car_->transform();
    switch (view_) {
        case View::None:
            cam->SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
            break;
        case View::BehindCar:
            UpdateBehindCar(incSeconds);
            break;
        case View::SideCar:
            // The camera creeps ahead along the car by one metre per second of take time, 3 metres
            // after 3 seconds. It is moved before it is turned because the look rotation is
            // measured from where it stands.
            cam->SetPosition(DesiredCameraPos() + car->forward() * takeTimer_);
            cam->SetRotation(LookAtCar());
            camShakePosAdd_ = Math::Perlin3(perlinTimer_, 0.01f, 40.0f, 0.04f);
            break;
        case View::FixedLookAtCar:
            cam->SetPosition(cameraPos_);
            cam->SetRotation(LookAtCar());
            break;
        case View::PassBy:
            UpdatePassBy();
            break;
    }

    // A timed shake overwrites the offsets the view has just written rather than adding to them.
    // It fades linearly: 0.3 seconds before the end of a 0.6 second shake the amplitudes are
    // halved.
    if (shakeTimer_ > 0.0f) {
        const float f = shakeTimer_ / shakeDuration_;
        camShakePosAdd_ = Math::Perlin3(perlinTimer_, f * shakeAmplitudePos_, shakeFrequency_, 0.0f);
        camShakeRotAdd_ =
            Quaternion::Euler(Math::Perlin3(perlinTimer_, f * shakeAmplitudeRot_, shakeFrequency_, 2.0f));
    }
    cam->SetPositionAndRotation(cam->position() + camShakePosAdd_, cam->rotation() * camShakeRotAdd_);

    if (normalTime) {
        // The poses are kept as they are and the camera's pose relative to the car is worked out only once
        // time slows: inverting the car's matrix every step would be wasted while time runs normally. The
        // inverse of the kept matrix is the same float as the car's inverse then.
        heldCarToWorld_ = car->localToWorldMatrix();
        heldCarRot_ = car->rotation();
        heldCameraPos_ = cam->position();
        heldCameraRot_ = cam->rotation();
        heldPoseRelative_ = false;
    } else if (view_ == View::BehindCar || view_ == View::SideCar) {
        // The first slowed step converts the stored poses and later ones reuse the result, until a
        // step at normal time stores new poses. For an unrotated, unscaled car stored at z 100
        // with the camera at z 94, the local offset is -6, so a car at z 101 puts the camera at z
        // 95.
        if (!heldPoseRelative_) {
            cameraPosLocalCar_ = heldCarToWorld_.inverse().MultiplyPoint3x4(heldCameraPos_);
            cameraRotLocalCar_ = Quaternion::Inverse(heldCarRot_) * heldCameraRot_;
            heldPoseRelative_ = true;
        }
        // Replaces the pose set above, shake included. The behind view's own smoothing has still
        // run, so the follow goes on from its smoothed position when normal time returns.
        cam->SetPositionAndRotation(car->TransformPoint(cameraPosLocalCar_),
                                    car->rotation() * cameraRotLocalCar_);
    }
}

void RaceCameraBehaviour::UpdateBehindCar(float incSeconds) {
    Engine::Transform* cam = CameraTransform();
    const Engine::Transform* car = car_->transform();

    // The drifting noise gives way to the drift effect: at an intensity of 0.25 three quarters of
    // it remain, at 1 none.
    const Vector3 n = Math::Perlin3(perlinTimer_, 2.0f, 0.15f, 0.04f) * (1.0f - driftEffectIntensity_);
    const Vector3 target =
        DesiredCameraPos() + car->right() * n.x + car->up() * (n.y * 0.3f) + car->forward() * (n.z * 0.3f);
    cameraPos_ =
        Vector3::SmoothDamp(cameraPos_, target, cameraDampVelocity_, 0.1f, Mathf::Infinity, incSeconds);
    // The smoothed position is kept apart from the transform, so the drift push and shake added
    // later do not feed back into the next step's smoothing.
    cam->SetPosition(cameraPos_);

    const Vector3 current = cam->eulerAngles();
    const Vector3 desired = DesiredCameraRot().eulerAngles();
    // The roll aims at 0.3 of the drift angle, 9 degrees for a drift of 30, and ignores the
    // anchor's own roll. Its longer smoothing time of 0.6 makes it lag behind pitch and yaw.
    const float roll = car_->DriftAngle() * 0.3f;
    // Each angle is damped by itself along the shorter way round, so going from 350 to 10 degrees
    // turns through 20 and not back through 340.
    const float x = Mathf::SmoothDampAngle(current.x, desired.x, cameraAngleDampVelocityX_, 0.2f,
                                           Mathf::Infinity, incSeconds);
    const float y = Mathf::SmoothDampAngle(current.y, desired.y, cameraAngleDampVelocityY_, 0.2f,
                                           Mathf::Infinity, incSeconds);
    const float z =
        Mathf::SmoothDampAngle(current.z, roll, cameraAngleDampVelocityZ_, 0.6f, Mathf::Infinity, incSeconds);
    cam->SetRotation(Quaternion::Euler(x, y, z));

    if (driftEffectIntensity_ > 0.0f) {
        const Engine::Transform* anchor = car_->Camera01();
        const Vector3 forward = anchor ? anchor->forward() : car->forward();
        cam->SetPosition(cam->position() + forward * driftEffectIntensity_);
        camShakePosAdd_ = Math::Perlin3(perlinTimer_, driftEffectIntensity_ * 0.05f, 40.0f, 0.04f);
        camShakeRotAdd_ =
            Quaternion::Euler(Math::Perlin3(perlinTimer_, driftEffectIntensity_ * 0.4f, 40.0f, 2.0f));
    }
}

void RaceCameraBehaviour::UpdatePassBy() {
    Engine::Transform* cam = CameraTransform();
    const Vector3 toCar = car_->transform()->position() - cam->position();
    // A positive dot product means the car is ahead of the camera's plane, so it has just passed.
    // The flag limits the shake and sound to once per pass-by, and the shake already shows in this
    // step at full strength.
    if (Vector3::Dot(toCar, cam->forward()) > 0.0f && !passByCameraShaken_) {
        Shake(5.0f, 0.6f, 0.15f, 10.0f);
        passByCameraShaken_ = true;
        PlayPassBySound();
    }
    // Worked out from the start pose and the take time, not from the last position, so shake
    // offsets cannot accumulate. At speed 4 the camera is 6 metres along after 1.5 seconds, given
    // a direction of length one; the direction is not normalised here.
    cam->SetPositionAndRotation(passByCameraStart_ + passByCameraDir_ * (passByCameraSpeed_ * takeTimer_),
                                passByCameraRot_);
}

void RaceCameraBehaviour::PlayPassBySound() const {
    auto* audio = TessaroPlatform::Audio::AudioManager::Instance();
    if (!audio) return;
    audio->PlayAudio(audio->GetSoundFX(kPassBySoundPath), false, 1.0f, 0.0f);
}

}  // namespace Game::Race
