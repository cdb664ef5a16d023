/*
 * Turns C++ values into JsonValue trees and back by choosing a JsonCodec specialization from the
 * static type of a field. Write builds a tree, Read fills a value from a tree, and ReadText pulls
 * the value straight from a JsonTextReader. Scalar types send both readings through a single
 * ReadScalar rule, while containers and records recurse into the codecs of their parts. Reading
 * changes the target in place, so a JsonError thrown midway can leave a list, map or record partly
 * filled. The tree readings add the key or index to such an error as it passes outwards.
 */
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Guid.h"
#include "engine/core/JsonConversions.h"
#include "engine/core/JsonError.h"
#include "engine/core/JsonFields.h"
#include "engine/core/JsonTextReader.h"
#include "engine/core/JsonValue.h"

// The record mapper's codecs: how each field type is written to a tree and read from a tree or from text.
// The rules they follow are listed in JsonMapper.h.
namespace Engine {

namespace JsonDetail {

// Lets a codec that has only Write and Read take part in text reading: its value is first
// collected as a subtree, then read by the tree rule. A codec with ReadText skips that
// intermediate tree.
template <typename T>
void ReadFromText(JsonTextReader& reader, T& out) {
    if constexpr (requires { JsonCodec<T>::ReadText(reader, out); }) {
        JsonCodec<T>::ReadText(reader, out);
    } else {
        JsonValue subtree;
        reader.ReadTree(subtree);
        JsonCodec<T>::Read(subtree, out);
    }
}

// The codec of a scalar type, from its rule on a Scalar.
template <typename T, typename Self>
struct ScalarCodec {
    // Self is the derived codec, which supplies ReadScalar. The tree and the text differ only in
    // where the Scalar comes from, so a type's acceptance rule stands in one place.
    static void Read(const JsonValue& json, T& out) { Self::ReadScalar(ScalarOf(json), out); }
    static void ReadText(JsonTextReader& reader, T& out) { Self::ReadScalar(reader.ReadScalar(), out); }
};

}  // namespace JsonDetail

template <>
struct JsonCodec<bool> : JsonDetail::ScalarCodec<bool, JsonCodec<bool>> {
    static JsonValue Write(bool value) { return JsonValue(value); }
    static void ReadScalar(const JsonDetail::Scalar& s, bool& out) { out = JsonDetail::ReadBool(s); }
};

template <typename T>
requires(std::integral<T> && !std::same_as<T, bool>) struct JsonCodec<T>
    : JsonDetail::ScalarCodec<T, JsonCodec<T>> {
    static JsonValue Write(T value) {
        if constexpr (std::is_signed_v<T>) {
            // Non-negative numbers are unsigned in parsed trees too, so written and parsed trees compare
            // equal.
            if (value >= 0) return JsonValue(static_cast<std::uint64_t>(value));
            // Only negative values get here: 5 is stored as unsigned 5, -5 as signed -5.
            return JsonValue(static_cast<std::int64_t>(value));
        } else {
            return JsonValue(static_cast<std::uint64_t>(value));
        }
    }
    // The range is that of T itself, so 300 read into an 8-bit field throws instead of wrapping.
    static void ReadScalar(const JsonDetail::Scalar& s, T& out) { JsonDetail::ReadInteger(s, out); }
};

template <>
struct JsonCodec<float> : JsonDetail::ScalarCodec<float, JsonCodec<float>> {
    static JsonValue Write(float value) { return JsonDetail::WriteFloat(value); }
    // Whole numbers and numeric texts are accepted too; NaN and the infinities are refused in both
    // directions.
    static void ReadScalar(const JsonDetail::Scalar& s, float& out) { out = JsonDetail::ReadFloat(s); }
};

template <>
struct JsonCodec<double> : JsonDetail::ScalarCodec<double, JsonCodec<double>> {
    static JsonValue Write(double value) { return JsonDetail::WriteDouble(value); }
    static void ReadScalar(const JsonDetail::Scalar& s, double& out) { out = JsonDetail::ReadDouble(s); }
};

template <>
struct JsonCodec<std::string> : JsonDetail::ScalarCodec<std::string, JsonCodec<std::string>> {
    static JsonValue Write(const std::string& value) { return JsonValue(value); }
    // Lenient on purpose of the rule in ReadString: numbers and booleans become their text and
    // null becomes an empty string, while arrays and objects throw.
    static void ReadScalar(const JsonDetail::Scalar& s, std::string& out) { JsonDetail::ReadString(s, out); }
};

template <>
struct JsonCodec<Guid> : JsonDetail::ScalarCodec<Guid, JsonCodec<Guid>> {
    static JsonValue Write(const Guid& value) { return JsonValue(value.ToString()); }
    static void ReadScalar(const JsonDetail::Scalar& s, Guid& out) { JsonDetail::ReadGuid(s, out); }
};

template <>
struct JsonCodec<DateTime> : JsonDetail::ScalarCodec<DateTime, JsonCodec<DateTime>> {
    static JsonValue Write(const DateTime& value) { return JsonValue(value.ToIso8601()); }
    static void ReadScalar(const JsonDetail::Scalar& s, DateTime& out) { JsonDetail::ReadDateTime(s, out); }
};

// A free-form part of a record: the subtree as it is.
template <>
struct JsonCodec<JsonValue> {
    static JsonValue Write(const JsonValue& value) { return value; }
    static void Read(const JsonValue& json, JsonValue& out) { out = json; }
    static void ReadText(JsonTextReader& reader, JsonValue& out) { reader.ReadTree(out); }
};

// Reads an enum from an entry's name or from its number, whichever form Write uses, and accepts
// only values listed in the JsonEnum table. Write gives the number unless the table sets asText.
template <typename E>
requires std::is_enum_v<E>
struct JsonCodec<E> : JsonDetail::ScalarCodec<E, JsonCodec<E>> {
    static_assert(
        requires { JsonEnum<E>::entries; }, "an enum in a JSON record needs a JsonEnum<E> table");
    using U = std::underlying_type_t<E>;

    // The requires test lets a table leave asText out, which counts as false. The result is a
    // compile-time constant, so Write can test it with if constexpr.
    static constexpr bool AsText() {
        if constexpr (requires { JsonEnum<E>::asText; }) return JsonEnum<E>::asText;
        return false;
    }
    static JsonValue Write(E value) {
        if constexpr (AsText()) {
            for (const auto& entry : JsonEnum<E>::entries)
                if (entry.value == value) return JsonValue(std::string(entry.name));
        }
        // Reached when asText is off, and also when it is on but the value has no entry, so a
        // value without a name is still written as its number.
        return JsonCodec<U>::Write(static_cast<U>(value));
    }
    static void ReadScalar(const JsonDetail::Scalar& s, E& out) {
        // Names come first and must match exactly. A text that is no name goes on to the number
        // reading, so the text "2" selects the entry whose number is 2.
        if (s.type == JsonValue::value_t::string) {
            for (const auto& entry : JsonEnum<E>::entries) {
                if (entry.name == s.text) {
                    out = entry.value;
                    return;
                }
            }
        }
        U number{};
        // A text such as "Blue" that is neither a name nor a number would otherwise be reported as
        // a bad number; the catch replaces that with a message about the enum.
        try {
            JsonDetail::ReadInteger(s, number);
        } catch (const JsonError&) {
            JsonDetail::Fail(JsonDetail::Describe(s) + " is not a value of the enum");
        }
        for (const auto& entry : JsonEnum<E>::entries) {
            // Compared as numbers, so an unlisted number is refused before it is ever turned into
            // an E.
            if (static_cast<U>(entry.value) == number) {
                out = entry.value;
                return;
            }
        }
        JsonDetail::Fail(JsonDetail::Describe(s) + " is not a value of the enum");
    }
};

template <typename T, typename A>
struct JsonCodec<std::vector<T, A>> {
    // Fills the array inside the tree through a reference, so the items are not copied from a
    // separate list afterwards.
    static JsonValue Write(const std::vector<T, A>& list) {
        JsonValue json(JsonValue::value_t::array);
        auto& array = json.get_ref<JsonValue::array_t&>();
        array.reserve(list.size());
        for (const auto& item : list)
            array.push_back(JsonCodec<T>::Write(item));
        return json;
    }
    static void Read(const JsonValue& json, std::vector<T, A>& out) {
        // The old contents are dropped before anything is checked, so reading replaces the list
        // and does not append to it. Null leaves it empty.
        out.clear();
        if (json.is_null()) return;
        JsonDetail::ExpectArray(json);
        const auto& array = json.get_ref<const JsonValue::array_t&>();
        out.reserve(array.size());
        for (std::size_t i = 0; i < array.size(); ++i) {
            // A new item for each element, so nothing carries over from the one before; T must be
            // default-constructible.
            T item{};
            try {
                JsonCodec<T>::Read(array[i], item);
            } catch (JsonError& e) {
                // Inner errors collect their path from the inside out. A failure in the third item
                // of a field Cars gains "[2]" here and ".Cars" in the record's codec, giving
                // "$.Cars[2]: ...".
                e.PrependIndex(i);
                throw;
            }
            out.push_back(std::move(item));
        }
    }
    static void ReadText(JsonTextReader& reader, std::vector<T, A>& out) {
        out.clear();
        // Null has to be tested before BeginArray, since it stands for an empty list and not for a
        // wrong type.
        if (reader.TryNull()) return;
        if (!reader.BeginArray()) JsonDetail::Fail("expected an array");
        while (reader.NextItem()) {
            T item{};
            // The item's whole value must be consumed here, so that the next NextItem call starts
            // at the following item or at the end.
            JsonDetail::ReadFromText(reader, item);
            out.push_back(std::move(item));
        }
    }
};

template <typename T>
struct JsonCodec<std::optional<T>> {
    static JsonValue Write(const std::optional<T>& value) {
        // An empty optional is written as null and not left out, so a record keeps a member for
        // it.
        return value ? JsonCodec<T>::Write(*value) : JsonValue(nullptr);
    }
    static void Read(const JsonValue& json, std::optional<T>& out) {
        if (json.is_null()) {
            out.reset();
            return;
        }
        // An existing value is kept and read into. For a nested record this means that fields the
        // JSON does not mention keep what they held.
        if (!out) out.emplace();
        JsonCodec<T>::Read(json, *out);
    }
    static void ReadText(JsonTextReader& reader, std::optional<T>& out) {
        if (reader.TryNull()) {
            out.reset();
            return;
        }
        if (!out) out.emplace();
        JsonDetail::ReadFromText(reader, *out);
    }
};

// A shared record: null when empty; a value read into a fresh object (never into one that others share).
template <typename T>
struct JsonCodec<std::shared_ptr<T>> {
    static JsonValue Write(const std::shared_ptr<T>& value) {
        return value ? JsonCodec<T>::Write(*value) : JsonValue(nullptr);
    }
    static void Read(const JsonValue& json, std::shared_ptr<T>& out) {
        if (json.is_null()) {
            out.reset();
            return;
        }
        // If the read throws, the pointer still holds its old object. Fields the JSON does not
        // mention take the defaults of T, unlike with std::optional, which reads into the existing
        // value.
        auto fresh = std::make_shared<T>();
        JsonCodec<T>::Read(json, *fresh);
        out = std::move(fresh);
    }
    static void ReadText(JsonTextReader& reader, std::shared_ptr<T>& out) {
        if (reader.TryNull()) {
            out.reset();
            return;
        }
        auto fresh = std::make_shared<T>();
        JsonDetail::ReadFromText(reader, *fresh);
        out = std::move(fresh);
    }
};

// The key type is taken from what iteration yields, with const and reference removed, so a map
// class need not declare type names of its own.
template <typename M>
using JsonMapKey = std::remove_cvref_t<decltype(std::declval<const M&>().begin()->first)>;
template <typename M>
using JsonMapValue = std::remove_cvref_t<decltype(std::declval<const M&>().begin()->second)>;

// Matches map classes that offer clear and Set, with text or integer keys; std::map has no Set and
// does not match. A type with a JsonFields table is excluded because it would otherwise fit the
// record codec as well, and the choice would be ambiguous.
template <typename M>
concept JsonMapLike = !JsonRecord<M> && requires(M & map) {
    map.clear();
    map.Set(std::declval<JsonMapKey<M>>(), std::declval<JsonMapValue<M>>());
}
&&(std::same_as<JsonMapKey<M>, std::string> ||
   (std::integral<JsonMapKey<M>> && !std::same_as<JsonMapKey<M>, bool>));

template <typename M>
requires JsonMapLike<M>
struct JsonCodec<M> {
    using K = JsonMapKey<M>;
    using V = JsonMapValue<M>;

    static JsonValue Write(const M& map) {
        JsonValue json(JsonValue::value_t::object);
        auto& object = json.get_ref<JsonValue::object_t&>();
        // A map's keys are distinct, so entries go straight to the end (no per-key search).
        for (const auto& [key, value] : map) {
            if constexpr (std::same_as<K, std::string>) {
                object.emplace_back(key, JsonCodec<V>::Write(value));
            } else {
                // JSON keys are texts, so the integer key 7 is written as "7" and MapKey turns it
                // back when reading.
                object.emplace_back(std::to_string(key), JsonCodec<V>::Write(value));
            }
        }
        return json;
    }
    static void Read(const JsonValue& json, M& out) {
        // The map is replaced, not merged, and null gives an empty one.
        out.clear();
        if (json.is_null()) return;
        JsonDetail::ExpectObject(json);
        for (const auto& member : json.get_ref<const JsonValue::object_t&>()) {
            // Named references, not a structured binding: lambdas may not capture bindings before C++20's
            // relaxation, which not every compiler this tree is checked with has.
            const std::string& key = member.first;
            const JsonValue& value = member.second;
            // The key conversion is inside the try as well, so a bad integer key is reported with
            // its place just like a bad value.
            try {
                V item{};
                JsonCodec<V>::Read(value, item);
                out.Set(JsonDetail::MapKey<K>(key), std::move(item));
            } catch (JsonError& e) {
                e.PrependKey(key);
                throw;
            }
        }
    }
    // A key met twice takes the later value in the earlier place, as the tree's own duplicate rule does.
    static void ReadText(JsonTextReader& reader, M& out) {
        out.clear();
        if (reader.TryNull()) return;
        if (!reader.BeginObject()) JsonDetail::Fail("expected an object");
        std::string_view key;
        while (reader.NextMember(key)) {
            // The key is converted before the value is read, so nothing depends on the view once
            // the reader has moved on. It also makes a bad key fail before its value is read.
            K mapKey = JsonDetail::MapKey<K>(key);
            V item{};
            JsonDetail::ReadFromText(reader, item);
            out.Set(std::move(mapKey), std::move(item));
        }
    }
};

// Maps a record through its JsonFields table. Fields missing from the JSON keep their present
// values and members without a field are ignored, so a record can be read over one already filled
// with defaults.
template <typename T>
requires JsonRecord<T>
struct JsonCodec<T> {
    static constexpr const auto& Fields() { return JsonFields<T>::fields; }
    static constexpr std::size_t kCount =
        std::tuple_size_v<std::remove_cvref_t<decltype(JsonFields<T>::fields)>>;
    // Write appends members without looking for an existing key, and reading gives a value to the
    // first field that matches, so both depend on distinct names.
    static_assert(JsonDetail::UniqueFieldNames(JsonFields<T>::fields, std::make_index_sequence<kCount>{}),
                  "two fields of a JSON record share a name");

    static JsonValue Write(const T& record) {
        JsonValue json(JsonValue::value_t::object);
        auto& object = json.get_ref<JsonValue::object_t&>();
        // The fold writes the fields in table order, which fixes the order of the members.
        std::apply(
            [&](const auto&... field) {
                object.reserve(sizeof...(field));
                (object.emplace_back(std::string(field.name), WriteField(record.*(field.member))), ...);
            },
            Fields());
        return json;
    }

    static void Read(const JsonValue& json, T& out) {
        // Null resets the whole record, whereas an object changes just the fields it names.
        if (json.is_null()) {
            out = T{};
            return;
        }
        JsonDetail::ExpectObject(json);
        for (const auto& member : json.get_ref<const JsonValue::object_t&>()) {
            // Named references, not a structured binding: lambdas may not capture bindings before C++20's
            // relaxation, which not every compiler this tree is checked with has.
            const std::string& key = member.first;
            const JsonValue& value = member.second;
            try {
                std::apply(
                    [&](const auto&... field) {
                        // The first field of that name reads the value; the fold stops there.
                        static_cast<void>(((key == field.name ? (JsonCodec<MemberOf<decltype(field)>>::Read(
                                                                     value, out.*(field.member)),
                                                                 true)
                                                              : false) ||
                                           ...));
                    },
                    Fields());
            } catch (JsonError& e) {
                e.PrependKey(key);
                throw;
            }
        }
    }

    // A field met twice in one object fails here: the text is then read through the tree, whose rule (the
    // last value replaces the earlier one whole) a field-by-field read could not follow for nested records.
    static void ReadText(JsonTextReader& reader, T& out) {
        if (reader.TryNull()) {
            out = T{};
            return;
        }
        if (!reader.BeginObject()) JsonDetail::Fail("expected an object");
        // The extra element keeps the array from having size zero when a record has no fields.
        bool seen[kCount + 1] = {};
        std::string_view key;
        while (reader.NextMember(key)) {
            // The value of an unknown member must still be consumed, however deeply nested, before
            // NextMember can find the next key.
            if (!ReadMemberText(reader, key, out, seen, std::make_index_sequence<kCount>{}))
                reader.SkipValue();
        }
    }

  private:
    template <typename F>
    using MemberOf = typename std::remove_cvref_t<F>::Member;

    template <typename M>
    static JsonValue WriteField(const M& value) {
        // Checked here so that a field type without a codec gives this message in place of a long
        // template error.
        static_assert(JsonSupported<M>, "a field type of this JSON record has no JsonCodec");
        return JsonCodec<M>::Write(value);
    }

    template <std::size_t... I>
    static bool ReadMemberText(JsonTextReader& reader, std::string_view key, T& out, bool* seen,
                               std::index_sequence<I...>) {
        // The || fold stops at the matching field, so the key is not compared again after the
        // reader has moved past it. False tells ReadText that the value is still unread.
        return ((key == std::get<I>(Fields()).name ? (ReadOnce<I>(reader, out, seen), true) : false) || ...);
    }
    template <std::size_t I>
    static void ReadOnce(JsonTextReader& reader, T& out, bool* seen) {
        // Tested before reading, so a repeated key does not touch the field again. The array
        // belongs to one ReadText call, so a nested record tracks its own names.
        if (seen[I]) JsonDetail::Fail("duplicate key");
        seen[I] = true;
        JsonDetail::ReadFromText(reader, out.*(std::get<I>(Fields()).member));
    }
};

}  // namespace Engine
