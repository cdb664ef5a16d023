#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/circuits/CircuitData.h"

namespace Game::Content {

// The circuit scenes of the races: one per entry of kCircuitNames (content/sheets/CircuitNames.h), each built
// from the circuit's data file data/circuits/<Circuit>.json.

// The built-in data table's name of a circuit's data file: "Circuits/<Circuit>".
std::string CircuitDataName(std::string_view circuit);

// The data of a circuit whose file is registered, read and checked; nothing with the reason in `error`.
std::optional<CircuitData> LoadCircuitData(std::string_view circuit, std::string& error);

// Builds a circuit scene's content into the active scene: the "ScreenObjects" root and, under it, the circuit
// screen's view and the circuit (CircuitBuilder) dressed with its road, ground and scenery (CircuitDressing).
// A circuit that cannot be built is logged as an error and leaves the view alone under the root; one whose
// theme's style cannot be read is logged and left bare.
void BuildCircuitScene(std::string_view scene, const std::optional<CircuitData>& data,
                       const std::string& error);

// Registers every circuit's data file and scene, the scenery's style files and the finish line's template
// (idempotent).
void RegisterCircuitScenes();

}  // namespace Game::Content
