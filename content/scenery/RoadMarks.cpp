/*
 * Derives where paint and kerbs go from the circuit's spline and its listed turns. Of samples the
 * heading along each turn and keeps the stretch that bends tightly enough, as an inside kerb over
 * its whole length and an outside kerb over its later half. Breaks then turns the marks into
 * distances for the road's rows, so that sections can be coloured whole.
 */
#include "content/scenery/RoadMarks.h"

#include <algorithm>
#include <cmath>

#include "content/scenery/RoadLayout.h"

namespace Game::Content {

using Engine::Vector3;

namespace {

// A bend tighter than this radius gets kerbs.
constexpr float kKerbRadius = 250.0f;
constexpr float kProbeStep = 1.0f;

Vector3 Forward(const Race::CircuitBehaviour& circuit, float distance) {
    Vector3 position;
    Engine::Quaternion rotation;
    float direction = 0.0f;
    circuit.EvaluateSplineNormalized(distance / circuit.Length(), 0.0f, 0.0f, 0.0f, position, rotation,
                                     direction);
    return rotation * Vector3::forward();
}

}  // namespace

RoadMarks RoadMarks::Of(const Race::CircuitBehaviour& circuit, const CircuitData& data) {
    RoadMarks marks;
    const float length = circuit.Length();
    marks.Start = circuit.TrackStartPos();
    marks.Finish = circuit.TrackFinishPos();
    for (const CircuitTurn& turn : data.Turns) {
        // Turns are given in percent of the road's length: 25 on a 2000 m circuit is 500 m.
        const float begin = turn.Begin * 0.01f * length;
        const float end = turn.End * 0.01f * length;
        // Where, within the turn, the road bends tighter than a kerb's radius, and which way on the whole.
        float first = -1.0f;
        float last = -1.0f;
        float sense = 0.0f;
        Vector3 previous = Forward(circuit, begin);
        for (float d = begin + kProbeStep; d <= end; d += kProbeStep) {
            const Vector3 forward = Forward(circuit, d);
            // The y component sees turning from above, so crests and dips do not count as bends.
            const float turning = Vector3::Cross(previous, forward).y;  // above 0 bending right
            const float angle = std::asin(std::clamp(std::fabs(turning), 0.0f, 1.0f));
            // With 1 m steps and a 250 m radius the threshold is 0.004 radians a step. The span
            // runs from the first tight step to the last, so a straighter piece between them gets
            // the kerb too.
            if (angle > kProbeStep / kKerbRadius) {
                if (first < 0.0f) first = d - kProbeStep;
                last = d;
                sense += turning;
            }
            previous = forward;
        }
        if (first < 0.0f || last - first < 2.0f * kKerbBlockLength) continue;
        // Whole blocks, so that each kerb ends on a block's end.
        const int blocks = static_cast<int>(std::ceil((last - first) / kKerbBlockLength));
        // A stretch from 100 m to 107 m needs 4 blocks and grows to 108 m, unless the turn ends
        // sooner.
        last = std::min(end, first + static_cast<float>(blocks) * kKerbBlockLength);
        const float inside = sense > 0.0f ? -1.0f : 1.0f;  // a right-hand bend's inside is the driver's right
        marks.Kerbs.push_back({first, last, inside});
        // The middle of the span, rounded down to a block's start: for 100 m to 106 m it is 102 m.
        const float apex = first + kKerbBlockLength * std::floor(0.5f * (last - first) / kKerbBlockLength);
        marks.Kerbs.push_back({apex, last, -inside});
    }
    return marks;
}

// The list is unsorted and may repeat distances or run past the length; RoadPath's constructor
// sorts, filters and merges it.
std::vector<float> RoadMarks::Breaks(float length) const {
    std::vector<float> breaks;
    const float period = kCentreDashLength + kCentreDashGap;
    for (float d = 0.0f; d < length; d += period) {
        breaks.push_back(d);
        breaks.push_back(d + kCentreDashLength);
    }
    for (const KerbSpan& kerb : Kerbs) {
        for (float d = kerb.From; d < kerb.To + 0.01f; d += kKerbBlockLength)
            breaks.push_back(std::min(d, kerb.To));
    }
    breaks.push_back(Start);
    breaks.push_back(Start + kStartLineDepth);
    for (int i = 0; i <= 2; ++i)
        breaks.push_back(Finish + static_cast<float>(i) * kChequerSize);
    return breaks;
}

}  // namespace Game::Content
