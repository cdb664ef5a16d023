/*
 * Formats a race row as debug text and picks the opponent AI's success chances for a difficulty
 * from the game-wide tuning values.
 */
#include "game/data/Race.h"

#include "engine/core/Format.h"
#include "game/data/GlobalParameters.h"

namespace Game::Documents {

std::string Race::ToString() const {
    return RaceId + ",\t" + Scene + ",\t" + Circuit + ",\t" + Pattern + ",\t" + std::to_string(Difficulty) +
           ",\t" + Engine::ToString(InitSpeed) + ",\t" + std::to_string(MinProgress) + ",\t" +
           std::to_string(MaxProgress);
}

CarAIParameters::CarAIParameters(int difficulty, const GlobalParameters& parameters) {
    // Both chances come from the same difficulty step. The default branch assigns nothing, so the
    // members keep the 0 of their declarations; difficulty 3, which a Race may hold, ends there.
    switch (difficulty) {
        case 0:
            TokenSuccesPercent = parameters.AITokenSuccesPercentEasy;
            DriftSuccessPercent = parameters.AIDriftSuccessPercentEasy;
            break;
        case 1:
            TokenSuccesPercent = parameters.AITokenSuccesPercentMedium;
            DriftSuccessPercent = parameters.AIDriftSuccessPercentMedium;
            break;
        case 2:
            TokenSuccesPercent = parameters.AITokenSuccesPercentHard;
            DriftSuccessPercent = parameters.AIDriftSuccessPercentHard;
            break;
        default:
            break;
    }
}

}  // namespace Game::Documents
