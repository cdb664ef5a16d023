// Nitro tokens and drift lane locks: taking and reviving tokens on game time, and the approach guides that
// lock on with the car's speed, slide in, brighten and show a token that was passed untaken.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/race/ApproachGuide.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/game/race/PatternTestSupport.h"

namespace {

using Engine::Color32;
using Engine::Vector3;
using Game::Race::ApproachGuide;
using Game::Race::DriftLaneLockBehaviour;
using Game::Race::NitroTokenBehaviour;

class ApproachGuides : public Game::Testing::PatternTest {
  protected:
    // The token of a lane "o" (at 1 m), after its first frame.
    NitroTokenBehaviour* Token() {
        NitroTokenBehaviour* token = Lane("o", Straight(200.0f))->NitroTokens().at(0);
        Frame();
        return token;
    }
    static bool Grey(const std::vector<Color32>& colors, int value, int alpha) {
        for (const Color32& c : colors) {
            if (c.r != value || c.g != value || c.b != value || c.a != alpha) return false;
        }
        return !colors.empty();
    }
    static bool ArrowsShown(const NitroTokenBehaviour& token) {
        const bool left = token.ArrowLeft()->activeSelf();
        EXPECT_EQ(left, token.ArrowRight()->activeSelf());
        return left;
    }
    // Thresholds below: half a 1 m cursor, plus half a 2 m token.
    static constexpr float kHalfCursor = 0.5f;
    static constexpr float kThreshold = 1.5f;
    // At 100 km/h the guides lock on 20 m ahead; t runs from 1 there to 0 at the threshold.
    static float DistanceAt(float t) { return kThreshold + t * (20.0f - kThreshold); }
};

struct LockOnCase {
    float speedKmh;
    float distance;
};

class LockOnDistance : public ApproachGuides, public ::testing::WithParamInterface<LockOnCase> {};

TEST_P(LockOnDistance, GrowsWithTheCarsSpeedBetweenItsBounds) {
    EXPECT_FLOAT_EQ(ApproachGuide::LockOnDistance(GetParam().speedKmh), GetParam().distance);
    // A token locks on exactly there, and not a centimetre before.
    NitroTokenBehaviour* token = Token();
    token->NotifyCarDistance(GetParam().distance + 0.01f, GetParam().speedKmh, kHalfCursor);
    EXPECT_LT(token->CarDistanceArrowsFar(), 0.0f);
    token->NotifyCarDistance(GetParam().distance, GetParam().speedKmh, kHalfCursor);
    EXPECT_FLOAT_EQ(token->CarDistanceArrowsFar(), GetParam().distance);
    // Fixed for this approach, whatever the speed does.
    token->NotifyCarDistance(GetParam().distance - 1.0f, 300.0f, kHalfCursor);
    EXPECT_FLOAT_EQ(token->CarDistanceArrowsFar(), GetParam().distance);
}

INSTANTIATE_TEST_SUITE_P(Speeds, LockOnDistance,
                         ::testing::Values(LockOnCase{100.0f, 20.0f}, LockOnCase{200.0f, 30.0f},
                                           LockOnCase{30.0f, 10.0f}, LockOnCase{50.0f, 10.0f},
                                           LockOnCase{125.0f, 25.0f}));

TEST_F(ApproachGuides, ATokenStartsUntakenWithHiddenArrowsAndAGreyChip) {
    NitroTokenBehaviour* token = Token();
    EXPECT_TRUE(token->Pressed());
    EXPECT_FALSE(ArrowsShown(*token));
    EXPECT_TRUE(Grey(token->TokenColors(), 127, 255));
    token->NotifyCarDistance(25.0f, 100.0f, kHalfCursor);  // not locked on: the arrows stay hidden
    EXPECT_FALSE(ArrowsShown(*token));
}

TEST_F(ApproachGuides, TokenArrowsSlideInFadeInAndBrightenOnTheApproach) {
    NitroTokenBehaviour* token = Token();
    const Vector3 restLeft = token->ArrowLeft()->transform()->localPosition();
    const Vector3 restRight = token->ArrowRight()->transform()->localPosition();

    token->NotifyCarDistance(DistanceAt(1.0f), 100.0f,
                             kHalfCursor);  // t = 1: out by the far offset, twice the size
    EXPECT_TRUE(ArrowsShown(*token));
    EXPECT_VEC3_NEAR(token->ArrowLeft()->transform()->localPosition(), restLeft - Vector3(1.2f, 0.0f, 0.0f),
                     1e-5f);
    EXPECT_VEC3_NEAR(token->ArrowRight()->transform()->localPosition(), restRight + Vector3(1.2f, 0.0f, 0.0f),
                     1e-5f);
    EXPECT_VEC3_NEAR(token->ArrowLeft()->transform()->localScale(), Vector3(2.0f, 2.0f, 2.0f), 1e-5f);
    EXPECT_TRUE(Grey(token->GuideLeftColors(), 102, 0));  // transparent
    EXPECT_TRUE(Grey(token->TokenColors(), 127, 255));

    token->NotifyCarDistance(DistanceAt(0.85f), 100.0f, kHalfCursor);  // opaque from t = 0.9 on
    EXPECT_TRUE(Grey(token->GuideLeftColors(), 102, 255));
    token->NotifyCarDistance(DistanceAt(0.04f), 100.0f, kHalfCursor);  // full brightness from t = 0.05 on
    EXPECT_TRUE(Grey(token->GuideLeftColors(), 255, 255));
    EXPECT_TRUE(Grey(token->TokenColors(), 255, 255));

    token->NotifyCarDistance(0.0f, 100.0f, kHalfCursor);  // the cursor is over it: the arrows at rest
    EXPECT_TRUE(ArrowsShown(*token));
    EXPECT_VEC3_NEAR(token->ArrowLeft()->transform()->localPosition(), restLeft, 1e-6f);
    EXPECT_VEC3_NEAR(token->ArrowLeft()->transform()->localScale(), Vector3::one(), 1e-6f);
}

TEST_F(ApproachGuides, ATokenPassedUntakenLooksSkippedForSixMetres) {
    NitroTokenBehaviour* token = Token();
    token->NotifyCarDistance(10.0f, 100.0f, kHalfCursor);
    token->NotifyCarDistance(-3.0f, 100.0f, kHalfCursor);
    EXPECT_FALSE(ArrowsShown(*token));
    EXPECT_EQ(token->Renderer()->sharedMaterial(), skipped);
    // A new normal material is kept for later but does not hide the skipped look.
    token->SetMaterial(tokensUber);
    EXPECT_EQ(token->Renderer()->sharedMaterial(), skipped);
    token->NotifyCarDistance(-6.5f, 100.0f, kHalfCursor);
    EXPECT_EQ(token->Renderer()->sharedMaterial(), tokensUber);
    EXPECT_LT(token->CarDistanceArrowsFar(), 0.0f);  // the approach is forgotten
}

TEST_F(ApproachGuides, TakenInactiveAndProximityLessTokensIgnoreTheCar) {
    NitroTokenBehaviour* taken = Token();
    taken->Hit(Vector3(), nullptr, true);
    EXPECT_TRUE(Grey(taken->TokenColors(), 127, 127));
    taken->NotifyCarDistance(10.0f, 100.0f, kHalfCursor);
    EXPECT_LT(taken->CarDistanceArrowsFar(), 0.0f);
    EXPECT_FALSE(ArrowsShown(*taken));

    NitroTokenBehaviour* inactive = Token();
    inactive->gameObject()->SetActive(false);
    inactive->NotifyCarDistance(10.0f, 100.0f, kHalfCursor);
    EXPECT_LT(inactive->CarDistanceArrowsFar(), 0.0f);

    NitroTokenBehaviour* plain = Token();
    plain->SetUseProximity(false);
    plain->NotifyCarDistance(10.0f, 100.0f, kHalfCursor);
    EXPECT_LT(plain->CarDistanceArrowsFar(), 0.0f);
}

TEST_F(ApproachGuides, OutsideConsumeModeATakenTokenReturnsThreeSecondsOfGameTimeLater) {
    NitroTokenBehaviour* token = Token();
    token->NotifyCarDistance(10.0f, 100.0f, kHalfCursor);
    token->Hit(Vector3(), nullptr, false);
    EXPECT_FALSE(token->Pressed());
    Frames(75, 0.02f);                 // 1.5 s
    Engine::Time::SetTimeScale(0.0f);  // paused: the wait does not advance
    Frames(300, 0.02f);
    EXPECT_FALSE(token->Pressed());
    Engine::Time::SetTimeScale(1.0f);
    Frames(70, 0.02f);  // 1.4 s more: 2.9 s of game time
    EXPECT_FALSE(token->Pressed());
    Frames(10, 0.02f);
    EXPECT_TRUE(token->Pressed());
    EXPECT_TRUE(Grey(token->TokenColors(), 127, 255));
    EXPECT_LT(token->CarDistanceArrowsFar(), 0.0f);
    EXPECT_EQ(token->Renderer()->sharedMaterial(), tokens);

    NitroTokenBehaviour* consumed = Token();
    consumed->Hit(Vector3(), nullptr, true);
    Frames(500, 0.02f);
    EXPECT_FALSE(consumed->Pressed());
    consumed->Revive();
    EXPECT_TRUE(consumed->Pressed());
}

TEST_F(ApproachGuides, ALaneLockSlidesInTowardsTheLaneAndForgetsItsApproachBehindTheCar) {
    const std::vector<DriftLaneLockBehaviour*> locks = Lane("--", Straight(200.0f))->DriftLaneLocks();
    ASSERT_EQ(locks.size(), 2u);
    DriftLaneLockBehaviour* left = locks[0];
    const Vector3 rest = left->RestPosition();
    EXPECT_FALSE(left->Renderer()->enabled());

    left->NotifyCarDistance(25.0f, 100.0f, kHalfCursor);
    EXPECT_FALSE(left->Renderer()->enabled());
    left->NotifyCarDistance(DistanceAt(1.0f), 100.0f, kHalfCursor);
    EXPECT_TRUE(left->Renderer()->enabled());
    // Out to its side (left: -X on this road) and backwards by the far offset, at twice its size.
    EXPECT_VEC3_NEAR(left->transform()->localPosition(), rest + Vector3(-1.5f, 0.0f, -1.5f), 1e-5f);
    EXPECT_VEC3_NEAR(left->transform()->localScale(), Vector3(2.0f, 2.0f, 2.0f), 1e-5f);
    EXPECT_TRUE(Grey(left->Colors(), 102, 0));
    EXPECT_TRUE(Grey(left->LockMesh()->colors32(), 102, 0));
    locks[1]->NotifyCarDistance(DistanceAt(1.0f), 100.0f, kHalfCursor);
    EXPECT_VEC3_NEAR(locks[1]->transform()->localPosition(),
                     locks[1]->RestPosition() + Vector3(1.5f, 0.0f, -1.5f), 1e-5f);

    left->NotifyCarDistance(0.5f, 100.0f, kHalfCursor);  // over it: settled on the lane
    EXPECT_TRUE(left->Renderer()->enabled());
    EXPECT_VEC3_NEAR(left->transform()->localPosition(), rest, 1e-6f);
    left->NotifyCarDistance(-5.0f, 100.0f, kHalfCursor);
    EXPECT_FALSE(left->Renderer()->enabled());
    EXPECT_FLOAT_EQ(left->CarDistanceArrowsFar(), 20.0f);
    left->NotifyCarDistance(-20.0f, 100.0f, kHalfCursor);
    EXPECT_LT(left->CarDistanceArrowsFar(), 0.0f);
}

}  // namespace
