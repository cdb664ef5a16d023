/*
 * Answers race events for one AI driver by raising OnTouch with that driver's player index. The
 * constructor attaches the handlers and End detaches them; the destructor calls End, so no handler
 * stays registered past the object's life. The handlers share two pieces of state: the last token
 * answered, which stops a repeated start of the same token from pressing twice, and the drift
 * window, drawn when a zone starts and read on its later steps.
 */
#include "game/race/CarAI.h"

#include "engine/math/Random.h"
#include "game/data/DocumentManager.h"
#include "game/race/RaceManager.h"

namespace Game::AI {

CarAI::CarAI(int playerIndex, const std::optional<Documents::CarAIParameters>& carAIParameters,
             int difficulty)
    : playerIndex_(playerIndex),
      carAIParameters_(carAIParameters ? *carAIParameters
                                       : Documents::CarAIParameters(
                                             difficulty, Managers::DocumentManager::GlobalParameters())) {
    RaceManager* race = RaceManager::Instance();
    // Returning here leaves raceManager_ unset, so End later finds nothing to detach from.
    if (race == nullptr) return;
    raceManager_ = race;
    race->OnHoverNitroToken.Add(this, &CarAI::OnHoverNitroToken);
    race->OnHoverDriftZone.Add(this, &CarAI::OnHoverDriftZone);
    race->OnBeginRace.Add(this, &CarAI::OnBeginRace);
}

CarAI::~CarAI() {
    End();
}

void CarAI::End() {
    if (RaceManager* race = raceManager_.get()) {
        race->OnHoverNitroToken.Remove(this, &CarAI::OnHoverNitroToken);
        race->OnHoverDriftZone.Remove(this, &CarAI::OnHoverDriftZone);
        race->OnBeginRace.Remove(this, &CarAI::OnBeginRace);
    }
    raceManager_.reset();
    lastTokenProcessed_ = -1;
}

float CarAI::TokenDraw() {
    // The top 24 bits of a raw draw: every value a float holds exactly, 1 itself excluded.
    return static_cast<float>(Engine::Random::NextUInt() >> 8U) * (1.0f / 16777216.0f);
}

void CarAI::OnHoverNitroToken(int playerIndex, bool /*isUser*/, int tokenIndex, int /*tokenTotal*/,
                              bool isStart, bool /*isContinue*/, bool /*isFinish*/,
                              bool /*firstHalfPassed*/) {
    if (playerIndex != playerIndex_ || !isStart || tokenIndex == lastTokenProcessed_) return;
    // At a TokenSuccesPercent of 70, a draw of 0.5 gives 50 and a plain press, while 0.75 gives 75
    // and sets forceFail.
    const float r = TokenDraw();
    // The press is not released here: the next drift-zone answer sets the touch again.
    OnTouch.Raise(playerIndex_, true, r * 100.0f >= carAIParameters_.TokenSuccesPercent);
    lastTokenProcessed_ = tokenIndex;
}

void CarAI::OnHoverDriftZone(int playerIndex, bool /*isUser*/, float t, int /*driftZoneIndex*/,
                             int /*driftZoneTotal*/, bool isStart, bool isContinue, bool /*isFinish*/) {
    if (playerIndex != playerIndex_) return;
    const float width = carAIParameters_.DriftSuccessPercent / 100.0f;
    if (isStart) {
        // The start is drawn from the room the width leaves, which keeps the window inside 0 to 1:
        // 40 percent gives a width of 0.4 and a start between 0 and 0.6, and a start of 0.3 holds
        // the press for t from 0.3 to 0.7.
        driftStart_ = Engine::Random::Range(0.0f, 1.0f - width);
        driftEnd_ = driftStart_ + width;
    }
    // A step with neither flag set raises a release even inside the window, so a press cannot
    // outlast its zone.
    const bool down = (isStart || isContinue) && driftStart_ <= t && t <= driftEnd_;
    OnTouch.Raise(playerIndex_, down, false);
}

void CarAI::OnBeginRace() {
    lastTokenProcessed_ = -1;
}

}  // namespace Game::AI
