#pragma once

#include <array>
#include <string_view>

namespace Game::Content {

// The circuit scenes and the circuit objects in them that the "Races" sheet may name. Each circuit is built
// from its data file data/circuits/<Circuit>.json; the content check refuses a race that names anything else.
struct CircuitName {
    std::string_view Scene;
    std::string_view Circuit;
};

inline constexpr std::array<CircuitName, 5> kCircuitNames = {{
    {"SCR_CircuitTraining", "TrainingLoop"},
    {"SCR_CircuitHarbour", "HarbourDusk"},
    {"SCR_CircuitCanyon", "DesertCanyon"},
    {"SCR_CircuitCity", "CityNight"},
    {"SCR_CircuitMountain", "MountainPass"},
}};

}  // namespace Game::Content
