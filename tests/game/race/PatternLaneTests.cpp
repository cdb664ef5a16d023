// The pattern lane on a straight circuit: its mesh, tokens, lane locks and collider as built, the judgement's
// scoring and colouring of sections, refills, blinking, material switches and the retry's restore.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/game/race/PatternTestSupport.h"

namespace {

using Engine::Color32;
using Engine::Vector3;
using Game::Race::DriftEventsResult;
using Game::Race::DriftLaneLockBehaviour;
using Game::Race::NitroTokenBehaviour;
using Game::Race::PatternBehaviour;

class PatternLane : public Game::Testing::PatternTest {
  protected:
    // The section's two vertex colours, which must agree.
    static Color32 SectionColor(const PatternBehaviour& lane, std::size_t section) {
        const Color32 a = lane.VertexColors().at(2 * section);
        const Color32 b = lane.VertexColors().at(2 * section + 1);
        EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << section;
        return a;
    }
    // What the mesh shows, which must be what the lane keeps.
    static void ExpectMeshShowsColors(const PatternBehaviour& lane) {
        const auto& shown = lane.LaneMesh()->colors32();
        ASSERT_EQ(shown.size(), lane.VertexColors().size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            ASSERT_TRUE(shown[i].r == lane.VertexColors()[i].r && shown[i].a == lane.VertexColors()[i].a)
                << i;
    }
    // The judgement's ray at the user's cursor height over the track position (the cursor rides 0.168 m above
    // a car root SafeYFromGround over the road), `side` metres off the lane's centre.
    static std::optional<Engine::RaycastHit> RayAt(float trackPos, float side = 0.0f) {
        const Vector3 cursor(-kUserOffset + side, 0.3f + 0.168f, trackPos);
        return Engine::Physics::Raycast(cursor + Vector3(0.0f, 3.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 10.0f,
                                        kMask);
    }
};

TEST_F(PatternLane, TwoDashesBuildEightSectionsOfTwoVerticesAndSevenQuadsOverTheUsersHalf) {
    PatternBehaviour* lane = Lane("--", Straight(200.0f));
    const auto& mesh = *lane->LaneMesh();
    ASSERT_EQ(mesh.vertexCount(), 16u);
    EXPECT_EQ(mesh.triangleCount(), 14u);
    EXPECT_EQ(lane->SegmentDriftLaneInfo().size(), 8u);
    for (std::size_t j = 0; j < 8; ++j) {
        const float z = 0.5f * static_cast<float>(j);
        // The side axis points to the driver's left: the user's lane at -3 m lies on the right, +X.
        EXPECT_VEC3_NEAR(mesh.vertices()[2 * j], Vector3(2.2f, kHeight, z), 1e-4f);
        EXPECT_VEC3_NEAR(mesh.vertices()[2 * j + 1], Vector3(3.8f, kHeight, z), 1e-4f);
        EXPECT_FLOAT_EQ(mesh.uv()[2 * j].x, 0.0f);
        EXPECT_FLOAT_EQ(mesh.uv()[2 * j + 1].x, 1.0f);
        EXPECT_FLOAT_EQ(mesh.uv()[2 * j].y, z * 0.15f);
        const Color32 c = SectionColor(*lane, j);
        EXPECT_TRUE(c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255);
    }
    // Each quad joins a section to the one before, wound clockwise seen from above.
    EXPECT_EQ(mesh.GetIndices(0), (std::vector<int>{2,  1, 0,  2,  3,  1,  4,  3,  2,  4,  5,  3,  6,  5,
                                                    4,  6, 7,  5,  8,  7,  6,  8,  9,  7,  10, 9,  8,  10,
                                                    11, 9, 12, 11, 10, 12, 13, 11, 14, 13, 12, 14, 15, 13}));
    mesh.ForEachTriangle([&](int a, int b, int c) {
        const Vector3& va = mesh.vertices()[a];
        EXPECT_GT(Vector3::Cross(mesh.vertices()[b] - va, mesh.vertices()[c] - va).y, 0.0f);
    });
    EXPECT_FLOAT_EQ(lane->TotalDriftLaneLength(), 3.5f);
    EXPECT_EQ(lane->TotalDriftZones(), 0);

    Engine::GameObject* object = lane->gameObject();
    EXPECT_TRUE(object->isStatic());
    EXPECT_EQ(object->layer(), kLayer);
    auto* renderer = object->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial(), drift);
    EXPECT_FALSE(renderer->receiveShadows());
    EXPECT_EQ(renderer->shadowCastingMode(), Engine::ShadowCastingMode::Off);
    EXPECT_EQ(object->GetComponent<Engine::MeshFilter>()->sharedMesh(), lane->LaneMesh());
    EXPECT_EQ(object->GetComponent<Engine::MeshCollider>()->sharedMesh(), lane->LaneMesh());
}

TEST_F(PatternLane, OnAHillyBankedRoadEachVertexIsTheCircuitsPointAtItsSideOffset) {
    Engine::GameObject* root = Engine::GameObject::Create("Hills");
    auto* circuit = root->AddComponent<Game::Race::CircuitBehaviour>();
    auto* shape = Engine::GameObject::Create("Shape", root->transform())->AddComponent<Engine::SplineShape>();
    auto spline = Engine::Spline::Build({{0.0f, 0.0f, 0.0f, 0.0f},
                                         {0.0f, 6.0f, 40.0f, 18.0f},
                                         {12.0f, 1.0f, 80.0f, -12.0f},
                                         {30.0f, 3.0f, 120.0f, 5.0f}},
                                        false);
    ASSERT_TRUE(spline.has_value());
    shape->AddSpline(std::move(*spline));
    circuit->SetShape(shape);
    PatternBehaviour* lane = Lane(std::string(40, '-'), circuit);
    const auto& vertices = lane->LaneMesh()->vertices();
    ASSERT_EQ(vertices.size(), 2 * lane->SegmentDriftLaneInfo().size());
    for (std::size_t j = 0; j < lane->SegmentDriftLaneInfo().size(); ++j) {
        const float t = lane->SegmentDriftLaneInfo()[j].segmentTrackPosition / circuit->Length();
        EXPECT_VEC3_NEAR(vertices[2 * j],
                         circuit->EvaluateSplineNormalized(t, kUserOffset + kLaneWidth / 2, kHeight), 1e-3f);
        EXPECT_VEC3_NEAR(vertices[2 * j + 1],
                         circuit->EvaluateSplineNormalized(t, kUserOffset - kLaneWidth / 2, kHeight), 1e-3f);
    }
}

TEST_F(PatternLane, TokensAreLaidUnderTheLaneInTheMiddlesOfTheirBlocks) {
    PatternBehaviour* lane = Lane("o--o", Straight(200.0f));
    const std::vector<NitroTokenBehaviour*> laid = lane->NitroTokens();
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(lane->TotalNitroTokens(), 2);
    const float expected[] = {1.0f, 7.0f};
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(laid[i], nullptr);
        EXPECT_EQ(laid[i]->Index(), static_cast<int>(i));
        EXPECT_FLOAT_EQ(laid[i]->TrackPos(), expected[i]);
        Engine::Transform* root = laid[i]->transform()->parent();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->parent(), lane->transform());
        EXPECT_EQ(root->gameObject()->layer(), kLayer);
        EXPECT_VEC3_NEAR(root->position(), Vector3(3.0f, kHeight, expected[i]), 1e-4f);
        EXPECT_VEC3_NEAR(root->localScale(), Vector3(kLaneWidth, kLaneWidth, kLaneWidth), 1e-6f);
        EXPECT_SAME_ROTATION(root->rotation(), Engine::Quaternion::identity(), 1e-6f);
        EXPECT_TRUE(lane->WasNitroTokenPressed(static_cast<int>(i)));
    }
    laid[1]->Hit(laid[1]->transform()->position(), nullptr, true);
    EXPECT_FALSE(lane->WasNitroTokenPressed(1));
    EXPECT_FALSE(lane->WasNitroTokenPressed(-1));
    EXPECT_FALSE(lane->WasNitroTokenPressed(2));
}

TEST_F(PatternLane, TheJudgementsRaysHitTheLaneAndTheTokensFromTheCursorsHeight) {
    PatternBehaviour* lane = Lane("--o", Straight(200.0f));
    NitroTokenBehaviour* token = lane->NitroTokens().at(0);
    Frame();  // the token's first frame

    const auto onLane = RayAt(2.0f);
    ASSERT_TRUE(onLane.has_value());
    EXPECT_EQ(onLane->gameObject(), lane->gameObject());
    EXPECT_NEAR(onLane->point.y, kHeight, 1e-4f);
    EXPECT_TRUE(RayAt(2.0f, 0.7f).has_value());                 // within the lane's half width
    EXPECT_FALSE(RayAt(2.0f, 0.9f).has_value());                // beyond it
    EXPECT_FALSE(RayAt(3.8f).has_value());                      // past the lane's last section
    EXPECT_FALSE(RayAt(2.0f, 2.0f * kUserOffset).has_value());  // the opponent's side

    const auto onToken = RayAt(5.0f);
    ASSERT_TRUE(onToken.has_value());
    EXPECT_EQ(onToken->gameObject(), token->gameObject());
    token->Hit(onToken->point, nullptr, true);
    EXPECT_FALSE(RayAt(5.0f).has_value());  // a taken token is not hit
}

TEST_F(PatternLane, PassedSectionsAreTakenWhilePressingAndMissedOtherwise) {
    PatternBehaviour* lane = Lane("-- --", Straight(200.0f));
    DriftEventsResult result;
    lane->CheckDriftEvents(1.2f, true, true, result);
    EXPECT_TRUE(result.PressedOK);
    EXPECT_EQ(result.DriftZoneIndex, 0);
    EXPECT_FLOAT_EQ(result.DriftZoneT, 0.25f);  // the last section passed, at 1 m of 4
    EXPECT_FLOAT_EQ(lane->DriftLaneLengthSuccess(), 1.5f);
    EXPECT_FLOAT_EQ(result.CurrentDriftPercent, 37.5f);
    for (std::size_t s = 0; s < 8; ++s) {
        const Color32 c = SectionColor(*lane, s);
        EXPECT_EQ(c.a, s < 3 ? PatternBehaviour::kTakenAlpha : 255) << s;
        EXPECT_EQ(c.r, 255) << s;
    }
    ExpectMeshShowsColors(*lane);

    lane->CheckDriftEvents(2.7f, true, false, result);
    EXPECT_FALSE(result.PressedOK);
    EXPECT_FLOAT_EQ(lane->DriftLaneLengthSuccess(), 1.5f);
    for (std::size_t s = 3; s < 6; ++s) {
        EXPECT_EQ(SectionColor(*lane, s).r, 0) << s;
        EXPECT_EQ(SectionColor(*lane, s).a, 255) << s;
    }
    ExpectMeshShowsColors(*lane);
    EXPECT_FLOAT_EQ(lane->DriftLaneLengthSuccessPercent(), 1.5f / 7.0f * 100.0f);

    // The second lane's index.
    lane->CheckDriftEvents(6.7f, true, true, result);
    EXPECT_EQ(result.DriftZoneIndex, 1);
}

TEST_F(PatternLane, TheStepLeavingTheLaneStillScoresUpToTheThresholdBeyondTheCar) {
    PatternBehaviour* lane = Lane("----", Straight(200.0f));
    DriftEventsResult result;
    lane->CheckDriftEvents(1.1f, true, true, result);
    EXPECT_FLOAT_EQ(lane->DriftLaneLengthSuccess(), 1.5f);  // 0, 0.5, 1
    lane->CheckDriftEvents(2.1f, false, true, result);      // the cursor left: up to 3.1 counts
    EXPECT_TRUE(result.PressedOK);
    EXPECT_FLOAT_EQ(lane->DriftLaneLengthSuccess(), 3.5f);  // and 1.5 .. 3
    lane->CheckDriftEvents(2.6f, false, true, result);      // off the lane for good
    EXPECT_FALSE(result.PressedOK);
}

// The leaving step's threshold once made the next check look like the car going back, which scored the
// sections already passed a second time.
TEST_F(PatternLane, NoSectionIsScoredOrRecolouredTwiceAfterTheCursorLeavesALane) {
    // Lane 0 from 0 to 4 m, lane 1 from 4.5 m: the leaving step's threshold reaches into lane 1.
    PatternBehaviour* lane = Lane("--0.5--", Straight(200.0f));
    DriftEventsResult result;
    lane->CheckDriftEvents(3.6f, true, true, result);   // lane 0 taken: 8 sections
    lane->CheckDriftEvents(4.1f, false, true, result);  // leaving: lane 1's 4.5 and 5 taken too
    EXPECT_FLOAT_EQ(lane->DriftLaneLengthSuccess(), 5.0f);
    lane->CheckDriftEvents(4.6f, true, true, result);  // back over the lane: nothing new passed
    EXPECT_FLOAT_EQ(lane->DriftLaneLengthSuccess(), 5.0f);
    lane->CheckDriftEvents(5.6f, true, true, result);  // 5.5
    EXPECT_FLOAT_EQ(lane->DriftLaneLengthSuccess(), 5.5f);

    // Released in the gap after a missed lane, pressed again over the next one: the press scores only what
    // the car passes from then on, and the missed lane stays missed.
    PatternBehaviour* other = Lane("--0.5--", Straight(200.0f));
    DriftEventsResult second;
    other->CheckDriftEvents(3.6f, true, false, second);  // lane 0 missed
    other->CheckDriftEvents(4.1f, false, false, second);
    other->CheckDriftEvents(4.6f, true, true, second);
    EXPECT_FLOAT_EQ(other->DriftLaneLengthSuccess(), 0.0f);
    other->CheckDriftEvents(6.2f, true, true, second);  // 5.5 and 6 taken
    EXPECT_FLOAT_EQ(other->DriftLaneLengthSuccess(), 1.0f);
    for (std::size_t s = 0; s < 8; ++s) {
        EXPECT_EQ(SectionColor(*other, s).r, 0) << s;
        EXPECT_EQ(SectionColor(*other, s).a, 255) << s;
    }
}

TEST_F(PatternLane, ALaneWithoutDriftLanesScoresZeroPercentNotADivisionByZero) {
    PatternBehaviour* lane = Lane("oo", Straight(200.0f));
    EXPECT_FLOAT_EQ(lane->TotalDriftLaneLength(), 0.0f);
    EXPECT_EQ(lane->DriftLaneLengthSuccessPercent(), 0.0f);
    DriftEventsResult result;
    result.PressedOK = true;
    lane->CheckDriftEvents(3.0f, true, true, result);
    EXPECT_FALSE(result.PressedOK);  // no sections: only cleared
    EXPECT_EQ(result.DriftZoneIndex, -1);
}

TEST_F(PatternLane, TheDriftPercentageStaysANumberWhenTheMetresSumPastTheFloatRange) {
    // With a spacing near the largest float, each lane gets one section and the number gaps keep the strip
    // open: two quads make the lane's metres infinite, and three pressed sections the metres taken.
    PatternBehaviour* lane = Lane("-1-1-", Straight(200.0f), true, 3e38f, 2.0f);
    ASSERT_EQ(lane->SegmentDriftLaneInfo().size(), 3u);
    EXPECT_TRUE(std::isinf(lane->TotalDriftLaneLength()));
    DriftEventsResult result;
    lane->CheckDriftEvents(10.0f, true, true, result);
    EXPECT_TRUE(std::isinf(lane->DriftLaneLengthSuccess()));
    EXPECT_EQ(lane->DriftLaneLengthSuccessPercent(), 0.0f);
}

TEST_F(PatternLane, RestoreBringsEverySectionAndTokenBackForARetry) {
    PatternBehaviour* lane = Lane("--o--", Straight(200.0f));
    Frame();
    DriftEventsResult result;
    lane->CheckDriftEvents(2.2f, true, true, result);
    lane->CheckDriftEvents(3.7f, true, false, result);
    lane->NitroTokens().at(0)->Hit(Vector3(), nullptr, true);
    lane->SwitchMaterialDriftLane(lane->gameObject(), driftUber, lockGuideUber);
    lane->SwitchMaterialNitroTokens(tokensUber, guideUber);

    lane->Restore();
    for (std::size_t s = 0; s < lane->SegmentDriftLaneInfo().size(); ++s) {
        const Color32 c = SectionColor(*lane, s);
        EXPECT_TRUE(c.r == 255 && c.a == 255) << s;
    }
    ExpectMeshShowsColors(*lane);
    EXPECT_TRUE(lane->WasNitroTokenPressed(0));
    EXPECT_EQ(lane->DriftLaneLengthSuccessPercent(), 0.0f);
    EXPECT_EQ(lane->gameObject()->GetComponent<Engine::MeshRenderer>()->sharedMaterial(), drift);
    EXPECT_EQ(lane->NitroTokens()[0]->Renderer()->sharedMaterial(), tokens);

    // The car is back at the start: the next checks score the lane from its first section again.
    lane->CheckDriftEvents(0.0f, true, true, result);
    lane->CheckDriftEvents(1.2f, true, true, result);
    EXPECT_FLOAT_EQ(lane->DriftLaneLengthSuccess(), 1.5f);
}

TEST_F(PatternLane, SwitchingMaterialsReachesTheLaneItsLocksAndItsTokens) {
    PatternBehaviour* lane = Lane("--o --", Straight(200.0f));
    const std::vector<DriftLaneLockBehaviour*> locks = lane->DriftLaneLocks();
    ASSERT_EQ(locks.size(), 4u);
    lane->SwitchMaterialDriftLane(lane->gameObject(), driftUber, lockGuideUber);
    EXPECT_EQ(lane->gameObject()->GetComponent<Engine::MeshRenderer>()->sharedMaterial(), driftUber);
    for (DriftLaneLockBehaviour* lock : locks)
        EXPECT_EQ(lock->Renderer()->sharedMaterial(), lockGuideUber);

    lane->SwitchMaterialNitroTokens(tokensUber, guideUber);
    NitroTokenBehaviour* token = lane->NitroTokens().at(0);
    EXPECT_EQ(token->Renderer()->sharedMaterial(), tokensUber);
    EXPECT_EQ(token->MaterialNormal(), tokensUber);
    for (Engine::GameObject* arrow : {token->ArrowLeft(), token->ArrowRight()})
        EXPECT_EQ(arrow->GetComponent<Engine::MeshRenderer>()->sharedMaterial(), guideUber);
}

TEST_F(PatternLane, OutsideConsumeModeSectionsBehindTheCarAreRefilled) {
    PatternBehaviour* lane = Lane(std::string(15, '-'), Straight(200.0f));  // 30 m
    DriftEventsResult result;
    lane->CheckDriftEvents(25.0f, true, true, result);
    Frames(120);  // consume mode: taken stays taken
    EXPECT_EQ(SectionColor(*lane, 0).a, PatternBehaviour::kTakenAlpha);

    lane->SetConsumeMode(false);
    Frames(100);  // past the 1.5 s refill wait
    for (std::size_t s = 0; s < 50; ++s) {
        const float position = lane->SegmentDriftLaneInfo()[s].segmentTrackPosition;
        const Color32 c = SectionColor(*lane, s);
        // Only what lies more than the refill distance behind the car comes back, at 0.7 of full alpha.
        EXPECT_EQ(c.a, position < 5.0f ? PatternBehaviour::kRefilledAlpha : PatternBehaviour::kTakenAlpha)
            << s;
    }
    ExpectMeshShowsColors(*lane);

    // The car went back: what lies ahead of it is refilled at the next refill.
    lane->CheckDriftEvents(3.0f, true, false, result);
    Frames(100);
    EXPECT_EQ(SectionColor(*lane, 40).a, PatternBehaviour::kRefilledAlpha);  // at 20 m
    EXPECT_EQ(SectionColor(*lane, 40).r, 255);
}

TEST_F(PatternLane, BlinkingFollowsGameTimeAndEachPartStopsWhereItIs) {
    PatternBehaviour* lane = Lane("--o", Straight(200.0f));
    for (const auto& m : {drift, driftUber, tokens, tokensUber})
        EXPECT_FLOAT_EQ(m->GetFloat("_Opacity"), PatternBehaviour::DefaultAlpha);
    Frame();
    const float start = Engine::Time::time();
    lane->StartBlinking(6.0f, true, false);
    Frames(7);
    const float expected = 0.5f + 0.5f * std::sin(6.0f * (Engine::Time::time() - start) * Engine::Mathf::PI);
    EXPECT_NEAR(drift->GetFloat("_Opacity"), expected, 1e-4f);
    EXPECT_NEAR(driftUber->GetFloat("_Opacity"), expected, 1e-4f);
    EXPECT_FLOAT_EQ(tokens->GetFloat("_Opacity"), PatternBehaviour::DefaultAlpha);

    lane->StartBlinking(6.0f, false, true);  // the lane stops at its current opacity
    const float frozen = drift->GetFloat("_Opacity");
    Frames(5);
    EXPECT_FLOAT_EQ(drift->GetFloat("_Opacity"), frozen);
    EXPECT_NE(tokens->GetFloat("_Opacity"), PatternBehaviour::DefaultAlpha);

    lane->StopBlinking(true, true);
    Frames(3);
    for (const auto& m : {drift, driftUber, tokens, tokensUber})
        EXPECT_FLOAT_EQ(m->GetFloat("_Opacity"), PatternBehaviour::DefaultAlpha);
}

TEST_F(PatternLane, ARefusedSpacingLeavesTheLaneEmptyWithAnError) {
    Engine::LogCapture log;
    PatternBehaviour* lane = Lane("--o--", Straight(200.0f), true, 0.0f);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "vertex spacing"), 1u);
    EXPECT_EQ(lane->LaneMesh()->vertexCount(), 0u);
    EXPECT_EQ(lane->TotalNitroTokens(), 0);
    DriftEventsResult result;
    lane->CheckDriftEvents(2.0f, true, true, result);
    EXPECT_FALSE(result.PressedOK);
}

TEST_F(PatternLane, TheUsersDriftLanesLongerThanATokenGetALeftAndARightLock) {
    PatternBehaviour* lane = Lane("-- -", Straight(200.0f));
    const std::vector<DriftLaneLockBehaviour*> locks = lane->DriftLaneLocks();
    ASSERT_EQ(locks.size(), 2u);  // the one-block lane is no longer than a token
    EXPECT_TRUE(locks[0]->IsLeft());
    EXPECT_FALSE(locks[1]->IsLeft());
    for (DriftLaneLockBehaviour* lock : locks) {
        EXPECT_FLOAT_EQ(lock->TrackPos(), 0.5f);
        EXPECT_EQ(lock->transform()->parent(), lane->transform());
        // Made when the lane had five sections: a front row and five rows, five quads.
        EXPECT_EQ(lock->LockMesh()->vertexCount(), 12u);
        EXPECT_EQ(lock->LockMesh()->triangleCount(), 10u);
        EXPECT_VEC3_NEAR(lock->transform()->position(), Vector3(3.0f, kHeight, 1.0f), 1e-4f);
    }
    // The left lock runs from its thickness beyond the lane's edge (2.2 m) to the centre line (3 m), from its
    // thickness in front of the first section to the latest; v runs 0 to 1 along it.
    const auto& left = *locks[0]->LockMesh();
    const Engine::Transform* t = locks[0]->transform();
    EXPECT_VEC3_NEAR(t->TransformPoint(left.vertices()[0]), Vector3(1.95f, kHeight, -0.25f), 1e-4f);
    EXPECT_VEC3_NEAR(t->TransformPoint(left.vertices()[1]), Vector3(3.0f, kHeight, -0.25f), 1e-4f);
    EXPECT_VEC3_NEAR(t->TransformPoint(left.vertices()[11]), Vector3(3.0f, kHeight, 2.0f), 1e-4f);
    EXPECT_FLOAT_EQ(left.uv()[0].x, 0.0f);
    EXPECT_FLOAT_EQ(left.uv()[1].x, 0.5f);
    EXPECT_FLOAT_EQ(left.uv()[0].y, 0.0f);
    EXPECT_FLOAT_EQ(left.uv()[11].y, 1.0f);
    const auto& right = *locks[1]->LockMesh();
    EXPECT_VEC3_NEAR(locks[1]->transform()->TransformPoint(right.vertices()[1]),
                     Vector3(4.05f, kHeight, -0.25f), 1e-4f);
    EXPECT_FLOAT_EQ(right.uv()[1].x, 1.0f);

    EXPECT_TRUE(Lane("-- -", Straight(200.0f), false)->DriftLaneLocks().empty());  // the opponent's lane
}

TEST_F(PatternLane, LockArrowsAreToldTheirDistanceAheadOfTheCar) {
    PatternBehaviour* lane = Lane("--o", Straight(200.0f));
    Frame();
    NitroTokenBehaviour* token = lane->NitroTokens().at(0);  // at 5 m
    // At 100 km/h the guides lock on 20 m ahead.
    lane->UpdateLockArrows(-16.0f, 1.0f, 100.0f);
    EXPECT_LT(token->CarDistanceArrowsFar(), 0.0f);
    lane->UpdateLockArrows(-15.0f, 1.0f, 100.0f);
    EXPECT_FLOAT_EQ(token->CarDistanceArrowsFar(), 20.0f);
    for (DriftLaneLockBehaviour* lock : lane->DriftLaneLocks())
        EXPECT_FLOAT_EQ(lock->CarDistanceArrowsFar(), 20.0f);  // 15.5 m ahead
}

// Only the guides near the car and those still showing something are told each step; every guide must end
// each step exactly as telling all of them in laying order leaves it.
TEST_F(PatternLane, TellingOnlyTheGuidesNearTheCarLeavesEveryGuideAsTellingThemAll) {
    const std::string text = "--o-o--oo -o- o---oo--o  ---o-o";
    PatternBehaviour* windowed = Lane(text, Straight(200.0f));
    PatternBehaviour* reference = Lane(text, Straight(200.0f));
    Frame();
    const std::vector<NitroTokenBehaviour*> tokensW = windowed->NitroTokens();
    const std::vector<NitroTokenBehaviour*> tokensR = reference->NitroTokens();
    const std::vector<DriftLaneLockBehaviour*> locksW = windowed->DriftLaneLocks();
    const std::vector<DriftLaneLockBehaviour*> locksR = reference->DriftLaneLocks();
    ASSERT_EQ(tokensW.size(), tokensR.size());
    ASSERT_EQ(locksW.size(), locksR.size());
    ASSERT_GE(tokensW.size(), 10u);
    ASSERT_GE(locksW.size(), 4u);

    auto same = [](const std::vector<Color32>& a, const std::vector<Color32>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a) return false;
        }
        return true;
    };
    auto expectSame = [&](int step) {
        for (std::size_t i = 0; i < tokensW.size(); ++i) {
            const NitroTokenBehaviour& w = *tokensW[i];
            const NitroTokenBehaviour& r = *tokensR[i];
            ASSERT_EQ(w.CarDistanceArrowsFar(), r.CarDistanceArrowsFar())
                << "step " << step << " token " << i;
            ASSERT_EQ(w.ArrowLeft()->activeSelf(), r.ArrowLeft()->activeSelf()) << step << " " << i;
            ASSERT_EQ(w.ArrowRight()->activeSelf(), r.ArrowRight()->activeSelf()) << step << " " << i;
            ASSERT_EQ(w.Renderer()->sharedMaterial(), r.Renderer()->sharedMaterial()) << step << " " << i;
            ASSERT_TRUE(same(w.TokenColors(), r.TokenColors())) << step << " " << i;
            ASSERT_TRUE(same(w.GuideLeftColors(), r.GuideLeftColors())) << step << " " << i;
            ASSERT_EQ(w.ArrowLeft()->transform()->localPosition(),
                      r.ArrowLeft()->transform()->localPosition())
                << step << " " << i;
            ASSERT_EQ(w.ArrowRight()->transform()->localScale(), r.ArrowRight()->transform()->localScale())
                << step << " " << i;
        }
        for (std::size_t i = 0; i < locksW.size(); ++i) {
            const DriftLaneLockBehaviour& w = *locksW[i];
            const DriftLaneLockBehaviour& r = *locksR[i];
            ASSERT_EQ(w.CarDistanceArrowsFar(), r.CarDistanceArrowsFar()) << "step " << step << " lock " << i;
            ASSERT_EQ(w.Renderer()->enabled(), r.Renderer()->enabled()) << step << " " << i;
            ASSERT_TRUE(same(w.Colors(), r.Colors())) << step << " " << i;
            ASSERT_EQ(w.transform()->localPosition(), r.transform()->localPosition()) << step << " " << i;
        }
    };

    // The car's positions: steady driving, the loop's wrap back to the start, jumps backwards and forwards,
    // and distances exactly at the edges of the windows (20 m ahead is the lock-on at 100 km/h, 6 m and 20 m
    // behind the skipped look and a lock's memory) for every guide.
    struct Step {
        float trackPos;
        float speed;
    };
    std::vector<Step> steps;
    for (float p = -30.0f; p < 70.0f; p += 0.37f)
        steps.push_back({p, 60.0f + std::fmod(p * 7.0f, 140.0f)});
    for (float p = 0.0f; p < 66.0f; p += 0.5f)
        steps.push_back({p, 100.0f});  // the next lap, from the start again
    steps.push_back({10.0f, 100.0f});
    steps.push_back({64.0f, 200.0f});
    steps.push_back({-40.0f, 30.0f});
    for (const NitroTokenBehaviour* token : tokensW) {
        for (float d : {20.0f, 0.75f, -0.75f, -6.0f, -20.0f})
            steps.push_back({token->TrackPos() - d, 100.0f});
    }
    for (const DriftLaneLockBehaviour* lock : locksW) {
        for (float d : {20.0f, -20.0f, -20.5f})
            steps.push_back({lock->TrackPos() - d, 100.0f});
    }
    for (float p = 70.0f; p > -10.0f; p -= 1.3f)
        steps.push_back({p, 120.0f});  // backwards all the way

    constexpr float kThickness = 1.0f;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        const Step& step = steps[n];
        if (n == 120) {
            // A token taken, and later the retry that restores every one.
            tokensW[3]->Hit(Vector3::zero(), nullptr, true);
            tokensR[3]->Hit(Vector3::zero(), nullptr, true);
        }
        if (n == 260) {
            windowed->Restore();
            reference->Restore();
        }
        windowed->UpdateLockArrows(step.trackPos, kThickness, step.speed);
        for (NitroTokenBehaviour* token : tokensR)
            token->NotifyCarDistance(token->TrackPos() - step.trackPos, step.speed, kThickness * 0.5f);
        for (DriftLaneLockBehaviour* lock : locksR)
            lock->NotifyCarDistance(lock->TrackPos() - step.trackPos, step.speed, kThickness * 0.5f);
        expectSame(static_cast<int>(n));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
