#pragma once

#include <string>

namespace Game::Documents {

struct GlobalParameters;

// One row of the "Races" sheet; the field names are the sheet's column names.
struct Race {
    std::string RaceId;
    std::string Scene;    // scene the circuit screen loads
    std::string Circuit;  // circuit object in that scene
    std::string Pattern;  // pattern text of the race's lane
    // 0 easy, 1 medium, 2 hard, 3 too hard; overwritten by every set-up that uses the race.
    int Difficulty = 0;
    float InitSpeed = 0.0f;  // km/h of both cars at the start and on retry
    // Offered as a regular race while MinProgress <= progress < MaxProgress.
    int MinProgress = 0;
    int MaxProgress = 0;

    bool IsOfferedAt(int progress) const { return MinProgress <= progress && progress < MaxProgress; }

    // Debug text: the eight fields in order joined by ",\t".
    std::string ToString() const;
};

// The opponent AI's chances, 0..100, of catching a nitro token and of succeeding a drift. The field names are
// the "TournamentRaces" sheet's column names (one "s" in TokenSuccesPercent).
struct CarAIParameters {
    float TokenSuccesPercent = 0.0f;
    float DriftSuccessPercent = 0.0f;

    CarAIParameters() = default;
    CarAIParameters(float tokenSuccessPercent, float driftSuccessPercent)
        : TokenSuccesPercent(tokenSuccessPercent), DriftSuccessPercent(driftSuccessPercent) {}
    // Difficulty 0, 1, 2 take the AI*Easy, *Medium, *Hard tuning values; any other leaves both at 0.
    CarAIParameters(int difficulty, const GlobalParameters& parameters);

    // 90 and 90.
    static CarAIParameters Default() { return CarAIParameters(90.0f, 90.0f); }
};

// One player's result of a race, filled by the race.
struct RaceResult {
    bool Won = false;
    float TotalSeconds = 0.0f;
    float DriftPercent = 0.0f;
    int NitroTokensSuccess = 0;
    int NitroTokensTotal = 0;
    float SecondsInUberNitro = 0.0f;
    int MaxCombo = 0;
    int Fails = 0;
    float OpponentDistance = 0.0f;  // metres to the other car at the finish
    int RaceIncome = 0;
    float FramesPerSecond = 0.0f;
};

}  // namespace Game::Documents
