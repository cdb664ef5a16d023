// The circuit's poses, track positions and turn probes, the turn zones and the finish line, on small circuits
// built here.
#include "game/race/CircuitBehaviour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/race/FinishLineBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "game/race/TurnBehaviour.h"
#include "tests/engine/math/MathTestUtil.h"

namespace {

using Engine::BoxCollider;
using Engine::GameObject;
using Engine::Quaternion;
using Engine::SplinePoint;
using Engine::Vector3;
using Game::Race::CircuitBehaviour;
using Game::Race::FinishLineBehaviour;
using Game::Race::TurnBehaviour;

constexpr float kPi = 3.14159265f;

struct Pose {
    Vector3 position;
    Quaternion rotation;
    float direction = 0.0f;
    Vector3 forward() const { return rotation * Vector3::forward(); }
    Vector3 up() const { return rotation * Vector3::up(); }
};

// Points of a road along +Z that runs straight for `straight` metres, then turns through `degrees` on a
// circle of `radius` (to the right for positive degrees, seen from above), then runs straight for `after`.
std::vector<SplinePoint> StraightThenBend(float straight, float radius, float degrees, float after) {
    std::vector<SplinePoint> points;
    for (float z = 0.0f; z < straight; z += 25.0f)
        points.push_back({0.0f, 0.0f, z, 0.0f});
    const float side = degrees < 0.0f ? -1.0f : 1.0f;
    const float total = std::fabs(degrees) * kPi / 180.0f;
    const int steps = static_cast<int>(std::ceil(total * radius / 5.0f));
    for (int i = 0; i <= steps; ++i) {
        const float a = total * static_cast<float>(i) / static_cast<float>(steps);
        points.push_back({side * radius * (1.0f - std::cos(a)), 0.0f, straight + radius * std::sin(a), 0.0f});
    }
    const Vector3 end(points.back().X, 0.0f, points.back().Z);
    const Vector3 heading(side * std::sin(total), 0.0f, std::cos(total));
    for (float d = 25.0f; d <= after; d += 25.0f) {
        const Vector3 p = end + heading * d;
        points.push_back({p.x, 0.0f, p.z, 0.0f});
    }
    return points;
}

// A stadium (two straights of `straight` metres joined by half circles of `radius`), driven clockwise seen
// from above; its first point is where the first straight ends and the first bend begins.
std::vector<SplinePoint> Stadium(float straight, float radius) {
    std::vector<SplinePoint> points;
    auto bend = [&](float cx, float cz, float from) {
        for (int i = 0; i < 12; ++i) {
            const float a = from + kPi * static_cast<float>(i) / 12.0f;
            points.push_back({cx - radius * std::cos(a), 0.0f, cz + radius * std::sin(a), 0.0f});
        }
    };
    bend(radius, straight, 0.0f);  // from (0, straight) round to (2r, straight)
    for (float z = straight; z > 0.0f; z -= 25.0f)
        points.push_back({2.0f * radius, 0.0f, z, 0.0f});
    bend(radius, 0.0f, kPi);  // from (2r, 0) round to (0, 0)
    for (float z = 0.0f; z < straight; z += 25.0f)
        points.push_back({0.0f, 0.0f, z, 0.0f});
    return points;
}

class Circuit : public ::testing::Test {
  protected:
    CircuitBehaviour* Make(std::vector<SplinePoint> points, bool loop = false, bool reverse = false) {
        GameObject* root = GameObject::Create("Circuit");
        auto* circuit = root->AddComponent<CircuitBehaviour>();
        GameObject* shapeObject = GameObject::Create("Shape", root->transform());
        auto* shape = shapeObject->AddComponent<Engine::SplineShape>();
        std::string error;
        auto spline = Engine::Spline::Build(std::move(points), loop, &error);
        EXPECT_TRUE(spline.has_value()) << error;
        if (spline) shape->AddSpline(std::move(*spline));
        circuit->SetShape(shape);
        circuit->SetIsLoop(loop);
        circuit->SetIsReverse(reverse);
        return circuit;
    }
    CircuitBehaviour* Straight(float length, bool reverse = false) {
        return Make({{0, 0, 0, 0}, {0, 0, length, 0}}, false, reverse);
    }
    static Pose At(const CircuitBehaviour& c, float t, float look = 0.0f, float right = 0.0f,
                   float up = 0.0f) {
        Pose pose;
        c.EvaluateSplineNormalized(t, look, right, up, pose.position, pose.rotation, pose.direction);
        return pose;
    }
    // A box zone of `size` on its own object at a world pose.
    static BoxCollider* Box(const Vector3& position, const Vector3& size, const Quaternion& rotation = {}) {
        GameObject* object = GameObject::Create("Box");
        object->transform()->SetPositionAndRotation(position, rotation);
        auto* box = object->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    static TurnBehaviour* Turn(BoxCollider* begin, BoxCollider* end) {
        auto* turn = GameObject::Create("Turn")->AddComponent<TurnBehaviour>();
        turn->SetBegin(begin);
        turn->SetEnd(end);
        return turn;
    }

    Engine::World world_{std::make_unique<Engine::ManualRealClock>()};
};

TEST_F(Circuit, TheLengthIsMeasuredAtTheFirstReadAndKept) {
    CircuitBehaviour* c = Straight(1000.0f);
    c->SetSplineStartPercentage(2.0f);
    c->SetSplineFinishPercentage(98.0f);
    EXPECT_NEAR(c->TrackStartPos(), 20.0f, 1e-3f);
    EXPECT_NEAR(c->TrackFinishPos(), 980.0f, 1e-3f);
    // The shape's spline changes, the kept length does not.
    c->Shape()->ClearSplines();
    c->Shape()->AddSpline(*Engine::Spline::Build({{0, 0, 0, 0}, {0, 0, 10, 0}}, false));
    EXPECT_NEAR(c->Length(), 1000.0f, 1e-3f);
    // Without a spline nothing is kept, so a shape set later is measured.
    CircuitBehaviour* empty = Make({{0, 0, 0, 0}, {0, 0, 10, 0}});
    empty->Shape()->ClearSplines();
    EXPECT_EQ(empty->Length(), 0.0f);
    EXPECT_VEC3_NEAR(At(*empty, 0.5f, 30.0f, 3.0f, 1.0f).position, Vector3::zero(), 0.0f);
    empty->Shape()->AddSpline(*Engine::Spline::Build({{0, 0, 0, 0}, {0, 0, 10, 0}}, false));
    EXPECT_NEAR(empty->Length(), 10.0f, 1e-4f);
}

TEST_F(Circuit, HasTrackPosSurpassedFromTheExactFractionOn) {
    CircuitBehaviour* c = Straight(1000.0f);
    ASSERT_EQ(c->Length(), 1000.0f);
    EXPECT_TRUE(c->HasTrackPosSurpassed(250.0f, 0.25f));
    EXPECT_FALSE(c->HasTrackPosSurpassed(249.9f, 0.25f));
    EXPECT_TRUE(c->HasTrackPosSurpassed(1500.0f, 1.0f));  // loop positions grow past the length
}

TEST_F(Circuit, AFlatStraightGivesTheLeftHandedFrameAndMirroredSideOffsets) {
    CircuitBehaviour* c = Straight(1000.0f);
    const Pose centre = At(*c, 0.25f, 30.0f);
    EXPECT_VEC3_NEAR(centre.position, Vector3(0, 0, 250), 1e-3f);
    EXPECT_VEC3_NEAR(centre.forward(), Vector3(0, 0, 1), 1e-5f);
    EXPECT_VEC3_NEAR(centre.up(), Vector3(0, 1, 0), 1e-5f);
    EXPECT_EQ(centre.direction, 0.0f);
    // forward x up points left: a positive right offset is on the driver's left, towards -X.
    EXPECT_VEC3_NEAR(At(*c, 0.25f, 0.0f, 3.0f).position, Vector3(-3, 0, 250), 1e-3f);
    EXPECT_VEC3_NEAR(At(*c, 0.25f, 0.0f, -3.0f).position, Vector3(3, 0, 250), 1e-3f);
    EXPECT_VEC3_NEAR(At(*c, 0.25f, 0.0f, -3.0f, 0.3f).position, Vector3(3, 0.3f, 250), 1e-3f);
    EXPECT_VEC3_NEAR(c->EvaluateSplineNormalized(0.25f, -3.0f, 0.3f), Vector3(3, 0.3f, 250), 1e-3f);
    EXPECT_VEC3_NEAR(c->EvaluateSplineNormalized(0.25f, 0.0f, 0.0f), Vector3(0, 0, 250), 1e-3f);
}

TEST_F(Circuit, PosesFollowTheShapeObjectIntoWorldSpace) {
    CircuitBehaviour* c = Straight(1000.0f);
    c->Shape()->transform()->SetPositionAndRotation(Vector3(100, 5, 0), Quaternion::Euler(0, 90, 0));
    const Pose pose = At(*c, 0.5f, 0.0f, 3.0f);
    // Local +Z is world +X; the driver's left is then world +Z.
    EXPECT_VEC3_NEAR(pose.position, Vector3(600, 5, 3), 1e-2f);
    EXPECT_VEC3_NEAR(pose.forward(), Vector3(1, 0, 0), 1e-5f);
}

TEST_F(Circuit, OpenRoadsClampAndLoopsWrapTheFraction) {
    CircuitBehaviour* open = Make(StraightThenBend(200.0f, 40.0f, 90.0f, 200.0f));
    const float length = open->Length();
    EXPECT_VEC3_NEAR(At(*open, 1.25f).position, At(*open, 1.0f).position, 1e-4f);
    EXPECT_VEC3_NEAR(At(*open, -0.1f).position, Vector3(0, 0, 0), 1e-3f);
    EXPECT_NEAR(length, 400.0f + 40.0f * kPi / 2.0f, 0.5f);

    CircuitBehaviour* loop = Make(Stadium(150.0f, 40.0f), true);
    const Pose a = At(*loop, 1.25f, 30.0f, 3.0f, 0.3f);
    const Pose b = At(*loop, 0.25f, 30.0f, 3.0f, 0.3f);
    EXPECT_VEC3_NEAR(a.position, b.position, 1e-4f);
    EXPECT_SAME_ROTATION(a.rotation, b.rotation, 1e-6f);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_VEC3_NEAR(At(*loop, -0.25f).position, At(*loop, 0.75f).position, 1e-3f);
    // A fraction a hair below a whole lap wraps to the seam itself, not to the lap's end.
    const Pose seam = At(*loop, 0.0f, 30.0f);
    const Pose hair = At(*loop, -1e-9f, 30.0f);
    EXPECT_VEC3_NEAR(hair.position, seam.position, 1e-4f);
    EXPECT_SAME_ROTATION(hair.rotation, seam.rotation, 1e-6f);
    EXPECT_EQ(hair.direction, seam.direction);
}

TEST_F(Circuit, AReverseCircuitRunsFromTheSplinesEndTowardsItsStart) {
    CircuitBehaviour* c = Straight(1000.0f, true);
    EXPECT_EQ(c->ReverseFactor(), -1.0f);
    const Pose start = At(*c, 0.0f, 30.0f);
    EXPECT_VEC3_NEAR(start.position, Vector3(0, 0, 1000), 1e-3f);
    EXPECT_VEC3_NEAR(start.forward(), Vector3(0, 0, -1), 1e-5f);
    EXPECT_VEC3_NEAR(At(*c, 0.1f).position, Vector3(0, 0, 900), 1e-3f);
    // Facing -Z the driver's left is +X.
    EXPECT_VEC3_NEAR(At(*c, 0.1f, 0.0f, 3.0f).position, Vector3(3, 0, 900), 1e-3f);
    // The end of the drive is the spline's start, still heading towards it.
    const Pose end = At(*c, 1.0f, 30.0f);
    EXPECT_VEC3_NEAR(end.position, Vector3(0, 0, 0), 1e-3f);
    EXPECT_VEC3_NEAR(end.forward(), Vector3(0, 0, -1), 1e-5f);
}

TEST_F(Circuit, TheBendSenseIsPositiveForRightBendsAndNegativeForLeftOnes) {
    for (const float degrees : {90.0f, -90.0f}) {
        SCOPED_TRACE(degrees);
        const bool right = degrees > 0.0f;
        CircuitBehaviour* normal = Make(StraightThenBend(200.0f, 40.0f, degrees, 200.0f));
        const float length = normal->Length();
        const float before = 100.0f / length;  // 100 m before the bend
        EXPECT_EQ(At(*normal, before, 0.0f).direction, 0.0f);
        EXPECT_EQ(At(*normal, before, 30.0f).direction, 0.0f) << "the bend is beyond the look-ahead";
        EXPECT_EQ(At(*normal, 180.0f / length, 30.0f).direction, right ? 1.0f : -1.0f);
        EXPECT_EQ(At(*normal, 230.0f / length, 30.0f).direction, right ? 1.0f : -1.0f);
        // Driven the other way the same bend turns to the other side.
        CircuitBehaviour* reverse = Make(StraightThenBend(200.0f, 40.0f, degrees, 200.0f), false, true);
        EXPECT_EQ(At(*reverse, 1.0f - 230.0f / length, 30.0f).direction, right ? -1.0f : 1.0f);
    }
}

TEST_F(Circuit, NearTheEndOfAnOpenRoadTheBendAndHeadingAreTakenFromBehind) {
    // The road ends 20 m into a right-hand bend: the look-ahead of 31 m leaves it.
    CircuitBehaviour* c = Make(StraightThenBend(200.0f, 40.0f, 29.0f, 0.0f));
    const float length = c->Length();
    for (const float t : {1.0f - 10.0f / length, 1.0f, 1.5f}) {
        SCOPED_TRACE(t);
        const Pose pose = At(*c, t, 30.0f);
        EXPECT_EQ(pose.direction, 1.0f);
        ASSERT_TRUE(Engine::TestUtil::Finite(pose.rotation));
        // Heading along the bend: between the straight's +Z and the end's tangent, turned right.
        const Vector3 f = pose.forward();
        EXPECT_NEAR(f.magnitude(), 1.0f, 1e-4f);
        EXPECT_GT(f.x, 0.2f);
        EXPECT_LT(f.x, std::sin(29.0f * kPi / 180.0f) + 0.01f);
    }
    // A reverse circuit leaves the road at the spline's start in the same way.
    CircuitBehaviour* r = Straight(500.0f, true);
    const Pose end = At(*r, 1.0f, 30.0f);
    EXPECT_VEC3_NEAR(end.forward(), Vector3(0, 0, -1), 1e-5f);
    EXPECT_EQ(end.direction, 0.0f);
}

TEST_F(Circuit, AcrossALoopsSeamTheLookAheadRunsOnIntoTheNextBend) {
    // The seam is where a straight ends and a right-hand bend begins.
    CircuitBehaviour* loop = Make(Stadium(150.0f, 40.0f), true);
    const float length = loop->Length();
    const Pose nearSeam = At(*loop, 1.0f - 10.0f / length, 30.0f);  // 10 m before the seam, on the straight
    EXPECT_EQ(nearSeam.direction, 1.0f);
    EXPECT_GT(nearSeam.forward().z, 0.99f);
    // The same shape as an open road ends there, and measures behind the point, along the straight.
    CircuitBehaviour* open = Make(Stadium(150.0f, 40.0f), false);
    EXPECT_EQ(At(*open, 1.0f - 10.0f / open->Length(), 30.0f).direction, 0.0f);
}

TEST_F(Circuit, TwistTurnsTheSideAndUpAxesAboutTheDirectionOfTravel) {
    CircuitBehaviour* c = Make({{0, 0, 0, 30}, {0, 0, 1000, 30}});
    const Pose pose = At(*c, 0.5f, 0.0f, 3.0f, 0.0f);
    const float s = std::sin(30.0f * kPi / 180.0f), k = std::cos(30.0f * kPi / 180.0f);
    // A positive twist lowers the driver's left edge and leans the up axis to the left.
    EXPECT_VEC3_NEAR(pose.position, Vector3(-3.0f * k, -3.0f * s, 500), 1e-3f);
    EXPECT_VEC3_NEAR(pose.up(), Vector3(-s, k, 0), 1e-4f);
    EXPECT_VEC3_NEAR(At(*c, 0.5f, 0.0f, 0.0f, 1.0f).position, Vector3(-s, k, 500), 1e-3f);
}

TEST_F(Circuit, OnASlopeTheSideAxisIsShortenedWithTheSlope) {
    // Rising 1 in 10: the side axis is forward x up without normalising.
    CircuitBehaviour* c = Make({{0, 0, 0, 0}, {0, 100, 1000, 0}});
    const Pose pose = At(*c, 0.5f, 0.0f, 3.0f);
    const float cosine = 1000.0f / std::sqrt(1000.0f * 1000.0f + 100.0f * 100.0f);
    EXPECT_VEC3_NEAR(pose.position, Vector3(-3.0f * cosine, 50, 500), 1e-3f);
}

TEST_F(Circuit, TurnZonesAnswerForTheirBoxesAndAbsentArraysHoldNothing) {
    BoxCollider* begin = Box(Vector3(0, 1, 404), Vector3(12, 4, 8));
    BoxCollider* end = Box(Vector3(0, 1, 504), Vector3(12, 4, 8));
    TurnBehaviour* turn = Turn(begin, end);
    EXPECT_TRUE(turn->IsPointInsideStart(Vector3(3, 0.8f, 401)));
    EXPECT_FALSE(turn->IsPointInsideStart(Vector3(3, 0.8f, 501)));
    EXPECT_TRUE(turn->IsPointInsideExit(Vector3(-3, 0.8f, 501)));
    EXPECT_FALSE(turn->IsPointInsideExit(Vector3(-7, 0.8f, 501)));
    EXPECT_FALSE(turn->IsPointInsideSlowZone(Vector3(0, 1, 404)));
    EXPECT_FALSE(turn->IsPointInsideNoDriftZone(Vector3(0, 1, 404)));

    BoxCollider* slowA = Box(Vector3(0, 1, 420), Vector3(12, 4, 10));
    BoxCollider* slowB = Box(Vector3(0, 1, 440), Vector3(12, 4, 10));
    turn->SetSlowZones({slowA, slowB});
    turn->SetNoDriftZones({Box(Vector3(0, 1, 480), Vector3(12, 4, 10))});
    EXPECT_TRUE(turn->IsPointInsideSlowZone(Vector3(0, 1, 443)));
    EXPECT_FALSE(turn->IsPointInsideSlowZone(Vector3(0, 1, 430.5f)));
    EXPECT_TRUE(turn->IsPointInsideNoDriftZone(Vector3(0, 1, 480)));
    EXPECT_FALSE(turn->IsPointInsideNoDriftZone(Vector3(0, 1, 443)));
    // A destroyed zone holds nothing, and neither does a missing one.
    Engine::DestroyImmediate(slowB->gameObject());
    EXPECT_FALSE(turn->IsPointInsideSlowZone(Vector3(0, 1, 443)));
    turn->SetBegin(nullptr);
    EXPECT_FALSE(turn->IsPointInsideStart(Vector3(3, 0.8f, 401)));
}

TEST_F(Circuit, TheBrakingProbesRunFromTheFarEndBackToTheCarHalfAMetreUp) {
    CircuitBehaviour* c = Straight(1000.0f);
    TurnBehaviour* turn = Turn(Box(Vector3(0, 1, 404), Vector3(12, 4, 8)), nullptr);
    c->SetTurns({turn});
    EXPECT_TRUE(c->IsCarAtTurnBeginDistance(300.0f, 105.0f, 0));  // the far probe at 405
    EXPECT_FALSE(c->IsCarAtTurnBeginDistance(300.0f, 50.0f, 0));  // nothing beyond 350
    EXPECT_TRUE(c->IsCarAtTurnBeginDistance(403.0f, 0.0f, 0));    // distance 0: the car's own point
    EXPECT_FALSE(c->IsCarAtTurnBeginDistance(398.0f, 0.0f, 0));
    EXPECT_FALSE(c->IsCarAtTurnBeginDistance(300.0f, 105.0f, 1));  // no such turn
    EXPECT_FALSE(c->IsCarAtTurnBeginDistance(300.0f, 105.0f, -1));

    // Nine gaps of distance / 9: a thin box between two probes is missed, one on a probe is met.
    CircuitBehaviour* thin = Straight(1000.0f);
    thin->SetTurns({Turn(Box(Vector3(0, 1, 115), Vector3(12, 4, 2)), nullptr),
                    Turn(Box(Vector3(0, 1, 120), Vector3(12, 4, 2)), nullptr)});
    EXPECT_FALSE(thin->IsCarAtTurnBeginDistance(100.0f, 90.0f, 0));
    EXPECT_TRUE(thin->IsCarAtTurnBeginDistance(100.0f, 90.0f, 1));

    // The probes are half a metre above the centre line: a box starting higher misses them.
    CircuitBehaviour* high = Straight(1000.0f);
    high->SetTurns({Turn(Box(Vector3(0, 1.35f, 404), Vector3(12, 1.5f, 8)), nullptr),
                    Turn(Box(Vector3(0, 1.2f, 404), Vector3(12, 1.5f, 8)), nullptr)});
    EXPECT_FALSE(high->IsCarAtTurnBeginDistance(404.0f, 0.0f, 0));
    EXPECT_TRUE(high->IsCarAtTurnBeginDistance(404.0f, 0.0f, 1));

    // A turn that no longer exists is never met.
    Engine::DestroyImmediate(turn->gameObject());
    EXPECT_FALSE(c->IsCarAtTurnBeginDistance(300.0f, 105.0f, 0));
}

TEST_F(Circuit, OnALoopTheProbesWrapPastTheSeam) {
    CircuitBehaviour* loop = Make(Stadium(150.0f, 40.0f), true);
    const float length = loop->Length();
    // A begin box 20 m into the lap.
    Pose at20 = At(*loop, 20.0f / length);
    loop->SetTurns({Turn(Box(at20.position + Vector3(0, 1, 0), Vector3(12, 4, 8), at20.rotation), nullptr)});
    EXPECT_TRUE(loop->IsCarAtTurnBeginDistance(length - 10.0f, 30.0f, 0));
    EXPECT_TRUE(loop->IsCarAtTurnBeginDistance(2.0f * length + 20.0f, 0.0f, 0));  // the third lap
    EXPECT_FALSE(loop->IsCarAtTurnBeginDistance(length - 10.0f, 20.0f, 0));
}

TEST_F(Circuit, FarStartZonesAreRejectedOnlyWhenNoProbeCanReachThem) {
    // A small box stretched by its object's scale to 400..1400: only the far probe at 400 reaches it, 600 m
    // from its centre.
    CircuitBehaviour* c = Straight(3000.0f);
    BoxCollider* stretched = Box(Vector3(0, 1, 900), Vector3(12, 4, 1));
    stretched->transform()->SetLocalScale(Vector3(1, 1, 1000));
    TurnBehaviour* turn = Turn(stretched, nullptr);
    c->SetTurns({turn});
    EXPECT_TRUE(c->IsCarAtTurnBeginDistance(300.0f, 100.5f, 0));
    EXPECT_FALSE(c->IsCarAtTurnBeginDistance(300.0f, 99.0f, 0));
    // The box moved after a query: the next query sees it where it is now.
    stretched->transform()->SetPosition(Vector3(0, 1, 1500));
    EXPECT_FALSE(c->IsCarAtTurnBeginDistance(300.0f, 100.5f, 0));
    stretched->transform()->SetPosition(Vector3(0, 1, 899));
    EXPECT_TRUE(c->IsCarAtTurnBeginDistance(300.0f, 99.0f, 0));

    // A loop circuit on an open road jumps from its end back to its start: the probes past the end land at
    // the start, a kilometre from the car.
    CircuitBehaviour* open = Straight(1000.0f);
    open->SetIsLoop(true);
    open->SetTurns({Turn(Box(Vector3(0, 1, 10), Vector3(12, 4, 8)), nullptr)});
    EXPECT_TRUE(open->IsCarAtTurnBeginDistance(990.0f, 20.0f, 0));
    EXPECT_FALSE(open->IsCarAtTurnBeginDistance(990.0f, 5.0f, 0));
}

TEST_F(Circuit, TheFinishLineAnswersForItsBox) {
    auto* finish = GameObject::Create("FinishLine")->AddComponent<FinishLineBehaviour>();
    EXPECT_FALSE(finish->IsPointInsideFinish(Vector3::zero()));
    auto* box = finish->gameObject()->AddComponent<BoxCollider>();
    box->SetCenter(Vector3(0, 1, 2));
    box->SetSize(Vector3(12, 4, 4));
    finish->SetColliderFinishLine(box);
    finish->transform()->SetPositionAndRotation(Vector3(0, 0, 900), Quaternion::Euler(0, 180, 0));
    // Turned to face -Z, its box runs from the line towards -Z.
    EXPECT_TRUE(finish->IsPointInsideFinish(Vector3(3, 0.8f, 899)));
    EXPECT_FALSE(finish->IsPointInsideFinish(Vector3(3, 0.8f, 901)));
    EXPECT_EQ(finish->ColliderFinishLine(), box);
}

TEST_F(Circuit, PlainReadsGiveWhatTheBuilderSet) {
    CircuitBehaviour* c = Straight(100.0f);
    auto* camera = GameObject::Create("Camera")->AddComponent<Game::Race::RaceCameraBehaviour>();
    c->SetName("Harbour");
    c->SetCamera(camera);
    EXPECT_EQ(c->Name(), "Harbour");
    EXPECT_EQ(c->CircuitCamera(), camera);
    EXPECT_FALSE(c->IsReverse());
    EXPECT_EQ(c->ReverseFactor(), 1.0f);
    EXPECT_TRUE(c->Turns().empty());
}

}  // namespace
