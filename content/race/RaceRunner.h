#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "game/data/Race.h"

namespace Engine {
class World;
}

namespace Game {
class RaceManager;
}

namespace Game::Documents {
struct CarInstance;
struct TournamentRace;
}  // namespace Game::Documents

namespace Game::Content {

class RaceFinger;
class RaceRunScreen;

// What to race headless.
struct RaceRunOptions {
    std::string RaceId;
    // The user's car class; empty for the starter car (StartCarModel), or the tutorial car in the first
    // tutorial's races, as the game gives them.
    std::string CarClassId;
    // Every upgrade of the user's car at this level (at most its last).
    int Upgrades = 0;
    std::uint32_t Seed = 1;
    // The user's skill, percent: tokens caught, and the share of each drift zone held.
    float UserTokenPercent = 100.0f;
    float UserDriftPercent = 100.0f;
    // The chosen difficulty of a regular race (0 easy, 1 medium, 2 hard).
    int Difficulty = 0;
    // A race still running after this much game time is stopped.
    float MaxGameSeconds = 600.0f;
    // Render the circuit's cameras every frame; off, the race runs without drawing anything.
    bool Render = false;
};

// The user's result of one headless race.
struct RaceRunResult {
    std::string RaceId;
    std::string Circuit;
    std::string CarClassId;
    std::string OpponentClassId;  // empty without an opponent
    bool Finished = false;        // the user's car crossed the finish line
    bool LapEnded = false;        // a loop circuit, which has no finish: ended after one lap
    bool Won = false;
    float Seconds = 0.0f;  // the race time (the finish time, or the clock when it was ended)
    int Income = 0;
    float OpponentDistance = -1.0f;  // metres ahead of the opponent at the first finish
    int TokensCaught = 0;
    int TokensTotal = 0;
    int Fails = 0;
    float DriftPercent = 0.0f;
    int MaxCombo = 0;
    int UberCount = 0;  // times the user entered uber nitro
    float SecondsInUber = 0.0f;
    float GameSeconds = 0.0f;  // game time from the race's begin to its end
    int FixedSteps = 0;

    // What the race manager holds of its race and of the user's player (player 0): the race, circuit and
    // cars, and the user's figures, finished or not. The run's own figures (game time, steps, lap end, uber
    // count) are the caller's to fill in.
    static RaceRunResult Read(RaceManager& race);

    // Fixed-width text, one field a line; the same result gives the same bytes.
    std::string ToText() const;
    std::string ToJson() const;
};

// The game's boot managers in a world of their own, with a clock that only frames move, for racing headless:
// the race's circuit screen is loaded and shown as the game does, the user's car is driven through the touch
// panel by a finger of the given skill (RaceFinger), the opponent by its AI, fixed steps run as fast as the
// machine allows, and the race ends as the circuit screen ends it. A loop circuit, which no car finishes, is
// ended after one lap of the user's car, as the tutorial that races it ends it from outside. Every draw comes
// from the engine's generator, seeded per race: one seed gives one result.
//
// The world lives as long as the session; one session runs any number of races, one after another. The data
// directory in force is used for the player record and the sheet cache (tools and tests pass an empty one).
class RaceSession {
  public:
    RaceSession();
    ~RaceSession();
    RaceSession(const RaceSession&) = delete;
    RaceSession& operator=(const RaceSession&) = delete;

    // False, with the reason, when the boot scene did not come up.
    bool Ready(std::string& error) const;

    // A whole race: Prepare, Drive, Close.
    std::optional<RaceRunResult> Run(const RaceRunOptions& options, std::string& error);

    // The steps of Run, for callers that time the race alone: the race set up, its circuit screen loaded and
    // shown (the race begun); then driven to its end; then the circuit screen closed and unloaded.
    bool Prepare(const RaceRunOptions& options, std::string& error);
    RaceRunResult Drive();
    void Close();
    // Prepare for a race made by the caller (tests): the user's car, and the finger's skill, or no finger
    // (the caller touches through the race manager). Draws are the caller's to seed.
    bool Prepare(std::shared_ptr<Documents::TournamentRace> race,
                 std::shared_ptr<Documents::CarInstance> userCar,
                 const std::optional<Documents::CarAIParameters>& userSkill, std::string& error);

    Engine::World& World() { return *world_; }
    RaceRunScreen* Screen() const;
    RaceFinger* Finger() const;
    // One frame at the normal fixed step: one fixed step (also in slow motion, where both scale together).
    void Tick();

    std::unique_ptr<Engine::World> world_;
    bool booted_ = false;
    std::string bootError_;
    RaceRunOptions options_;
    Engine::Ref<RaceFinger> finger_;
    Engine::Ref<RaceRunScreen> screen_;
    int uberCount_ = 0;
    bool render_ = false;
};

}  // namespace Game::Content
