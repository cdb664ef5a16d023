#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/JsonValue.h"

namespace Engine::JsonDetail {

// A scalar as the conversion rules see it, taken from a tree node or straight from text. For an object or an
// array only `type` is set (every scalar rule refuses those).
struct Scalar {
    JsonValue::value_t type = JsonValue::value_t::null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double number = 0;
    std::string_view text;
};

// A view of the tree node (its text stays the node's).
Scalar ScalarOf(const JsonValue& value);
// The tree node of a scalar (null for an object or array).
JsonValue ToValue(const Scalar& scalar);

}  // namespace Engine::JsonDetail
