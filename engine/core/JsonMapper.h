#pragma once

#include <string>
#include <string_view>

#include "engine/core/JsonCodec.h"
#include "engine/core/JsonReader.h"
#include "engine/core/JsonTextReader.h"
#include "engine/core/JsonValue.h"
#include "engine/core/JsonWriter.h"

// The record mapper: records, enums and other field types to and from the JSON tree (JsonValue) or text.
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
// and std::shared_ptr<T> (null when empty; a shared record is read into a fresh object), JsonValue (the
// subtree as it is) and other records. JsonCodec<T> can be specialised for further types: static
// Write(const T&) -> JsonValue and static Read(const JsonValue&, T&), optionally ReadText(JsonTextReader&,
// T&).
//
// Reading rules:
// - Keys match field names exactly (case-sensitive); unknown keys are ignored; missing keys keep the value
//   the field already has (its default); a key given twice: the last one wins (see Parse).
// - Structure is strict: an object or array where a scalar is expected, a scalar where an object or array
//   is expected, null into a number, bool, enum, GUID or date, a number with a fraction into an integer, a
//   value outside the integer type's range or the float type's finite range, NaN or an infinity, an enum
//   value outside its table: each is an error.
// - Scalars convert leniently: an integer field takes a JSON number without a fraction (3, 3.0, 1e2) or a
//   text holding one (white space around it allowed), a text being read exactly from its digits. A number
//   written with a fraction or an exponent (or beyond 64 bits) is a double, which is exact only below 2^53:
//   into an integer field, a larger one is an error, since it may stand for another whole number
//   (9007199254740993.0 reads as 9007199254740992). A float field takes a number or a numeric text; a bool
//   field takes true/false or the texts "true"/"false" in any case; a text field takes a number as its
//   shortest round-trip text ("1.5"; 1.0 gives "1") and a bool as "true"/"false". An enum takes its number,
//   a numeric text, or an entry's name (exact).
// - null: a text field becomes "", a list or map becomes empty, a record is reset to its default, an
//   optional becomes empty.
// - Lists and maps are replaced by what is read (never merged with their defaults); a record field is read
//   into the value it already holds, so its own missing keys keep their values.
// - On error the target may be partly written; callers discard it.
// Writing: keys in field declaration order, map entries in insertion order, empty optionals as null; a
// non-finite float or double is an error (it could not be read back).
// Every error is a JsonError whose message names the place, as "$.BoughtCars.CAR_A.OwnerGUID: ...".
namespace Engine {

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
