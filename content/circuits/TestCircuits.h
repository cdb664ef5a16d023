#pragma once

#include <optional>
#include <string_view>

#include "content/circuits/CircuitData.h"

namespace Game::Content {

// Small circuits for the race's headless tests, each in a scene of its own name with the "ScreenObjects"
// root:
// - "T_Straight": an open 200 m straight along +Z with no turns; start at 5 %, finish at 50 % (100 m).
// - "T_OneTurn": an open road of 300 m along +Z, a right-hand quarter circle of 50 m radius, then 300 m
//   along +X; one turn from 285 m to 385 m with a slow stretch (320 to 345 m) and a no-drift stretch (350 to
//   370 m); start at 2 %, finish at 560 m.
// - "T_Loop": a closed stadium of two 150 m straights and two right-hand half circles of 40 m radius, its
// seam
//   halfway along a straight; two turns, one per bend; start at 2 %, finish at 98 %.
inline constexpr std::string_view kTestStraightCircuit = "T_Straight";
inline constexpr std::string_view kTestOneTurnCircuit = "T_OneTurn";
inline constexpr std::string_view kTestLoopCircuit = "T_Loop";

// The data of a test circuit; nothing for another name.
std::optional<CircuitData> TestCircuitData(std::string_view name);

// Registers the three test circuits' scenes and the finish line's template (idempotent). The game does not.
void RegisterTestCircuitScenes();

}  // namespace Game::Content
