#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "game/race/RaceContext.h"

namespace Game::Race {

class CarBehaviour;

// The race camera of a circuit: moves the circuit's engine camera through the race's views. The race manager
// picks the view with the link operations and calls UpdateCamera once at the end of every fixed race step.
// The views: behind the car (softly following with noise, rolling with the drift and pushed forward during a
// drift), beside it, fixed at a point looking at it, and a pass-by in which the camera glides along a
// direction while the car overtakes it, with a shake and a sound as the car passes. A timed shake can be laid
// over any view. In slow motion and pause the noise stands still and the follow views hold the camera rigidly
// at its last pose relative to the car.
class RaceCameraBehaviour : public Engine::Behaviour {
  public:
    enum class View { None = 0, BehindCar = 1, SideCar = 2, FixedLookAtCar = 3, PassBy = 4 };

    // The sound played once as the car passes the camera in a pass-by: the sound table's pass-by effect,
    // looked up among the audio manager's sounds by its path.
    static constexpr std::string_view kPassBySoundPath = "Audio/SFX/Game/StartPassBy";

    Engine::Camera* Camera() const { return camera_.get(); }
    void SetCamera(Engine::Camera* camera) { camera_ = camera; }

    // Follows the car from behind, easing in from where the camera is (the view in force gives the start),
    // or, with `reset`, starting the take from the behind position at once.
    void LinkToCarBehind(CarBehaviour* car, bool reset);
    // The same beside the car.
    void LinkToCarSideTake(CarBehaviour* car, bool reset);
    // A new take from the fixed point, looking at the car.
    void FixedLookAtCar(const Engine::Vector3& pos, CarBehaviour* car);
    // A new take gliding from the camera's pose now along `direction` at `speed` metres per second of take
    // time while the car overtakes.
    void StartCarPassBy(CarBehaviour* car, const Engine::Vector3& direction, float speed);
    // A shake of `duration` seconds, fading with the time left.
    void Shake(float frequency, float duration, float amplitudePos, float amplitudeRot);
    void StartDriftEffect() { driftEnabled_ = true; }
    void EndDriftEffect() { driftEnabled_ = false; }
    void SetUberNitroMode(bool enabled) { uberNitroEnabled_ = enabled; }

    // The start of a take: smoothing, shake, clocks and effects cleared, the camera at the view's target
    // pose.
    void Reset();
    // One step of the current view; `incSeconds` is the race step. The race state does not move the camera.
    void UpdateCamera(float incSeconds, RaceState userRaceState);

    // The target pose of the current view (the camera's own without a car).
    Engine::Vector3 DesiredCameraPos() const;
    Engine::Quaternion DesiredCameraRot() const;

    // Read-outs.
    View CurrentView() const { return view_; }
    CarBehaviour* Car() const;
    float TakeTimer() const { return takeTimer_; }
    float ShakeTimer() const { return shakeTimer_; }
    float PerlinTimer() const { return perlinTimer_; }
    bool PassByCameraShaken() const { return passByCameraShaken_; }
    float DriftEffectIntensity() const { return driftEffectIntensity_; }
    float UberNitroEffectIntensity() const { return uberNitroEffectIntensity_; }
    const Engine::Vector3& CamShakePosAdd() const { return camShakePosAdd_; }
    const Engine::Quaternion& CamShakeRotAdd() const { return camShakeRotAdd_; }

  protected:
    void Awake() override;

  private:
    void Link(CarBehaviour* car, View view, bool reset);
    Engine::Transform* CameraTransform() const;
    // The rotation looking from the camera's position at the car's.
    Engine::Quaternion LookAtCar() const;
    void UpdateBehindCar(float incSeconds);
    void UpdatePassBy();
    void PlayPassBySound() const;

    Engine::Ref<Engine::Camera> camera_;
    Engine::Ref<CarBehaviour> car_;
    Engine::Vector3 cameraPos_;
    Engine::Vector3 cameraDampVelocity_;
    float cameraAngleDampVelocityX_ = 0.0f;
    float cameraAngleDampVelocityY_ = 0.0f;
    float cameraAngleDampVelocityZ_ = 0.0f;
    View view_ = View::None;
    float passByCameraSpeed_ = 0.0f;
    Engine::Vector3 passByCameraStart_;
    Engine::Vector3 passByCameraDir_;
    Engine::Quaternion passByCameraRot_;
    bool passByCameraShaken_ = false;
    bool driftEnabled_ = false;
    bool uberNitroEnabled_ = false;
    float driftEffectIntensity_ = 0.0f;
    float uberNitroEffectIntensity_ = 0.0f;
    // The camera's pose relative to the car at the last normal-time step, found from the held poses when
    // first needed.
    Engine::Vector3 cameraPosLocalCar_;
    Engine::Quaternion cameraRotLocalCar_;
    Engine::Matrix4x4 heldCarToWorld_;
    Engine::Quaternion heldCarRot_;
    Engine::Vector3 heldCameraPos_;
    Engine::Quaternion heldCameraRot_;
    bool heldPoseRelative_ = true;
    Engine::Vector3 camShakePosAdd_;
    Engine::Quaternion camShakeRotAdd_;
    float shakeTimer_ = -1.0f;
    float shakeFrequency_ = 0.0f;
    float shakeDuration_ = 0.0f;
    float shakeAmplitudePos_ = 0.0f;
    float shakeAmplitudeRot_ = 0.0f;
    float takeTimer_ = 0.0f;
    float perlinTimer_ = 0.0f;
};

}  // namespace Game::Race
