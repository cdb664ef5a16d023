/*
 * Turns circuit data into scene objects, or refuses it before creating the first one. The spline
 * comes first, because its measured length converts the data's percentages into metres; the zone
 * layout is checked in those metres, and then the root, shape, camera and turns are made. The
 * shape must be attached before the camera or a zone is placed, since both ask the circuit for a
 * pose on the road. The check and the construction use the same conversion and zone depths, so a
 * change to one has to be made in the other.
 */
#include "content/circuits/CircuitBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "content/circuits/CircuitGeometry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/spline/SplineShape.h"
#include "game/race/RaceCameraBehaviour.h"
#include "game/race/TurnBehaviour.h"

namespace Game::Content {

namespace {

using Race::CircuitBehaviour;
using Race::TurnBehaviour;

// A zone as a stretch of road in metres along the direction of travel.
struct Span {
    // Measured from the start of the spline and not wrapped: on a loop, `to` can exceed the road's
    // length when a zone crosses the seam.
    float from = 0.0f;
    float to = 0.0f;
    // How error messages refer to the zone, for example "turn 2's exit zone".
    std::string what;
};

// One decimal is enough for messages: 12.34 becomes "12.3 m".
std::string Metres(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f m", static_cast<double>(value));
    return text;
}

// Turns a zero-based index into a one-based number of at least two digits: "Turn" with index 0
// gives "Turn01", and index 99 gives "Turn100". Text beyond 31 characters is cut off.
std::string Name(const char* stem, std::size_t index) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02zu", stem, index + 1);
    return text;
}

// Whether the zones of the circuit can be raced; else the first reason in `error`.
bool CheckLayout(const CircuitData& data, float length, std::string& error) {
    // 25 percent of a 2000 m road is 500 m.
    const auto metres = [&](float percent) { return percent * 0.01f * length; };
    std::vector<Span> spans;  // each turn's start zone, then its exit zone
    // Kept apart from `spans`, because the checks between neighbouring turns find their zones
    // there by position, two entries per turn.
    std::vector<Span> stretchSpans;
    for (std::size_t i = 0; i < data.Turns.size(); ++i) {
        const CircuitTurn& turn = data.Turns[i];
        const std::string name = "turn " + std::to_string(i + 1);
        const float begin = metres(turn.Begin);
        const float end = metres(turn.End);
        // The exit zone starts at the turn's end, so a turn at least this long keeps its start
        // zone from reaching into its own exit zone.
        if (end - begin < kBeginZoneDepth) {
            error = name + " is " + Metres(end - begin) + " long, shorter than its start zone (" +
                    Metres(kBeginZoneDepth) + ")";
            return false;
        }
        // Turn i lands at 2i and 2i + 1; the index arithmetic below relies on this order.
        spans.push_back({begin, begin + kBeginZoneDepth, name + "'s start zone"});
        spans.push_back({end, end + kEndZoneDepth, name + "'s exit zone"});
        for (const auto* stretches : {&turn.SlowStretches, &turn.NoDriftStretches}) {
            for (const CircuitStretch& s : *stretches) {
                // Percentages alone cannot settle this: 1 percent is 10 m on a 1 km road but 50 m
                // on a 5 km one.
                if (metres(s.To) - metres(s.From) < kMinStretchLength) {
                    error = name + " has a stretch of " + Metres(metres(s.To) - metres(s.From)) +
                            ", shorter than " + Metres(kMinStretchLength);
                    return false;
                }
                stretchSpans.push_back({metres(s.From), metres(s.To), name + "'s stretch"});
            }
        }
    }
    // One turn's exit zone is clear before the next turn's start zone: across the seam on a loop, and before
    // the end of the road on an open circuit.
    for (std::size_t i = 0; i + 1 < data.Turns.size(); ++i) {
        // For i = 0 this compares entry 1, the first turn's exit, with entry 2, the second turn's
        // start. It relies on the turns being in driving order, which CircuitData::Read checks.
        const Span& exit = spans[2 * i + 1];
        const Span& next = spans[2 * i + 2];
        // Zones that merely touch are accepted.
        if (exit.to > next.from) {
            error = exit.what + " runs into " + next.what;
            return false;
        }
    }
    if (!data.Turns.empty()) {
        const Span& lastExit = spans[2 * (data.Turns.size() - 1) + 1];
        // Subtracting the length carries the exit zone into the next lap: one ending at 1010 m on
        // a 1000 m loop reaches 10 m, which must not lie beyond the first turn's start.
        if (data.Loop && lastExit.to - length > spans.front().from) {
            error = lastExit.what + " runs across the seam into " + spans.front().what;
            return false;
        }
        if (!data.Loop && lastExit.to > length) {
            error = lastExit.what + " runs past the end of the road";
            return false;
        }
    }
    // The finish zone is checked on open roads alone; a loop skips this block.
    if (!data.Loop) {
        const float finish = metres(data.FinishPercentage);
        if (finish + kFinishZoneDepth > length) {
            error = "the finish zone runs past the end of the road";
            return false;
        }
        for (const auto* list : {&spans, &stretchSpans}) {
            for (const Span& span : *list) {
                // Two ranges overlap when each starts before the other ends. A span that stops
                // exactly at the finish, or starts exactly where the finish zone ends, passes.
                if (span.from < finish + kFinishZoneDepth && finish < span.to) {
                    error = span.what + " overlaps the finish zone at " + Metres(finish);
                    return false;
                }
            }
        }
    }
    return true;
}

// A box zone on its own object under `parent`, covering the road from `from` to `to` metres.
Engine::BoxCollider* Zone(const CircuitBehaviour& circuit, Engine::Transform* parent, std::string name,
                          float from, float to) {
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    float direction = 0.0f;
    // The pose is taken at the middle, as a fraction of the road: a zone from 100 to 120 m on a
    // 1000 m road is evaluated at 0.11.
    circuit.EvaluateSplineNormalized(0.5f * (from + to) / circuit.Length(), 0.0f, 0.0f, 0.0f, position,
                                     rotation, direction);
    Engine::GameObject* object = Engine::GameObject::Create(std::move(name), parent);
    object->transform()->SetPositionAndRotation(position, rotation);
    auto* box = object->AddComponent<Engine::BoxCollider>();
    box->SetIsTrigger(true);
    // Shifts the box so that it spans kZoneBottom to kZoneTop relative to the road; a bottom of -1
    // and a top of 3 would give a centre at 1 and a height of 4.
    box->SetCenter(Engine::Vector3(0.0f, 0.5f * (kZoneBottom + kZoneTop), 0.0f));
    // The box is straight along its local z, so on a bend a long one would leave the road. Stretch
    // cuts its range into pieces for that reason.
    box->SetSize(Engine::Vector3(kZoneWidth, kZoneTop - kZoneBottom, to - from));
    return box;
}

// Boxes covering a stretch, at most kStretchBoxLength each, overlapping where they meet.
std::vector<Engine::BoxCollider*> Stretch(const CircuitBehaviour& circuit, Engine::Transform* parent,
                                          const char* stem, std::size_t& counter, float from, float to) {
    // Rounds up, so a piece before its overlap is no longer than the limit: 45 m with a limit of
    // 20 would make three pieces of 15 m. At least one piece is made.
    const int pieces = std::max(1, static_cast<int>(std::ceil((to - from) / kStretchBoxLength)));
    const float piece = (to - from) / static_cast<float>(pieces);
    std::vector<Engine::BoxCollider*> boxes;
    for (int k = 0; k < pieces; ++k) {
        // Inner ends grow by half the overlap, so two neighbours share the full overlap and leave
        // no gap. The outer ends stay exactly at `from` and `to`.
        const float a = from + piece * static_cast<float>(k) - (k > 0 ? 0.5f * kStretchBoxOverlap : 0.0f);
        const float b =
            from + piece * static_cast<float>(k + 1) + (k + 1 < pieces ? 0.5f * kStretchBoxOverlap : 0.0f);
        // The counter belongs to the caller, so numbering runs on across a turn's stretches: two
        // pieces and then one become Slow01, Slow02 and Slow03.
        boxes.push_back(Zone(circuit, parent, Name(stem, counter++), a, b));
    }
    return boxes;
}

}  // namespace

CircuitBehaviour* CircuitBuilder::Build(const CircuitData& data, Engine::Transform* parent,
                                        std::string& error) {
    // The spline writes its own reason into `error`, so a failure just returns.
    std::optional<Engine::Spline> spline = Engine::Spline::Build(data.Points, data.Loop, &error);
    if (!spline) return nullptr;
    const float length = spline->length();
    // The last point of refusal. Objects are created from here on, and a new check placed further
    // down would have to remove them again.
    if (!CheckLayout(data, length, error)) return nullptr;

    Engine::GameObject* root = Engine::GameObject::Create(data.Name, parent);
    auto* circuit = root->AddComponent<CircuitBehaviour>();
    circuit->SetName(data.Name);
    circuit->SetIsLoop(data.Loop);
    circuit->SetIsReverse(data.Reverse);
    circuit->SetSplineStartPercentage(data.StartPercentage);
    circuit->SetSplineFinishPercentage(data.FinishPercentage);

    auto* shape = Engine::GameObject::Create("Shape", root->transform())->AddComponent<Engine::SplineShape>();
    // The spline is moved away here; code below uses `length`, which was read before.
    shape->AddSpline(std::move(*spline));
    circuit->SetShape(shape);

    Engine::GameObject* cameraObject = Engine::GameObject::Create("RaceCamera", root->transform());
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
    // Black is a fallback for data that did not pass CircuitData::Read, which refuses an
    // unreadable colour.
    camera->SetBackgroundColor(ParseHexColor(data.Look.SkyHorizon).value_or(Engine::Color::black()));
    camera->SetFarClipPlane(2000.0f);
    auto* raceCamera = cameraObject->AddComponent<Race::RaceCameraBehaviour>();
    raceCamera->SetCamera(camera);
    circuit->SetCamera(raceCamera);
    {
        // Where the race's camera starts: on the centre line ahead of the start, a metre up.
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        float direction = 0.0f;
        // Metres divided by the length: a start at 50 m on a 1000 m road puts the camera at 0.062.
        circuit->EvaluateSplineNormalized((circuit->TrackStartPos() + 12.0f) / length, 0.0f, 0.0f, 1.0f,
                                          position, rotation, direction);
        cameraObject->transform()->SetPositionAndRotation(position, rotation);
    }

    const auto metres = [&](float percent) { return percent * 0.01f * length; };
    std::vector<TurnBehaviour*> turns;
    for (std::size_t i = 0; i < data.Turns.size(); ++i) {
        const CircuitTurn& t = data.Turns[i];
        Engine::GameObject* object = Engine::GameObject::Create(Name("Turn", i), root->transform());
        auto* turn = object->AddComponent<TurnBehaviour>();
        turn->SetReferenceSpeedKmh(t.ReferenceSpeedKmh);
        turn->SetSlowReferenceSpeedKmh(t.SlowReferenceSpeedKmh);
        turn->SetReferenceDriftAngle(t.ReferenceDriftAngle);
        turn->SetSlowReferenceDriftAngle(t.SlowReferenceDriftAngle);
        const float begin = metres(t.Begin);
        const float end = metres(t.End);
        turn->SetBegin(Zone(*circuit, object->transform(), "Begin", begin, begin + kBeginZoneDepth));
        turn->SetEnd(Zone(*circuit, object->transform(), "End", end, end + kEndZoneDepth));
        std::vector<Engine::BoxCollider*> slow;
        // Starts at zero for each turn and is separate from the no-drift counter, so names are
        // unique within a turn but repeat between turns.
        std::size_t slowCount = 0;
        for (const CircuitStretch& s : t.SlowStretches) {
            for (auto* box :
                 Stretch(*circuit, object->transform(), "Slow", slowCount, metres(s.From), metres(s.To)))
                slow.push_back(box);
        }
        turn->SetSlowZones(slow);
        std::vector<Engine::BoxCollider*> noDrift;
        std::size_t noDriftCount = 0;
        for (const CircuitStretch& s : t.NoDriftStretches) {
            for (auto* box : Stretch(*circuit, object->transform(), "NoDrift", noDriftCount, metres(s.From),
                                     metres(s.To)))
                noDrift.push_back(box);
        }
        turn->SetNoDriftZones(noDrift);
        turns.push_back(turn);
    }
    // The list keeps the data's order, which is the order in which the turns are driven from the
    // start.
    circuit->SetTurns(turns);
    return circuit;
}

}  // namespace Game::Content
