#pragma once
// A race on the test circuits, in the game's boot scene, driven one fixed step at a time.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/circuits/TestCircuits.h"
#include "content/race/RaceRunScreen.h"
#include "content/race/RaceRunner.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/data/CarClass.h"
#include "game/data/CarInstance.h"
#include "game/data/DocumentManager.h"
#include "game/data/TournamentRace.h"
#include "game/race/CarBehaviour.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/PatternCursorBehaviour.h"
#include "game/race/RaceManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Game::Testing {

using TuningPair = Documents::GlobalParameters::TuningPair;

class RaceTest : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        Content::RegisterTestCircuitScenes();
        session = std::make_unique<Content::RaceSession>();
        std::string error;
        ASSERT_TRUE(session->Ready(error)) << error;
        race = RaceManager::Instance();
        ASSERT_NE(race, nullptr);
        Engine::Random::InitState(7);
    }
    void TearDown() override { session.reset(); }

    static Documents::GlobalParameters& Tuning() { return Managers::DocumentManager::GlobalParameters(); }

    // A race on one of the test circuits (its scene bears its name), with the starter car as opponent when
    // asked for.
    static std::shared_ptr<Documents::TournamentRace> TestRace(
        std::string_view circuit, std::string pattern, bool opponent, float initSpeed = 60.0f,
        std::optional<Documents::CarAIParameters> ai = std::nullopt, int reward = 100) {
        auto record = std::make_shared<Documents::Race>();
        record->RaceId = "TEST_" + std::string(circuit);
        record->Scene = std::string(circuit);
        record->Circuit = std::string(circuit);
        record->Pattern = std::move(pattern);
        record->InitSpeed = initSpeed;
        std::shared_ptr<Documents::CarClass> car =
            opponent ? Managers::DocumentManager::Instance()->GetCarClass("CAR_A") : nullptr;
        auto tournamentRace = std::make_shared<Documents::TournamentRace>(record, reward, 1, car, false, -1);
        tournamentRace->OpponentCarAIParameters = ai;
        return tournamentRace;
    }

    static std::shared_ptr<Documents::CarInstance> StarterCar() {
        return std::make_shared<Documents::CarInstance>(
            Managers::DocumentManager::Instance()->GetCarClass("CAR_A"), Engine::Guid());
    }

    // Loads and shows the circuit screen, which begins the race; no race step has run when it returns.
    void Begin(std::shared_ptr<Documents::TournamentRace> tournamentRace,
               std::optional<Documents::CarAIParameters> userSkill = std::nullopt) {
        std::string error;
        ASSERT_TRUE(session->Prepare(std::move(tournamentRace), StarterCar(), userSkill, error)) << error;
        ASSERT_EQ(session->Screen()->Steps(), 0);
    }

    // One frame: exactly one fixed step of the race.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            const int before = session->Screen()->Steps();
            session->Tick();
            ASSERT_EQ(session->Screen()->Steps(), before + 1);
        }
    }

    // Steps until the predicate holds (true) or `limit` steps have run (false).
    template <typename P>
    bool StepUntil(P&& predicate, int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            if (predicate()) return true;
            session->Tick();
        }
        return predicate();
    }

    Race::PlayerState& User() const { return *race->Player(0); }
    Race::PlayerState& Opponent() const { return *race->Player(1); }
    Race::CarBehaviour& UserCar() const { return *User().Car; }
    Engine::Vector3 Front(const Race::PlayerState& player) const {
        return player.Car->PointFront()->position();
    }
    float Blend(const Race::PlayerState& player, TuningPair pair) const {
        return Tuning().Blend(pair, player.GameValues.Stat(Documents::GlobalParameters::BlendingStat(pair)));
    }

    Engine::Testing::ScopedDataDirs dirs;
    std::unique_ptr<Content::RaceSession> session;
    RaceManager* race = nullptr;
};

}  // namespace Game::Testing
