/*
 * Makes three small circuits in code, without data files. A sketch walks along straights and arcs
 * to lay the control points, and helpers add a common look and turns converted from metres to
 * percentages. The scenes go through the same scene builder as the real circuits, but the data
 * does not pass through CircuitData::Read, so its rules must be kept by hand here.
 */
#include "content/circuits/TestCircuits.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/circuits/CircuitScenes.h"
#include "content/circuits/FinishLineTemplate.h"
#include "engine/math/Mathf.h"
#include "engine/scene/SceneManager.h"

namespace Game::Content {

namespace {

// Lays control points along straights and circular arcs, flat, starting at the origin heading +Z.
class Sketch {
  public:
    Sketch() { points_.push_back({0.0f, 0.0f, 0.0f, 0.0f}); }

    void Straight(float length) {
        // Pieces are at most 25 m and equal, so they add up to the length: 60 m becomes 3 steps of
        // 20 m.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / 25.0f)));
        for (int i = 0; i < steps; ++i)
            Step(length / static_cast<float>(steps), 0.0f);
    }
    // Positive degrees turn right (clockwise seen from above).
    void Arc(float degrees, float radius) {
        const float angle = degrees * Engine::Mathf::Deg2Rad;
        // Each step covers at most 5 m of arc. A quarter circle of 50 m radius is 78.5 m long,
        // which gives 16 steps of 5.625 degrees, each with a chord of about 4.91 m.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(angle) * radius / 5.0f)));
        const float turn = angle / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i)
            Step(2.0f * radius * std::sin(std::fabs(turn) * 0.5f), turn);
    }
    // A closed road must not repeat its first point at its end.
    std::vector<Engine::SplinePoint> Closed() const {
        // Drops the last point, which repeats the origin up to rounding only if the segments laid
        // before led back there.
        return std::vector<Engine::SplinePoint>(points_.begin(), points_.end() - 1);
    }
    const std::vector<Engine::SplinePoint>& Open() const { return points_; }

  private:
    // The chord of an arc points along the heading halfway through its turn, so half the turn is
    // applied before the move and half after. That keeps the points on the circle and leaves the
    // heading tangent to it for the next segment.
    void Step(float chord, float turn) {
        heading_ += 0.5f * turn;
        x_ += chord * std::sin(heading_);
        z_ += chord * std::cos(heading_);
        heading_ += 0.5f * turn;
        points_.push_back({x_, 0.0f, z_, 0.0f});
    }

    std::vector<Engine::SplinePoint> points_;
    float x_ = 0.0f;
    float z_ = 0.0f;
    float heading_ = 0.0f;
};

CircuitLook PlainLook() {
    CircuitLook look;
    look.SkyTop = "#5A8BD6";
    look.SkyHorizon = "#CFE0F2";
    look.LightDirection = {0.3f, -0.8f, 0.5f};
    look.LightColor = "#FFF4E0";
    look.AmbientColor = "#6B7380";
    look.GroundColor = "#7A7F72";
    look.FogColor = "#CFE0F2";
    look.FogDistance = 0.0f;
    look.Scenery = SceneryTheme::Airfield;
    return look;
}

// Takes distances in metres and the road's whole length; a wrong length would shift every zone
// along the road.
CircuitTurn Turn(float begin, float end, float length) {
    CircuitTurn turn;
    turn.Begin = begin * 100.0f / length;
    turn.End = end * 100.0f / length;
    turn.ReferenceSpeedKmh = 90.0f;
    turn.SlowReferenceSpeedKmh = 60.0f;
    turn.ReferenceDriftAngle = 35.0f;
    turn.SlowReferenceDriftAngle = 45.0f;
    return turn;
}

CircuitData Circuit(std::string_view name, std::vector<Engine::SplinePoint> points, float start,
                    float finish) {
    CircuitData data;
    data.Name = std::string(name);
    data.Points = std::move(points);
    data.StartPercentage = start;
    data.FinishPercentage = finish;
    data.Look = PlainLook();
    return data;
}

CircuitData Straight() {
    return Circuit(kTestStraightCircuit, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 200.0f, 0.0f}}, 5.0f, 50.0f);
}

CircuitData OneTurn() {
    Sketch sketch;
    sketch.Straight(300.0f);
    sketch.Arc(90.0f, 50.0f);
    sketch.Straight(300.0f);
    const float length = 600.0f + 25.0f * Engine::Mathf::PI;
    CircuitData data = Circuit(kTestOneTurnCircuit, sketch.Open(), 2.0f, 560.0f * 100.0f / length);
    // The bend runs from 300 m to about 378.5 m, so the turn opens 15 m before it and closes some
    // 6.5 m after. On the 678.5 m road that is about 42.0 to 56.7 percent.
    CircuitTurn turn = Turn(285.0f, 385.0f, length);
    turn.SlowStretches = {{320.0f * 100.0f / length, 345.0f * 100.0f / length}};
    turn.NoDriftStretches = {{350.0f * 100.0f / length, 370.0f * 100.0f / length}};
    data.Turns = {turn};
    return data;
}

CircuitData Loop() {
    Sketch sketch;
    sketch.Straight(75.0f);
    sketch.Arc(180.0f, 40.0f);
    sketch.Straight(150.0f);
    sketch.Arc(180.0f, 40.0f);
    sketch.Straight(75.0f);
    const float bend = 40.0f * Engine::Mathf::PI;
    const float length = 300.0f + 2.0f * bend;
    CircuitData data = Circuit(kTestLoopCircuit, sketch.Closed(), 2.0f, 98.0f);
    data.Loop = true;
    // Each turn reaches 10 m beyond its bend at both ends. The first bend starts at 75 m and the
    // second at 225 m plus the first bend's length; in percent the turns are about 11.8 to 38.2
    // and 61.8 to 88.2.
    data.Turns = {Turn(65.0f, 85.0f + bend, length), Turn(215.0f + bend, 235.0f + 2.0f * bend, length)};
    return data;
}

}  // namespace

std::optional<CircuitData> TestCircuitData(std::string_view name) {
    if (name == kTestStraightCircuit) return Straight();
    if (name == kTestOneTurnCircuit) return OneTurn();
    if (name == kTestLoopCircuit) return Loop();
    return std::nullopt;
}

void RegisterTestCircuitScenes() {
    for (std::string_view name : {kTestStraightCircuit, kTestOneTurnCircuit, kTestLoopCircuit}) {
        const std::string scene(name);
        Engine::SceneRegistry::Register(scene, [scene](Engine::SceneBuildContext&) {
            BuildCircuitScene(scene, TestCircuitData(scene), {});
        });
    }
    RegisterFinishLineTemplate();
}

}  // namespace Game::Content
