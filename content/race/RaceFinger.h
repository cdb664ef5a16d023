#pragma once

#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "game/data/Race.h"

namespace Game::AI {
class CarAI;
}

namespace Game::Content {

// A player's finger for headless races: it plays the user's car through the touch panel's input, as a
// person of a given skill would. An opponent AI for player 0 decides (a tap at every new nitro token, caught
// or missed by a draw against the token skill; a hold over a window of each drift zone as wide as the drift
// skill), and the finger carries the decisions out through the touch panel: a token is taken with a tap the
// moment it comes under the cursor; a missed token is tapped too late, as it leaves the cursor, which the
// race judges as a press over no part of the lane; a hold over a drift zone reaches the race between fixed
// steps (so the drift begins with its press at the next step), and a held press that the race dropped is
// pressed again when the finger means to hold.
//
// Its fixed step runs before the circuit screen's, so it is created before the circuit screen is loaded.
class RaceFinger : public Engine::Behaviour {
  public:
    RaceFinger();
    ~RaceFinger() override;

    // Readies the finger for the next race with the skill (percentages 0..100); outside any race event.
    void Arm(const Documents::CarAIParameters& skill);
    // Lets go of the race: it touches nothing until armed again.
    void Disarm();
    const Documents::CarAIParameters& Skill() const { return skill_; }

    // Read-outs: how many tokens it decided to take and to miss.
    int TapsPlanned() const { return tapsPlanned_; }
    int MissesPlanned() const { return missesPlanned_; }

  protected:
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    void OnBeginRace();
    void OnDecision(int playerIndex, bool down, bool forceFail);
    // The finger hears each hover event just before its decider does, so it knows what a decision is about.
    void OnHoverNitroToken(int playerIndex, bool isUser, int tokenIndex, int tokenTotal, bool isStart,
                           bool isContinue, bool isFinish, bool firstHalfPassed);
    void OnHoverDriftZone(int playerIndex, bool isUser, float t, int driftZoneIndex, int driftZoneTotal,
                          bool isStart, bool isContinue, bool isFinish);
    void Detach();

    enum class Hover { None, Token, Zone };

    Documents::CarAIParameters skill_ = Documents::CarAIParameters(100.0f, 100.0f);
    std::unique_ptr<AI::CarAI> decider_;
    bool attached_ = false;
    Hover hover_ = Hover::None;
    int hoverToken_ = -1;
    bool wantDown_ = false;
    bool missNextToken_ = false;
    int missedToken_ = -1;
    int tapsPlanned_ = 0;
    int missesPlanned_ = 0;
};

}  // namespace Game::Content
