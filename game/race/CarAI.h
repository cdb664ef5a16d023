#pragma once

#include <optional>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/data/Race.h"

namespace Game {
class RaceManager;
}

namespace Game::AI {

// The opponent's hands. It answers the race manager's hover events for its own player with simulated
// touches: a press at the start of every new nitro token, which the race judges as a catch or, by a draw
// against the token success percentage, a forced fail; and a press held over a window of each drift zone,
// placed at random, whose width is the drift success percentage. The race judges those touches as it judges
// a finger's; arriving inside the judgement, a token press counts in the step of the token's hover start and
// a zone press from the next step on.
//
// Draws come from the engine's one seedable generator, so a seeded race repeats exactly.
class CarAI {
  public:
    // (playerIndex, down, forceFail).
    Engine::Event<int, bool, bool> OnTouch;

    // Without parameters the difficulty's tuning values are used (0 easy, 1 medium, 2 hard, any other none).
    // Attaches to the race manager's hover and begin-race events; without a race manager it answers nothing.
    CarAI(int playerIndex, const std::optional<Documents::CarAIParameters>& carAIParameters, int difficulty);
    ~CarAI();
    CarAI(const CarAI&) = delete;
    CarAI& operator=(const CarAI&) = delete;

    // Detaches from the race manager and forgets the last token; once ended the AI answers nothing.
    void End();

    void OnHoverNitroToken(int playerIndex, bool isUser, int tokenIndex, int tokenTotal, bool isStart,
                           bool isContinue, bool isFinish, bool firstHalfPassed);
    void OnHoverDriftZone(int playerIndex, bool isUser, float t, int driftZoneIndex, int driftZoneTotal,
                          bool isStart, bool isContinue, bool isFinish);
    // A race begins or is retried: the last token answered belongs to the race before, so it is forgotten
    // (a retried race's token 0 would otherwise go unanswered).
    void OnBeginRace();

    int PlayerIndex() const { return playerIndex_; }
    const Documents::CarAIParameters& Parameters() const { return carAIParameters_; }
    float DriftStart() const { return driftStart_; }
    float DriftEnd() const { return driftEnd_; }
    int LastTokenProcessed() const { return lastTokenProcessed_; }

    // A uniform draw in [0, 1): a catch succeeds when the draw x 100 is below the percentage, so 100 catches
    // every token and 0 fails every one.
    static float TokenDraw();

  private:
    int playerIndex_;
    Documents::CarAIParameters carAIParameters_;
    float driftStart_ = 0.0f;
    float driftEnd_ = 0.0f;
    int lastTokenProcessed_ = -1;
    Engine::Ref<RaceManager> raceManager_;
};

}  // namespace Game::AI
