#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/DateTime.h"
#include "engine/core/Guid.h"
#include "engine/core/JsonScalar.h"
#include "engine/core/JsonValue.h"

// The record mapper's scalar rules (what a field of each type accepts), shared by the tree and the text
// readings so that both decide alike. Every refusal throws a JsonError.
namespace Engine::JsonDetail {

[[noreturn]] void Fail(std::string problem);
// "an object", "null", "the number 1.5", "the text \"abc\"" ... for error messages.
std::string Describe(const JsonValue& value);
std::string Describe(const Scalar& value);

std::int64_t ReadSigned(const Scalar& value, std::int64_t min, std::int64_t max);
std::uint64_t ReadUnsigned(const Scalar& value, std::uint64_t max);
double ReadDouble(const Scalar& value);
float ReadFloat(const Scalar& value);
bool ReadBool(const Scalar& value);
void ReadString(const Scalar& value, std::string& out);
void ReadGuid(const Scalar& value, Guid& out);
void ReadDateTime(const Scalar& value, DateTime& out);
JsonValue WriteDouble(double value);
JsonValue WriteFloat(float value);
void ExpectObject(const JsonValue& value);
void ExpectArray(const JsonValue& value);
std::int64_t ReadKeyInt(std::string_view key, std::int64_t min, std::int64_t max);
std::uint64_t ReadKeyUnsigned(std::string_view key, std::uint64_t max);

template <typename T>
void ReadInteger(const Scalar& value, T& out) {
    if constexpr (std::is_signed_v<T>) {
        out = static_cast<T>(ReadSigned(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else {
        out = static_cast<T>(ReadUnsigned(value, std::numeric_limits<T>::max()));
    }
}

template <typename M>
M MapKey(std::string_view key) {
    if constexpr (std::same_as<M, std::string>) {
        return M(key);
    } else if constexpr (std::is_signed_v<M>) {
        return static_cast<M>(ReadKeyInt(key, std::numeric_limits<M>::min(), std::numeric_limits<M>::max()));
    } else {
        return static_cast<M>(ReadKeyUnsigned(key, std::numeric_limits<M>::max()));
    }
}

}  // namespace Engine::JsonDetail
