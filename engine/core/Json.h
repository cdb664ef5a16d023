#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Guid.h"

// JSON: one tree type (nlohmann::ordered_json, object keys in insertion order) and one record mapper.
//
// A record type declares its fields once, in output order (a record with private fields befriends
// Engine::JsonFields<T>; a record needs a default constructor):
//
//     template <>
//     struct Engine::JsonFields<Race> {
//         static constexpr auto fields = std::make_tuple(Engine::JsonField("RaceId", &Race::RaceId),
//                                                        Engine::JsonField("Difficulty", &Race::Difficulty));
//     };
//
// and an enum used in a record declares its values (optionally written as their names):
//
//     template <>
//     struct Engine::JsonEnum<Step> {
//         static constexpr std::array<Engine::JsonEnumEntry<Step>, 2> entries{
//             {{Step::A, "A"}, {Step::B, "B"}}};
//         static constexpr bool asText = false;  // optional; true writes the names
//     };
//
// Field types: bool, every integer type, float, double, std::string, enums with a JsonEnum table, Guid
// (its text), DateTime (ISO 8601 text), std::vector<T>, ordered maps with text or integer keys
// (Engine::OrderedMap, or any map with Set, clear and iteration over key/value pairs), std::optional<T>
// and std::shared_ptr<T> (null when empty), JsonValue (the subtree as it is) and other records. JsonCodec<T>
// can be specialised for further types: static Write(const T&) -> JsonValue and static Read(const JsonValue&,
// T&), optionally ReadText(JsonTextReader&, T&).
//
// Reading rules:
// - Keys match field names exactly (case-sensitive); unknown keys are ignored; missing keys keep the value
//   the field already has (its default); a key given twice: the last one wins (see Parse).
// - Structure is strict: an object or array where a scalar is expected, a scalar where an object or array
//   is expected, null into a number, bool, enum, GUID or date, a number with a fraction into an integer, a
//   value outside the integer type's range or the float type's finite range, NaN or an infinity, an enum
//   value outside its table: each is an error.
// - Scalars convert leniently: an integer field takes a JSON number without a fraction (3, 3.0, 1e2) or a
//   text holding one (white space around it allowed); a float field takes a number or a numeric text; a
//   bool field takes true/false or the texts "true"/"false" in any case; a text field takes a number as its
//   shortest round-trip text ("1.5"; 1.0 gives "1") and a bool as "true"/"false". An enum takes its
//   number, a numeric text, or an entry's name (exact).
// - null: a text field becomes "", a list or map becomes empty, a record is reset to its default, an
//   optional becomes empty.
// - Lists and maps are replaced by what is read (never merged with their defaults); a record field is read
//   into the value it already holds, so its own missing keys keep their values.
// - On error the target may be partly written; callers discard it.
// Writing: keys in field declaration order, map entries in insertion order, empty optionals as null; a
// non-finite float or double is an error (it could not be read back).
// Every error is a JsonError whose message names the place, as "$.BoughtCars.CAR_A.OwnerGUID: ...".
namespace Engine {

using JsonValue = nlohmann::ordered_json;

class JsonError : public std::exception {
  public:
    explicit JsonError(std::string problem);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& problem() const { return problem_; }
    // "$" followed by the keys and indexes leading to the offending value ("$" for the whole document).
    std::string path() const { return "$" + path_; }

    // Adds the enclosing key or index in front of the path, while the error travels outwards.
    void PrependKey(std::string_view key);
    void PrependIndex(std::size_t index);

  private:
    void Compose();

    std::string problem_;
    std::string path_;
    std::string message_;
};

namespace Json {

inline constexpr int MaxDepth = 64;
inline constexpr std::size_t MaxDocumentBytes = 16u * 1024u * 1024u;

// Strict JSON text (RFC 8259, UTF-8, no byte-order mark, no comments) to a tree. Errors (a JsonError naming
// line and column): malformed text, invalid UTF-8 or lone surrogate escapes, text after the value, a number
// beyond the double range, nesting of objects and arrays deeper than MaxDepth, or a text longer than
// MaxDocumentBytes. A duplicate key keeps the position of its first occurrence and the value of its last.
JsonValue Parse(std::string_view text);

// The tree as text: compact with no white space ({"a":1,"b":[1,2]}), or indented by two spaces with ": "
// after keys. Floating-point numbers are written as their shortest round-trip text with a ".0" kept on whole
// numbers ("1.0", "0.1", "1E+15"); NaN and infinities as null. Invalid UTF-8 in texts is written as U+FFFD.
std::string Dump(const JsonValue& value, bool indented = false);

}  // namespace Json

// --- field and enum tables ------------------------------------------------------------------------------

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

// --- conversion helpers (Json.cpp) ---------------------------------------------------------------------

namespace JsonDetail {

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

Scalar ScalarOf(const JsonValue& value);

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

class JsonLexer;

}  // namespace JsonDetail

// A pull reader over JSON text: the mapper's way of reading records straight from text without building the
// tree first. It checks the same grammar and limits as Json::Parse (the size one when constructed). Codecs
// that have no text reading of their own are given the value's subtree.
class JsonTextReader {
  public:
    explicit JsonTextReader(std::string_view text);
    ~JsonTextReader();
    JsonTextReader(const JsonTextReader&) = delete;
    JsonTextReader& operator=(const JsonTextReader&) = delete;

    // Consumes a null literal when it is the next value.
    bool TryNull();
    // The next value, which must be a scalar (its text stays valid until the next scalar is read).
    JsonDetail::Scalar ReadScalar();
    // Consumes "{" / "[" when it comes next; false (nothing consumed) otherwise.
    bool BeginObject();
    bool BeginArray();
    // The next key of the open object (valid until the next key is read), or false at its end.
    bool NextMember(std::string_view& key);
    // Whether the open array has another item.
    bool NextItem();
    void SkipValue();
    void ReadTree(JsonValue& out);
    // Only white space may follow the document's value.
    void Finish();

  private:
    std::unique_ptr<JsonDetail::JsonLexer> lexer_;
};

namespace JsonDetail {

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
    static void Read(const JsonValue& json, T& out) { Self::ReadScalar(ScalarOf(json), out); }
    static void ReadText(JsonTextReader& reader, T& out) { Self::ReadScalar(reader.ReadScalar(), out); }
};

}  // namespace JsonDetail

// --- codecs --------------------------------------------------------------------------------------------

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
            return JsonValue(static_cast<std::int64_t>(value));
        } else {
            return JsonValue(static_cast<std::uint64_t>(value));
        }
    }
    static void ReadScalar(const JsonDetail::Scalar& s, T& out) { JsonDetail::ReadInteger(s, out); }
};

template <>
struct JsonCodec<float> : JsonDetail::ScalarCodec<float, JsonCodec<float>> {
    static JsonValue Write(float value) { return JsonDetail::WriteFloat(value); }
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

template <typename E>
requires std::is_enum_v<E>
struct JsonCodec<E> : JsonDetail::ScalarCodec<E, JsonCodec<E>> {
    static_assert(
        requires { JsonEnum<E>::entries; }, "an enum in a JSON record needs a JsonEnum<E> table");
    using U = std::underlying_type_t<E>;

    static constexpr bool AsText() {
        if constexpr (requires { JsonEnum<E>::asText; }) return JsonEnum<E>::asText;
        return false;
    }
    static JsonValue Write(E value) {
        if constexpr (AsText()) {
            for (const auto& entry : JsonEnum<E>::entries)
                if (entry.value == value) return JsonValue(std::string(entry.name));
        }
        return JsonCodec<U>::Write(static_cast<U>(value));
    }
    static void ReadScalar(const JsonDetail::Scalar& s, E& out) {
        if (s.type == JsonValue::value_t::string) {
            for (const auto& entry : JsonEnum<E>::entries) {
                if (entry.name == s.text) {
                    out = entry.value;
                    return;
                }
            }
        }
        U number{};
        try {
            JsonDetail::ReadInteger(s, number);
        } catch (const JsonError&) {
            JsonDetail::Fail(JsonDetail::Describe(s) + " is not a value of the enum");
        }
        for (const auto& entry : JsonEnum<E>::entries) {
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
    static JsonValue Write(const std::vector<T, A>& list) {
        JsonValue json(JsonValue::value_t::array);
        auto& array = json.get_ref<JsonValue::array_t&>();
        array.reserve(list.size());
        for (const auto& item : list)
            array.push_back(JsonCodec<T>::Write(item));
        return json;
    }
    static void Read(const JsonValue& json, std::vector<T, A>& out) {
        out.clear();
        if (json.is_null()) return;
        JsonDetail::ExpectArray(json);
        const auto& array = json.get_ref<const JsonValue::array_t&>();
        out.reserve(array.size());
        for (std::size_t i = 0; i < array.size(); ++i) {
            T item{};
            try {
                JsonCodec<T>::Read(array[i], item);
            } catch (JsonError& e) {
                e.PrependIndex(i);
                throw;
            }
            out.push_back(std::move(item));
        }
    }
    static void ReadText(JsonTextReader& reader, std::vector<T, A>& out) {
        out.clear();
        if (reader.TryNull()) return;
        if (!reader.BeginArray()) JsonDetail::Fail("expected an array");
        while (reader.NextItem()) {
            T item{};
            JsonDetail::ReadFromText(reader, item);
            out.push_back(std::move(item));
        }
    }
};

template <typename T>
struct JsonCodec<std::optional<T>> {
    static JsonValue Write(const std::optional<T>& value) {
        return value ? JsonCodec<T>::Write(*value) : JsonValue(nullptr);
    }
    static void Read(const JsonValue& json, std::optional<T>& out) {
        if (json.is_null()) {
            out.reset();
            return;
        }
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

template <typename M>
using JsonMapKey = std::remove_cvref_t<decltype(std::declval<const M&>().begin()->first)>;
template <typename M>
using JsonMapValue = std::remove_cvref_t<decltype(std::declval<const M&>().begin()->second)>;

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
                object.emplace_back(std::to_string(key), JsonCodec<V>::Write(value));
            }
        }
        return json;
    }
    static void Read(const JsonValue& json, M& out) {
        out.clear();
        if (json.is_null()) return;
        JsonDetail::ExpectObject(json);
        for (const auto& member : json.get_ref<const JsonValue::object_t&>()) {
            // Named references, not a structured binding: lambdas may not capture bindings before C++20's
            // relaxation, which not every compiler this tree is checked with has.
            const std::string& key = member.first;
            const JsonValue& value = member.second;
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
            K mapKey = JsonDetail::MapKey<K>(key);
            V item{};
            JsonDetail::ReadFromText(reader, item);
            out.Set(std::move(mapKey), std::move(item));
        }
    }
};

template <typename T>
requires JsonRecord<T>
struct JsonCodec<T> {
    static constexpr const auto& Fields() { return JsonFields<T>::fields; }
    static constexpr std::size_t kCount =
        std::tuple_size_v<std::remove_cvref_t<decltype(JsonFields<T>::fields)>>;
    static_assert(JsonDetail::UniqueFieldNames(JsonFields<T>::fields, std::make_index_sequence<kCount>{}),
                  "two fields of a JSON record share a name");

    static JsonValue Write(const T& record) {
        JsonValue json(JsonValue::value_t::object);
        auto& object = json.get_ref<JsonValue::object_t&>();
        std::apply(
            [&](const auto&... field) {
                object.reserve(sizeof...(field));
                (object.emplace_back(std::string(field.name), WriteField(record.*(field.member))), ...);
            },
            Fields());
        return json;
    }

    static void Read(const JsonValue& json, T& out) {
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
        bool seen[kCount + 1] = {};
        std::string_view key;
        while (reader.NextMember(key)) {
            if (!ReadMemberText(reader, key, out, seen, std::make_index_sequence<kCount>{}))
                reader.SkipValue();
        }
    }

  private:
    template <typename F>
    using MemberOf = typename std::remove_cvref_t<F>::Member;

    template <typename M>
    static JsonValue WriteField(const M& value) {
        static_assert(JsonSupported<M>, "a field type of this JSON record has no JsonCodec");
        return JsonCodec<M>::Write(value);
    }

    template <std::size_t... I>
    static bool ReadMemberText(JsonTextReader& reader, std::string_view key, T& out, bool* seen,
                               std::index_sequence<I...>) {
        return ((key == std::get<I>(Fields()).name ? (ReadOnce<I>(reader, out, seen), true) : false) || ...);
    }
    template <std::size_t I>
    static void ReadOnce(JsonTextReader& reader, T& out, bool* seen) {
        if (seen[I]) JsonDetail::Fail("duplicate key");
        seen[I] = true;
        JsonDetail::ReadFromText(reader, out.*(std::get<I>(Fields()).member));
    }
};

// --- entry points --------------------------------------------------------------------------------------

namespace Json {

template <typename T>
JsonValue ToJson(const T& value) {
    static_assert(JsonSupported<T>, "this type has no JsonCodec (declare JsonFields or JsonEnum for it)");
    return JsonCodec<T>::Write(value);
}

// Reads the tree into `out` by the rules above; throws JsonError.
template <typename T>
void FromJson(const JsonValue& json, T& out) {
    static_assert(JsonSupported<T>, "this type has no JsonCodec (declare JsonFields or JsonEnum for it)");
    JsonCodec<T>::Read(json, out);
}

template <typename T>
T FromJson(const JsonValue& json) {
    T out{};
    FromJson(json, out);
    return out;
}

template <typename T>
std::string Serialize(const T& value, bool indented = false) {
    return Dump(ToJson(value), indented);
}

// The value read from the text into a default T: exactly FromJson<T>(Parse(text)), errors included. The text
// is first read straight into the record, which skips building the tree; any failure there (an error, or a
// field given twice) reads it again through the tree, so the result and the error are always the tree's.
template <typename T>
T Deserialize(std::string_view text) {
    static_assert(JsonSupported<T>, "this type has no JsonCodec (declare JsonFields or JsonEnum for it)");
    if (text.size() <= MaxDocumentBytes) {
        try {
            JsonTextReader reader(text);
            T out{};
            JsonDetail::ReadFromText(reader, out);
            reader.Finish();
            return out;
        } catch (const JsonError&) {
            // Fall through to the tree.
        }
    }
    return FromJson<T>(Parse(text));
}

}  // namespace Json

}  // namespace Engine
