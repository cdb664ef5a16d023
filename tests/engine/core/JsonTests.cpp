/*
 * Checks the JSON mapper, the strict parser, the writer and OrderedMap. Text becomes a record by
 * two routes: parsed into a tree and then mapped, or read straight from the text; Deserialize has
 * to match the tree route in result and in error message. The test records state their keys in
 * JsonFields and their enum values in JsonEnum, which reading and writing rely on. ReadDirect,
 * TreeOutcome and TextOf turn the result of a route into something that can be compared.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/OrderedMap.h"

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::Guid;
using Engine::JsonError;
using Engine::JsonValue;
using Engine::OrderedMap;
namespace Json = Engine::Json;

namespace {

// The gap between 1 and 4 lets the tests show that a number absent from the table, such as 2, is
// refused even though it lies in range.
enum class Step { First = 0, Second = 1, Last = 4 };
enum class Shade : std::uint8_t { Red = 1, Green = 2 };

// Both defaults differ from a zeroed value, which makes a kept or reset field distinguishable from
// one merely cleared.
struct Inner {
    int X = 1;
    bool Y = true;
    bool operator==(const Inner&) const = default;
};

// One field of every supported kind.
struct Probe {
    int I = 0;
    std::int64_t I64 = 0;
    std::uint8_t U8 = 0;
    float F = 0;
    double D = 0;
    bool B = false;
    std::string S;
    Step E = Step::First;
    Shade T = Shade::Red;
    Guid G;
    DateTime DT;
    std::vector<int> L;
    OrderedMap<std::string, int> M;
    OrderedMap<int, std::string> MI;
    std::optional<int> O;
    std::optional<std::string> OS;
    Inner N;
};

}  // namespace

// Explicit specialisations must stand in a namespace that encloses the template, so the unnamed
// namespace is closed before them and opened again after.
template <>
struct Engine::JsonEnum<Step> {
    // Reading accepts an entry by number, numeric text or exact name; a value outside the table is
    // an error.
    static constexpr std::array<JsonEnumEntry<Step>, 3> entries{
        {{Step::First, "First"}, {Step::Second, "Second"}, {Step::Last, "Last"}}};
};

template <>
struct Engine::JsonEnum<Shade> {
    static constexpr std::array<JsonEnumEntry<Shade>, 2> entries{
        {{Shade::Red, "Red"}, {Shade::Green, "Green"}}};
    // Writes the name in place of the number: Green comes out as "Green", whereas Step::Second,
    // without this flag, is written as 1.
    static constexpr bool asText = true;
};

template <>
struct Engine::JsonFields<Inner> {
    // Pairs a JSON key with the member it fills; keys are matched exactly, case included.
    static constexpr auto fields = std::make_tuple(JsonField("X", &Inner::X), JsonField("Y", &Inner::Y));
};

template <>
struct Engine::JsonFields<Probe> {
    static constexpr auto fields =
        std::make_tuple(JsonField("I", &Probe::I), JsonField("I64", &Probe::I64), JsonField("U8", &Probe::U8),
                        JsonField("F", &Probe::F), JsonField("D", &Probe::D), JsonField("B", &Probe::B),
                        JsonField("S", &Probe::S), JsonField("E", &Probe::E), JsonField("T", &Probe::T),
                        JsonField("G", &Probe::G), JsonField("DT", &Probe::DT), JsonField("L", &Probe::L),
                        JsonField("M", &Probe::M), JsonField("MI", &Probe::MI), JsonField("O", &Probe::O),
                        JsonField("OS", &Probe::OS), JsonField("N", &Probe::N));
};

namespace {

// After reading {"<field>": <input>} into a default Probe, the field's value is written back as `expected`
// (compact JSON); a null `expected` means the read must fail with an error naming the field.
struct ConversionCase {
    const char* field;
    const char* input;
    const char* expected;
};

// A null pointer, so comparing a row's expected value with it is a pointer test and never reads
// text.
constexpr const char* kError = nullptr;

// The record read straight from the text, without the tree to fall back on; empty when that read fails.
template <typename T>
std::optional<T> ReadDirect(std::string_view text) {
    try {
        Engine::JsonTextReader reader(text);
        T out{};
        Engine::JsonDetail::ReadFromText(reader, out);
        // Called after the value has been read so that trailing text counts as a failure, as in
        // {"I":5} x.
        reader.Finish();
        return out;
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

// Probe has no equality operator, so two of them are compared by their compact JSON.
std::string TextOf(const Probe& probe) {
    return Json::Dump(Json::ToJson(probe));
}

// The tree's outcome for a text: the record's JSON text, or "error: <message>".
std::string TreeOutcome(const std::string& text) {
    // The message is kept as part of the outcome, so two routes that fail in different words or at
    // different paths count as a mismatch.
    try {
        return TextOf(Json::FromJson<Probe>(Json::Parse(text)));
    } catch (const JsonError& e) {
        return std::string("error: ") + e.what();
    }
}

// Json::Deserialize must give exactly the tree's outcome, and its direct text read must agree with the tree
// whenever the tree succeeds on a text without repeated record fields.
void ExpectTextReadMatchesTree(const std::string& text, bool directShouldSucceed) {
    SCOPED_TRACE(text);
    const std::string tree = TreeOutcome(text);
    std::string deserialized;
    try {
        deserialized = TextOf(Json::Deserialize<Probe>(text));
    } catch (const JsonError& e) {
        deserialized = std::string("error: ") + e.what();
    }
    EXPECT_EQ(deserialized, tree);
    const auto direct = ReadDirect<Probe>(text);
    // The direct read may give up on a text that the tree accepts, as with a repeated record
    // field; Deserialize still has to give the tree's answer then.
    EXPECT_EQ(direct.has_value(), directShouldSucceed);
    if (direct && directShouldSucceed) {
        EXPECT_EQ(TextOf(*direct), tree);
    }
}

// Whole numbers must be exact. The JSON number 9007199254740992.0, which is 2^53, is refused
// because 9007199254740993.0 parses to the same double; in a text the digits are kept, and
// "9007199254740993.0" reads exactly. Exponents are applied to those digits: "12.50e1" is 125,
// "1.25e1" is 12.5 and fails, and "92233720368547758.07e2" is the largest signed 64-bit value.
TEST(JsonMapperTest, ConversionRules) {
    // A number read into a string goes through its shortest text, so 1.0 becomes "1", while a
    // float field is written with a decimal part, so 2 becomes 2.0. Null is taken for strings,
    // lists, maps, optionals and records, and refused for numbers, bools, enums, GUIDs and dates.
    const ConversionCase cases[] = {
        // Integers: whole numbers, from numbers or texts; fractions, other kinds and overflow fail.
        {"I", "42", "42"},
        {"I", "-7", "-7"},
        {"I", "\"42\"", "42"},
        {"I", "\" -42 \"", "-42"},
        {"I", "3.0", "3"},
        {"I", "1e2", "100"},
        {"I", "\"3.0\"", "3"},
        {"I", "\"1e2\"", "100"},
        {"I", "2147483647", "2147483647"},
        {"I", "-2147483648", "-2147483648"},
        {"I", "2147483648", kError},
        {"I", "-2147483649", kError},
        {"I", "\"2147483648\"", kError},
        {"I", "1e10", kError},
        {"I", "1.5", kError},
        {"I", "\"1.5\"", kError},
        {"I", "\"abc\"", kError},
        {"I", "\"\"", kError},
        {"I", "null", kError},
        {"I", "true", kError},
        {"I", "\"true\"", kError},
        {"I", "{}", kError},
        {"I", "[]", kError},
        {"I", "[1]", kError},
        {"I64", "9223372036854775807", "9223372036854775807"},
        {"I64", "-9223372036854775808", "-9223372036854775808"},
        {"I64", "\"-9223372036854775808\"", "-9223372036854775808"},
        {"I64", "9223372036854775808", kError},
        {"I64", "\"9223372036854775808\"", kError},
        {"I64", "1e19", kError},
        // Below the range too, whether written as a number or a text: never clamped to the minimum.
        {"I64", "-9223372036854775809", kError},
        {"I64", "\"-9223372036854775809\"", kError},
        {"I64", "\"-1e19\"", kError},
        {"I64", "\"18446744073709551616\"", kError},
        // A floating-point number is exact only below 2^53: beyond, it may stand for several whole numbers.
        {"I64", "9007199254740991.0", "9007199254740991"},
        {"I64", "-9007199254740991.0", "-9007199254740991"},
        {"I64", "9007199254740993.0", kError},
        {"I64", "9007199254740992.0", kError},
        {"I64", "-9007199254740993.0", kError},
        {"I64", "1e18", kError},
        // A text keeps every digit, so it is read exactly.
        {"I64", "\"9007199254740993.0\"", "9007199254740993"},
        {"I64", "\" 12.50e1 \"", "125"},
        {"I64", "\"-9223372036854775808.000\"", "-9223372036854775808"},
        {"I64", "\"92233720368547758.07e2\"", "9223372036854775807"},
        {"I64", "\"1e-400\"", kError},
        {"I64", "\"1.25e1\"", kError},
        {"I64", "\"-0.0\"", "0"},
        {"U8", "255", "255"},
        {"U8", "\"255\"", "255"},
        {"U8", "256", kError},
        {"U8", "-1", kError},
        // Floating point: numbers or numeric texts, finite and in range.
        {"F", "1.5", "1.5"},
        {"F", "\"1.5\"", "1.5"},
        {"F", "2", "2.0"},
        {"F", "\" -2.5e1 \"", "-25.0"},
        {"F", "0.1", "0.1"},
        {"F", "3.4028235e38", "3.4028235E+38"},
        {"F", "1e39", kError},
        {"F", "\"1e39\"", kError},
        {"F", "\"NaN\"", kError},
        {"F", "\"-Infinity\"", kError},
        {"F", "\"1,5\"", kError},
        {"F", "null", kError},
        {"F", "false", kError},
        {"F", "[]", kError},
        {"D", "1e300", "1E+300"},
        {"D", "\"0.1\"", "0.1"},
        {"D", "-5", "-5.0"},
        {"D", "\"Infinity\"", kError},
        {"D", "{}", kError},
        // Bools: true/false, or their texts in any case.
        {"B", "true", "true"},
        {"B", "\"true\"", "true"},
        {"B", "\"FALSE\"", "false"},
        {"B", "\"TrUe\"", "true"},
        {"B", "1", kError},
        {"B", "\"1\"", kError},
        {"B", "\"yes\"", kError},
        {"B", "null", kError},
        {"B", "[]", kError},
        // Texts: numbers and bools as their text; null is empty; objects and arrays fail.
        {"S", "\"abc\"", "\"abc\""},
        {"S", "12", "\"12\""},
        {"S", "-3", "\"-3\""},
        {"S", "1.5", "\"1.5\""},
        {"S", "1.0", "\"1\""},
        {"S", "true", "\"true\""},
        {"S", "null", "\"\""},
        {"S", "{}", kError},
        {"S", "[\"a\"]", kError},
        // Enums: a value of the table, by number, numeric text or name.
        {"E", "1", "1"},
        {"E", "\"4\"", "4"},
        {"E", "\"Second\"", "1"},
        {"E", "2", kError},
        {"E", "\"second\"", kError},
        {"E", "1.5", kError},
        {"E", "null", kError},
        {"E", "{}", kError},
        {"T", "\"Green\"", "\"Green\""},
        {"T", "1", "\"Red\""},
        {"T", "0", kError},
        {"T", "\"Blue\"", kError},
        // GUIDs and dates: their texts only.
        {"G", "\"0F8FAD5B-D9CB-469F-A165-70867728950E\"", "\"0f8fad5b-d9cb-469f-a165-70867728950e\""},
        {"G", "\"{0f8fad5b-d9cb-469f-a165-70867728950e}\"", "\"0f8fad5b-d9cb-469f-a165-70867728950e\""},
        {"G", "\"xyz\"", kError},
        {"G", "12", kError},
        {"G", "null", kError},
        {"DT", "\"2019-05-01T10:20:30.1234567+02:00\"", "\"2019-05-01T10:20:30.1234567+02:00\""},
        {"DT", "\"2019-05-01T10:20:30Z\"", "\"2019-05-01T10:20:30Z\""},
        {"DT", "\"2019-05-01T10:20:30\"", "\"2019-05-01T10:20:30\""},
        {"DT", "\"2019-05-01\"", kError},
        {"DT", "5", kError},
        {"DT", "null", kError},
        // Lists: an array of convertible items, or null for empty.
        {"L", "[1,\"2\",3.0]", "[1,2,3]"},
        {"L", "[]", "[]"},
        {"L", "null", "[]"},
        {"L", "[1,1.5]", kError},
        {"L", "{}", kError},
        {"L", "5", kError},
        {"L", "\"[1]\"", kError},
        // Maps: objects, in the text's order; integer keys as their text.
        {"M", "{\"b\":1,\"a\":\"2\"}", "{\"b\":1,\"a\":2}"},
        {"M", "null", "{}"},
        {"M", "{\"a\":null}", kError},
        {"M", "[]", kError},
        {"MI", "{\"2\":\"x\",\"1\":5}", "{\"2\":\"x\",\"1\":\"5\"}"},
        {"MI", "{\"a\":\"x\"}", kError},
        // Optionals: null is empty; anything else as the inner type.
        {"O", "null", "null"},
        {"O", "\"5\"", "5"},
        {"O", "\"x\"", kError},
        {"OS", "null", "null"},
        {"OS", "\"a\"", "\"a\""},
        // Records: objects; missing keys keep their values; null resets to the default.
        {"N", "{\"X\":5}", "{\"X\":5,\"Y\":true}"},
        {"N", "{\"Y\":\"false\",\"Z\":[1]}", "{\"X\":1,\"Y\":false}"},
        {"N", "null", "{\"X\":1,\"Y\":true}"},
        {"N", "5", kError},
        {"N", "[]", kError},
        {"N", "{\"X\":\"bad\"}", kError},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.input);
        const std::string text = std::string("{\"") + c.field + "\":" + c.input + "}";
        // Made afresh for each row; a value left by an earlier row could otherwise hide a field
        // that was not written.
        Probe probe;
        ExpectTextReadMatchesTree(text, c.expected != kError);
        if (c.expected == kError) {
            try {
                Json::FromJson(Json::Parse(text), probe);
                ADD_FAILURE() << "no error";
            } catch (const JsonError& e) {
                // rfind with position 0 is a prefix test. The path may go on past the field, as in
                // $.L[1] or $.N.X.
                EXPECT_EQ(std::string(e.what()).rfind(std::string("$.") + c.field, 0), 0u) << e.what();
            }
            continue;
        }
        ASSERT_NO_THROW(Json::FromJson(Json::Parse(text), probe));
        const JsonValue written = Json::ToJson(probe);
        // Taking the one key back out of the written tree tests the writer on the same row.
        EXPECT_EQ(Json::Dump(written.at(c.field)), c.expected);
    }
}

TEST(JsonMapperTest, KeysMatchExactlyAndMissingOnesKeepDefaults) {
    Probe probe;
    probe.I = 7;
    probe.N.X = 9;
    // The keys i, x and n differ from I, X and N in case alone and must not match: the extra array
    // is skipped, and the null under n must not reset N.
    Json::FromJson(Json::Parse(R"({"i":5,"Unknown":[1,{"x":[]}],"N":{"x":3},"n":null})"), probe);
    EXPECT_EQ(probe.I, 7);
    EXPECT_EQ(probe.N.X, 9);
}

TEST(JsonMapperTest, DuplicateKeysLastWins) {
    const JsonValue tree = Json::Parse(R"({"I":1,"S":"a","I":2,"N":{"X":5},"N":{"Y":false}})");
    EXPECT_EQ(Json::Dump(tree), R"({"I":2,"S":"a","N":{"Y":false}})");
    Probe probe;
    Json::FromJson(tree, probe);
    EXPECT_EQ(probe.I, 2);
    // The later object replaces the earlier one entirely: X is not taken from the first.
    EXPECT_EQ(probe.N, (Inner{1, false}));
    // Deserialize has to reach the same result although the direct read declines repeated record
    // fields.
    EXPECT_EQ(Json::Deserialize<Probe>(R"({"N":{"X":5},"N":{"Y":false}})").N, (Inner{1, false}));

    // Past the size where objects index their keys.
    std::string big = "{";
    for (int i = 0; i < 40; ++i)
        big += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // k3 and k39 repeat existing keys, so the size stays at 40 and a lookup must lead to the
    // replaced value.
    big += R"("k3":"last","k39":null})";
    const JsonValue many = Json::Parse(big);
    EXPECT_EQ(many.size(), 40u);
    EXPECT_EQ(many.at("k3"), "last");
    EXPECT_TRUE(many.at("k39").is_null());
    EXPECT_EQ(many.begin().key(), "k0");
}

TEST(JsonMapperTest, TextReadingAgreesWithTheTree) {
    // With the object around them, 63 arrays make 64 levels, the limit, and 64 arrays make 65. In
    // the L row the list adds one more, so 63 arrays are already too many.
    const std::string deep63 = std::string(63, '[') + std::string(63, ']');
    const std::string deep64 = std::string(64, '[') + std::string(64, ']');
    // The second member says whether the direct read succeeds by itself. A key repeated in a map
    // is fine there, the last value winning, but a repeated field of a record is not. Texts with
    // an error inside an unknown field fail as well: skipped parts are still checked.
    const struct {
        std::string text;
        bool direct;
    } cases[] = {
        {R"({"I":"5","L":[1,2],"M":{"a":1},"N":{"X":2},"Zz":{"deep":[[[{"a":[1,"x",null,true,-0.5e3]}]]]}})",
         true},
        {R"( {"OS":null , "O":7 ,"S":"a\u00e9\n\"q"} )", true},
        {R"({"M":{"k":1,"k":2,"j":3}})", true},
        {R"({"N":null,"DT":"2019-05-01T10:20:30.5Z"})", true},
        {"null", true},
        {"{\"Zz\":" + deep63 + "}", true},
        {"{\"Zz\":" + deep64 + "}", false},
        {"{\"L\":[" + deep63 + "]}", false},
        {R"({"I":1,"I":2})", false},
        {R"({"N":{"X":5},"N":{"Y":false}})", false},
        {R"({"I":5} x)", false},
        {R"({"Unknown":[1,2,]})", false},
        {"{\"Unknown\":\"\xff\"}", false},
        {R"({"Unknown":tru})", false},
        {R"({"I":1e400})", false},
        {R"({"I":5,})", false},
        {"[]", false},
        {"", false},
    };
    for (const auto& c : cases)
        ExpectTextReadMatchesTree(c.text, c.direct);
}

TEST(JsonMapperTest, ErrorsNameTheirPlace) {
    const char* text = R"({"L":[1,2,"x"]})";
    try {
        Json::Deserialize<Probe>(text);
        FAIL();
    } catch (const JsonError& e) {
        // The path starts at $, with a dot before a key and a zero-based index in brackets, and
        // what() puts it before the message.
        EXPECT_EQ(e.path(), "$.L[2]");
        EXPECT_STREQ(e.what(), "$.L[2]: the text \"x\" is not a number");
    }
    try {
        Json::Deserialize<Probe>(R"({"M":{"CAR_A":{}}})");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.path(), "$.M.CAR_A");
    }
    // Mapping errors and grammar errors arrive as the same type, so a caller needs just one
    // handler.
    EXPECT_THROW(Json::Deserialize<Probe>("[]"), JsonError);
    EXPECT_THROW(Json::Deserialize<Probe>("{"), JsonError);
}

// A record shaped like the saved player record.
struct Car {
    std::string CarClassId;
    Guid OwnerGUID;
    OrderedMap<std::string, int> UpgradesLevels;
    bool operator==(const Car&) const = default;
};

struct Saved {
    Guid UserGuid;
    std::optional<std::string> Name;
    int Coins = 0;
    Inner Settings;
    Step CurrentTutorial = Step::First;
    OrderedMap<std::string, Car> BoughtCars;
    std::vector<int> Steps;
    DateTime LastRefillDate;
    DateTime Earliest;
    float Speed = 0;
    // Written out so that the dates are compared with IdenticalTo. A new field must be added here
    // too, or the round-trip test would pass without checking it.
    bool operator==(const Saved& o) const {
        return UserGuid == o.UserGuid && Name == o.Name && Coins == o.Coins && Settings == o.Settings &&
               CurrentTutorial == o.CurrentTutorial && BoughtCars == o.BoughtCars && Steps == o.Steps &&
               LastRefillDate.IdenticalTo(o.LastRefillDate) && Earliest.IdenticalTo(o.Earliest) &&
               Speed == o.Speed;
    }
};

}  // namespace

template <>
struct Engine::JsonFields<Car> {
    static constexpr auto fields =
        std::make_tuple(JsonField("CarClassId", &Car::CarClassId), JsonField("OwnerGUID", &Car::OwnerGUID),
                        JsonField("UpgradesLevels", &Car::UpgradesLevels));
};

template <>
struct Engine::JsonFields<Saved> {
    // The written text follows this order, which the exact-text test below depends on. A new field
    // of Saved needs an entry here as well as a comparison in operator==.
    static constexpr auto fields = std::make_tuple(
        JsonField("UserGuid", &Saved::UserGuid), JsonField("Name", &Saved::Name),
        JsonField("Coins", &Saved::Coins), JsonField("Settings", &Saved::Settings),
        JsonField("CurrentTutorial", &Saved::CurrentTutorial), JsonField("BoughtCars", &Saved::BoughtCars),
        JsonField("Steps", &Saved::Steps), JsonField("LastRefillDate", &Saved::LastRefillDate),
        JsonField("Earliest", &Saved::Earliest), JsonField("Speed", &Saved::Speed));
};

namespace {

TEST(JsonMapperTest, ExactCompactTextOfARecord) {
    Saved saved;
    saved.UserGuid = Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e").value();
    saved.Coins = -3;
    saved.Settings.Y = false;
    saved.CurrentTutorial = Step::Last;
    Car car{"CAR_B", saved.UserGuid, {}};
    car.UpgradesLevels.Set("ENGINE", 2);
    car.UpgradesLevels.Set("BRAKES", 0);
    saved.BoughtCars.Set("CAR_B", car);
    // The same Car is changed and stored a second time; the map holds copies, as CAR_B keeps its
    // two levels in the expected text. CAR_B also stays ahead of CAR_A, which shows insertion
    // order and not sorting.
    car.CarClassId = "CAR_A";
    car.UpgradesLevels.clear();
    saved.BoughtCars.Set("CAR_A", car);
    saved.Steps = {3, 0};
    // 1234567 is the seven-digit fraction of the second, and the offset of 120 minutes is written
    // as +02:00.
    saved.LastRefillDate = DateTime(2019, 5, 1, 10, 20, 30, 1234567, DateTimeKind::Local, 120);
    saved.Speed = 0.1f;

    const std::string text = Json::Serialize(saved);
    EXPECT_EQ(
        text,
        R"({"UserGuid":"0f8fad5b-d9cb-469f-a165-70867728950e","Name":null,"Coins":-3,)"
        R"("Settings":{"X":1,"Y":false},"CurrentTutorial":4,)"
        R"("BoughtCars":{"CAR_B":{"CarClassId":"CAR_B","OwnerGUID":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
        R"("UpgradesLevels":{"ENGINE":2,"BRAKES":0}},)"
        R"("CAR_A":{"CarClassId":"CAR_A","OwnerGUID":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
        R"("UpgradesLevels":{}}},"Steps":[3,0],)"
        R"("LastRefillDate":"2019-05-01T10:20:30.1234567+02:00","Earliest":"0001-01-01T00:00:00",)"
        R"("Speed":0.1})");
    EXPECT_EQ(Json::Deserialize<Saved>(text), saved);
    // An empty optional never equals a Saved, so this also demands that the direct read succeeded.
    EXPECT_EQ(ReadDirect<Saved>(text), saved);

    saved.Name = "Ana";
    const std::string indented = Json::Serialize(saved.Settings, true);
    EXPECT_EQ(indented, "{\n  \"X\": 1,\n  \"Y\": false\n}");
    EXPECT_EQ(Json::Deserialize<Saved>(Json::Serialize(saved, true)), saved);
}

// Shared records: null when empty, and read into a fresh object, never into one that another holder sees.
TEST(JsonMapperTest, SharedRecordsAreReadIntoFreshObjects) {
    using Shared = OrderedMap<std::string, std::shared_ptr<Inner>>;
    Shared map;
    map.Set("a", std::make_shared<Inner>());
    // A null pointer is written as null and read back as an entry that is present but empty.
    map.Set("none", nullptr);
    map.Find("a")->get()->X = 7;
    const std::string text = Json::Serialize(map);
    EXPECT_EQ(text, R"({"a":{"X":7,"Y":true},"none":null})");

    for (const std::optional<Shared>& read :
         {std::optional<Shared>(Json::Deserialize<Shared>(text)), ReadDirect<Shared>(text)}) {
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->size(), 2u);
        EXPECT_EQ(*read->Find("a")->get(), *map.Find("a")->get());
        EXPECT_EQ(*read->Find("none"), nullptr);
    }

    // Two owners of one record: after the read, held still shows 7, and target shows 2 in an
    // object of its own.
    const std::shared_ptr<Inner> held = *map.Find("a");
    std::shared_ptr<Inner> target = held;
    Json::FromJson(Json::Parse(R"({"X":2})"), target);
    EXPECT_NE(target, held);
    EXPECT_EQ(held->X, 7);
    EXPECT_EQ(target->X, 2);
}

TEST(JsonMapperTest, NonFiniteNumbersAreNotWritten) {
    Probe probe;
    probe.F = std::numeric_limits<float>::quiet_NaN();
    // The mapper refuses NaN and infinity, although Dump by itself writes a bare non-finite number
    // as null.
    EXPECT_THROW(Json::ToJson(probe), JsonError);
    // F is made valid again so that the second throw can come from D alone.
    probe.F = 0;
    probe.D = -std::numeric_limits<double>::infinity();
    EXPECT_THROW(Json::ToJson(probe), JsonError);
}

TEST(JsonMapperTest, FloatsSurviveTextRoundTrips) {
    struct Holder {
        float V = 0;
    } holder;
    for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += 0x000F4243u) {
        for (const std::uint32_t sign : {0u, 0x80000000u}) {
            // The sign bit is added separately, so the 2140 bit patterns, subnormals included, are
            // tried with both signs.
            holder.V = std::bit_cast<float>(static_cast<std::uint32_t>(bits) | sign);
            JsonValue tree(JsonValue::value_t::object);
            tree["V"] = Engine::JsonCodec<float>::Write(holder.V);
            const JsonValue back = Json::Parse(Json::Dump(tree));
            float read = 0;
            Engine::JsonCodec<float>::Read(back.at("V"), read);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(holder.V))
                << Json::Dump(tree);
        }
    }
}

// --- parser
// --------------------------------------------------------------------------------------------------

TEST(JsonParseTest, NestingLimit) {
    const auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<std::size_t>(depth), open) +
               std::string(static_cast<std::size_t>(depth), close);
    };
    EXPECT_NO_THROW(Json::Parse(nested(64, '[', ']')));
    EXPECT_THROW(Json::Parse(nested(65, '[', ']')), JsonError);
    std::string objects;
    for (int i = 0; i < 65; ++i)
        objects += "{\"a\":";
    objects += "1" + std::string(65, '}');
    EXPECT_THROW(Json::Parse(objects), JsonError);
    // Cutting the first five characters and the last brace removes one {"a": level from the 65 and
    // leaves a valid document.
    EXPECT_NO_THROW(Json::Parse(objects.substr(5, objects.size() - 6)));  // 64 levels
    // Far deeper than any stack could take recursively: refused at level 65, no recursion beyond it.
    try {
        Json::Parse(std::string(1000000, '['));
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("nesting deeper than 64"), std::string::npos) << e.what();
    }
}

TEST(JsonParseTest, SizeLimit) {
    // The limit counts the two quotes as well, hence the 2 taken off the body.
    std::string text = "\"" + std::string(Json::MaxDocumentBytes - 2, 'a') + "\"";
    EXPECT_EQ(Json::Parse(text).get_ref<const std::string&>().size(), Json::MaxDocumentBytes - 2);
    // Inserted inside the quotes, so the text stays valid JSON and its size alone is the reason
    // for the refusal.
    text.insert(1, "a");
    EXPECT_THROW(Json::Parse(text), JsonError);
}

TEST(JsonParseTest, StrictGrammar) {
    const char* invalid[] = {
        "",
        " ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "01",
        "-01",
        "1.",
        ".5",
        "+1",
        "1e",
        "1e+",
        "-",
        "NaN",
        "Infinity",
        "'a'",
        "\"\\x\"",
        "\"a\nb\"",
        "\"\\ud800\"",
        "\"\\udc00x\"",
        "\"\\u12\"",
        "\"\xff\"",
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"abc",
        "[1] x",
        "tru",
        "nul",
        "1e400",
        "-1e400",
        "{\"a\" 1}",
        "{1:2}",
        "[1 2]",
        "{\"a\":1 \"b\":2}",
        "\xef\xbb\xbf{}",
        "// c\n1",
        "[\"a\",]",
    };
    for (const char* text : invalid)
        EXPECT_THROW(Json::Parse(text), JsonError) << text;

    try {
        Json::Parse("{\n  \"a\": tru\n}");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_STREQ(e.what(), "invalid JSON at line 2, column 8: invalid literal");
    }
}

TEST(JsonParseTest, AgreesWithTheTreeLibrarysOwnParser) {
    const char* valid[] = {
        "null",
        " [ ] ",
        "{}",
        "0",
        "-0",
        "-0.0",
        "1e-400",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "1.5E+3",
        "123456789.123456789e-5",
        R"("\u00e9\ud83d\ude00\"\\\/\b\f\n\r\t")",
        "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"",
        R"({"b":[1,true,false,null,{"c":"d"}],"a":{"z":1,"y":[[]]}})",
        "[0.1, 2.5, -3e7, 1E300]\n",
    };
    for (const char* text : valid) {
        const JsonValue ours = Json::Parse(text);
        const JsonValue theirs = JsonValue::parse(text);
        EXPECT_EQ(ours, theirs) << text;
        // Numbers of different kinds can compare equal in the library, so the stored type is
        // checked too: 18446744073709551616 is past the unsigned 64-bit range and has to become
        // floating point in both.
        EXPECT_EQ(ours.type(), theirs.type()) << text;
        EXPECT_EQ(Json::Parse(Json::Dump(ours)), ours) << text;
    }
}

TEST(JsonParseTest, DumpText) {
    JsonValue v = Json::Parse(R"({"a":1,"b":[1,2],"c":{},"d":[]})");
    EXPECT_EQ(Json::Dump(v), R"({"a":1,"b":[1,2],"c":{},"d":[]})");
    EXPECT_EQ(Json::Dump(v, true),
              "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ],\n  \"c\": {},\n  \"d\": []\n}");

    // A finite floating-point value keeps a decimal part or an exponent, so 1.0 does not read back
    // as an integer. The control character 0x01 is escaped, 0x7f is left as it is, and a bad UTF-8
    // byte turns into one replacement character: the two at the end of the last row give two.
    const struct {
        JsonValue value;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e15, "1E+15"},
        {1e-7, "1E-07"},
        {123456789012345.0, "123456789012345.0"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::int64_t{-5}, "-5"},
        {std::uint64_t{18446744073709551615u}, "18446744073709551615"},
        {"q\"b\\s/\n\t\x01\x7f", R"("q\"b\\s/\n\t\u0001)"
                                 "\x7f\""},
        {"ok \xc3\xa9 bad \xff\xc3", "\"ok \xc3\xa9 bad \xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Json::Dump(c.value), c.text);
}

TEST(JsonOrderedMapTest, KeepsInsertionOrderAcrossItsIndex) {
    OrderedMap<std::string, int> map;
    // Key k39 gets 0, k38 gets 1, and so on down to k0 with 39.
    for (int i = 0; i < 40; ++i)
        map.Set("k" + std::to_string(39 - i), i);
    map.Set("k20", 100);  // existing key: same place, new value
    EXPECT_TRUE(map.Remove("k39"));
    EXPECT_FALSE(map.Remove("k39"));
    // The loop takes out k0 to k29, among them the k20 changed above, and leaves k30 to k38.
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(map.Remove("k" + std::to_string(i)));  // falls back under the index size
    // operator[] appends a missing key at the end, so the new k5 follows k30 although an earlier
    // k5 once had another place. The next line changes k38 in place from 1 to 2.
    map["k5"] = 7;
    map["k38"] += 1;
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key + "=" + std::to_string(value));
    const std::vector<std::string> expected = {"k38=2", "k37=2", "k36=3", "k35=4", "k34=5",
                                               "k33=6", "k32=7", "k31=8", "k30=9", "k5=7"};
    EXPECT_EQ(keys, expected);
    ASSERT_NE(map.Find(std::string_view("k33")), nullptr);
    EXPECT_EQ(*map.Find("k33"), 6);
    EXPECT_EQ(map.Find("k20"), nullptr);

    OrderedMap<std::string, int> same = {{"k38", 2}};
    EXPECT_FALSE(same == map);
}

}  // namespace
