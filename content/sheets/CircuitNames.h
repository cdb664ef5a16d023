#pragma once

#include <array>
#include <string_view>

namespace Game::Content {

// The circuit scenes and the circuit objects in them that the built-in "Races" sheet may name. The scenes
// are not built yet, so these are the agreed names they will have; the content check refuses a race that
// names anything else, and the scene work renames them here and in the sheet together.
struct CircuitName {
    std::string_view Scene;
    std::string_view Circuit;
};

inline constexpr std::array<CircuitName, 3> kCircuitNames = {{
    {"SCR_Circuit01", "Circuit01"},
    {"SCR_Circuit02", "Circuit02"},
    {"SCR_Circuit03", "Circuit03"},
}};

}  // namespace Game::Content
