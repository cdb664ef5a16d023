#pragma once

#include "game/data/GlobalParameters.h"

namespace Game::Testing {

// Every stat weighs 1 in the car score, so score differences are plain sums of stat differences.
inline void SetUnitScoreWeights(Documents::GlobalParameters& p) {
    p.ScoreWeightBarWidth = 1.0f;
    p.ScoreWeightAcceleration = 1.0f;
    p.ScoreWeightNitroSpeed = 1.0f;
    p.ScoreWeightMaxSpeed = 1.0f;
    p.ScoreWeightBrake = 1.0f;
    p.ScoreWeightSpeedInCurve = 1.0f;
    p.ScoreWeightSpeedInDrift = 1.0f;
    p.ScoreWeightNitroAccum = 1.0f;
    p.ScoreWeightNitroConver = 1.0f;
}

}  // namespace Game::Testing
