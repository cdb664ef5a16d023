#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Game::Race {

// One recorded fixed step of one car: enough to pose the car again as it was, in replay playback.
struct PlayerReplaySample {
    float Time = 0.0f;      // the recording clock at the step
    float TrackPos = 0.0f;  // the player's track position after the step
    Engine::Vector3 CarPos;
    Engine::Quaternion CarRot;           // the circuit's rotation at the car
    Engine::Quaternion CarDrift;         // the drift pivot's rotation
    Engine::Quaternion OutOfControlRot;  // the out-of-control pivot's rotation
    float IncMeters = 0.0f;              // metres travelled in the step
    float AngleWheelFrontLeft = 0.0f;
    float AngleWheelFrontRight = 0.0f;
    float AngleWheelRearLeft = 0.0f;
    float AngleWheelRearRight = 0.0f;
    float SpeedKmh = 0.0f;  // boosts included
    bool SkidVisualFX = false;
    bool BrakeLights = false;
    bool Finished = false;
};

}  // namespace Game::Race
