#pragma once

#include <string>

#include "engine/core/OrderedMap.h"

namespace Game::Documents {

// The records' tables, by text key, in insertion order: value sums, debug text and the saved form all walk
// them in the order in which their entries came in.
template <typename V>
using OrderedTable = Engine::OrderedMap<std::string, V>;

}  // namespace Game::Documents
