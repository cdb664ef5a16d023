#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/core/JsonValue.h"

// The tables a record or an enum declares for the record mapper (see JsonMapper.h).
namespace Engine {

template <typename C, typename M>
struct JsonFieldDef {
    using Class = C;
    using Member = M;
    std::string_view name;
    M C::*member;
};

template <typename C, typename M>
constexpr JsonFieldDef<C, M> JsonField(std::string_view name, M C::*member) {
    return {name, member};
}

// Specialise with `static constexpr auto fields = std::make_tuple(JsonField(...), ...);`.
template <typename T>
struct JsonFields;

template <typename E>
struct JsonEnumEntry {
    E value;
    std::string_view name;
};

// Specialise with `static constexpr std::array<JsonEnumEntry<E>, N> entries` and optionally
// `static constexpr bool asText = true`.
template <typename E>
struct JsonEnum;

template <typename T>
struct JsonCodec;

template <typename T>
concept JsonRecord = requires {
    JsonFields<T>::fields;
};

template <typename T>
concept JsonSupported = requires(const T& value, const JsonValue& json, T& out) {
    { JsonCodec<T>::Write(value) } -> std::same_as<JsonValue>;
    JsonCodec<T>::Read(json, out);
};

namespace JsonDetail {

// Whether no two fields of a table share a name (checked when a record's codec is made).
template <typename Tuple, std::size_t... I>
constexpr bool UniqueFieldNames(const Tuple& fields, std::index_sequence<I...>) {
    if constexpr (sizeof...(I) < 2) {
        return true;
    } else {
        const std::string_view names[] = {std::get<I>(fields).name...};
        for (std::size_t a = 0; a < sizeof...(I); ++a)
            for (std::size_t b = a + 1; b < sizeof...(I); ++b)
                if (names[a] == names[b]) return false;
        return true;
    }
}

}  // namespace JsonDetail

}  // namespace Engine
