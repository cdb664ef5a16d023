// The opponent AI's answers to the race manager's hover events: which events it answers, its draws against
// its success percentages, its drift windows, and its attachment.
#include "game/race/CarAI.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "game/data/DocumentManager.h"
#include "game/race/RaceManager.h"

namespace {

using Game::AI::CarAI;
using Game::Documents::CarAIParameters;

// One answer of an AI as its OnTouch event reported it. Answers are kept in the order they were
// raised, so `back()` is the reply to the latest hover event.
struct Touch {
    int player;
    bool down;
    bool forceFail;
    bool operator==(const Touch&) const = default;
};

class CarAITest : public ::testing::Test {
  protected:
    // The race manager must exist before a test builds a CarAI: the constructor is handed no race,
    // yet the AI answers this one's events. The fixed seed gives each test the same draws on every
    // run.
    void SetUp() override {
        race = Engine::GameObject::Create("RaceManager")->AddComponent<Game::RaceManager>();
        Engine::Random::InitState(3);
    }
    // Several AIs may write to the same list, so tests tell them apart by `player`. A touch raised
    // before this call is not recorded.
    void Listen(CarAI& ai) {
        ai.OnTouch.Add([this](int player, bool down, bool forceFail) {
            touches.push_back({player, down, forceFail});
        });
    }
    // Raises the start of a token: of the last four flags the first marks a start and the second a
    // continue, and a finish sets the last two. Player 0 is the user.
    void TokenStart(int player, int token) {
        race->OnHoverNitroToken.Raise(player, player == 0, token, 50, true, false, false, false);
    }
    void Zone(int player, float t, bool isStart, bool isContinue, bool isFinish) {
        race->OnHoverDriftZone.Raise(player, player == 0, t, 0, 3, isStart, isContinue, isFinish);
    }

    Engine::World world;
    Game::RaceManager* race = nullptr;
    std::vector<Touch> touches;
};

TEST_F(CarAITest, FullSkillCatchesEveryTokenAndNoSkillFailsEveryOne) {
    CarAI sure(1, CarAIParameters(100.0f, 0.0f), 0);
    CarAI never(2, CarAIParameters(0.0f, 0.0f), 0);
    Listen(sure);
    Listen(never);
    // Each token needs its own number, because an AI ignores a repeat of the token it answered
    // last.
    for (int token = 0; token < 500; ++token) {
        TokenStart(1, token);
        TokenStart(2, token);
    }
    ASSERT_EQ(touches.size(), 1000U);
    for (const Touch& touch : touches) {
        EXPECT_TRUE(touch.down);
        // A failed draw is still a press: the AI without skill touches down 500 times, each marked
        // to fail.
        EXPECT_EQ(touch.forceFail, touch.player == 2);
    }
}

TEST_F(CarAITest, ItsDrawsFollowItsPercentageAndRepeatWithTheSeed) {
    // Seeds before the AI is built, so that whatever it draws comes from the same sequence. A new
    // AI per run also starts without a last token.
    auto draw = [this] {
        touches.clear();
        Engine::Random::InitState(99);
        CarAI ai(1, CarAIParameters(70.0f, 0.0f), 0);
        Listen(ai);
        for (int token = 0; token < 2000; ++token)
            TokenStart(1, token);
        std::vector<bool> fails;
        for (const Touch& touch : touches)
            fails.push_back(touch.forceFail);
        return fails;
    };
    const std::vector<bool> first = draw();
    EXPECT_EQ(draw(), first);
    const auto caught = std::count(first.begin(), first.end(), false);
    // The spread of 2000 draws at 70% is about 0.01 (the root of 0.7 x 0.3 / 2000), so 0.04 is
    // roughly four deviations: between 1320 and 1480 tokens caught.
    EXPECT_NEAR(static_cast<double>(caught) / 2000.0, 0.7, 0.04);
}

TEST_F(CarAITest, ItAnswersOnlyTheStartOfANewTokenOfItsOwnPlayer) {
    CarAI ai(1, CarAIParameters(100.0f, 100.0f), 0);
    Listen(ai);
    TokenStart(0, 0);                                                          // the user's
    race->OnHoverNitroToken.Raise(1, false, 0, 5, false, true, false, false);  // a continue
    race->OnHoverNitroToken.Raise(1, false, 0, 5, false, false, true, true);   // a finish
    EXPECT_TRUE(touches.empty());
    TokenStart(1, 4);
    TokenStart(1, 4);  // the same token again
    EXPECT_EQ(touches.size(), 1U);
    EXPECT_EQ(ai.LastTokenProcessed(), 4);
    // A race begins (or is retried): the last token is forgotten, so token 4 of that race is answered.
    race->OnBeginRace.Raise();
    EXPECT_EQ(ai.LastTokenProcessed(), -1);
    TokenStart(1, 4);
    EXPECT_EQ(touches.size(), 2U);
}

TEST_F(CarAITest, ItHoldsItsPressOverAWindowOfEachZoneAsWideAsItsDriftSkill) {
    // A drift skill of 40 makes a window 0.4 wide. Its start is drawn from 0 to 0.6, so the window
    // ends by 1 and fits in the zone.
    CarAI ai(1, CarAIParameters(0.0f, 40.0f), 0);
    Listen(ai);
    Zone(1, 0.0f, true, false, false);
    EXPECT_GE(ai.DriftStart(), 0.0f);
    EXPECT_LE(ai.DriftStart(), 0.6f);
    EXPECT_FLOAT_EQ(ai.DriftEnd() - ai.DriftStart(), 0.4f);
    // Drops the touch of the zone's start, so that the count at the end covers the 101 continues
    // and the one finish: 102. The user's zone adds nothing.
    touches.clear();
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        Zone(1, t, false, true, false);
        // Each continue raises a touch, even when the state has not changed, and both ends of the
        // window count as inside.
        EXPECT_EQ(touches.back().down, ai.DriftStart() <= t && t <= ai.DriftEnd()) << t;
        EXPECT_FALSE(touches.back().forceFail);
    }
    Zone(1, 0.5f, false, false, true);
    EXPECT_FALSE(touches.back().down);  // a finish always releases
    Zone(0, 0.5f, true, false, false);  // the user's zone
    EXPECT_EQ(touches.size(), 102U);
}

TEST_F(CarAITest, FullDriftSkillHoldsWholeZonesAndNoneOnlyAtItsDrawnPoint) {
    CarAI full(1, CarAIParameters(0.0f, 100.0f), 0);
    Listen(full);
    Zone(1, 0.0f, true, false, false);
    EXPECT_FLOAT_EQ(full.DriftStart(), 0.0f);
    EXPECT_FLOAT_EQ(full.DriftEnd(), 1.0f);
    EXPECT_TRUE(touches.back().down);
    // Both AIs play player 1. Without detaching this one, it would answer the zones below as well
    // and `back()` could be its touch.
    full.End();
    CarAI none(1, CarAIParameters(0.0f, 0.0f), 0);
    Listen(none);
    Zone(1, 0.3f, true, false, false);
    EXPECT_FLOAT_EQ(none.DriftEnd(), none.DriftStart());
    // A skill of 0 leaves a window of no width, but since both ends are inclusive the exact start
    // point still presses; 0.01 further on it is released.
    Zone(1, none.DriftStart(), false, true, false);
    EXPECT_TRUE(touches.back().down);
    Zone(1, none.DriftStart() + 0.01f, false, true, false);
    EXPECT_FALSE(touches.back().down);
}

TEST_F(CarAITest, WithoutParametersItTakesTheDifficultysAndEndDetachesIt) {
    // The AI reads these when it is built, so they are set first. Difficulty 2 picks the Hard
    // pair.
    Game::Managers::DocumentManager::GlobalParameters().AITokenSuccesPercentHard = 90.0f;
    Game::Managers::DocumentManager::GlobalParameters().AIDriftSuccessPercentHard = 80.0f;
    CarAI hard(1, std::nullopt, 2);
    EXPECT_FLOAT_EQ(hard.Parameters().TokenSuccesPercent, 90.0f);
    EXPECT_FLOAT_EQ(hard.Parameters().DriftSuccessPercent, 80.0f);
    // Counted while the AI is attached, so End must lower it by exactly one. The drift event has
    // no other listener here and drops to zero.
    const std::size_t attached = race->OnHoverNitroToken.Count();
    Listen(hard);
    hard.End();
    EXPECT_EQ(race->OnHoverNitroToken.Count(), attached - 1);
    EXPECT_EQ(race->OnHoverDriftZone.Count(), 0U);
    TokenStart(1, 0);
    EXPECT_TRUE(touches.empty());
}

}  // namespace
