#pragma once

#include <nlohmann/json.hpp>

namespace Engine {

// The JSON tree: object keys keep their insertion order.
using JsonValue = nlohmann::ordered_json;

}  // namespace Engine
