/*
 * Runs a small struct through JSON and back by means of a field table, then covers errors and key
 * sorting. The table alone decides which members are written and in what order. Parse and type
 * errors surface as exceptions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Utils/JSON.h"

using TessaroPlatform::Utils::JSON;

namespace {

struct Row {
    std::string RaceId;
    int Difficulty = 0;
    float InitSpeed = 0;
    std::vector<std::string> Tags;
};

}  // namespace

// The specialisation has to stand outside the unnamed namespace and before the first use with Row.
// A member left out of the table is neither written nor read.
template <>
struct Engine::JsonFields<Row> {
    static constexpr auto fields =
        std::make_tuple(JsonField("RaceId", &Row::RaceId), JsonField("Difficulty", &Row::Difficulty),
                        JsonField("InitSpeed", &Row::InitSpeed), JsonField("Tags", &Row::Tags));
};

namespace {

TEST(JsonFrameworkTest, SerializeAndDeserializeThroughTheFieldTable) {
    const Row row{"R1", 2, 12.5f, {"a", "b"}};
    const std::string compact = R"({"RaceId":"R1","Difficulty":2,"InitSpeed":12.5,"Tags":["a","b"]})";
    EXPECT_EQ(JSON::Serialize(row), compact);
    // The same table whatever `alsoPrivate` says.
    EXPECT_EQ(JSON::Serialize(row, true), compact);
    EXPECT_EQ(
        JSON::Serialize(row, false, true),
        "{\n  \"RaceId\": \"R1\",\n  \"Difficulty\": 2,\n  \"InitSpeed\": 12.5,\n  \"Tags\": [\n    \"a\",\n"
        "    \"b\"\n  ]\n}");

    // Numbers may arrive as text, so "1" becomes 1; the unknown key Extra is ignored, and missing
    // keys leave the member defaults.
    const auto rows = JSON::Deserialize<std::vector<Row>>(
        R"([{"RaceId":"R2","Difficulty":"1","InitSpeed":"30","Extra":1},{"RaceId":"R3"}])");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].RaceId, "R2");
    EXPECT_EQ(rows[0].Difficulty, 1);
    EXPECT_EQ(rows[0].InitSpeed, 30.0f);
    EXPECT_EQ(rows[1].Difficulty, 0);
}

TEST(JsonFrameworkTest, ErrorsReachTheCaller) {
    EXPECT_THROW(JSON::Deserialize<Row>("not json"), Engine::JsonError);
    // Text is accepted for a number only if it reads as one, so "hard" throws where "1" above did
    // not.
    EXPECT_THROW(JSON::Deserialize<Row>(R"({"Difficulty":"hard"})"), Engine::JsonError);
    EXPECT_THROW(JSON::Deserialize<std::vector<Row>>(R"({"RaceId":"R1"})"), Engine::JsonError);
}

TEST(JsonFrameworkTest, SortPropertiesAlphabetically) {
    const Engine::JsonValue input = Engine::Json::Parse(
        R"({"b":1,"a":{"z":[3,{"y":1,"x":2},[9,9],"t"],"c":null},"B":true,"aa":[],"_":{"q":{"s":1,"r":2}}})");
    const Engine::JsonValue sorted = JSON::SortPropertiesAlphabetically(input);
    // Keys sort by character code: B (66), _ (95), a (97), with "a" before "aa". Objects inside
    // arrays are sorted too, elements keep their order, and an array directly inside an array,
    // here [9,9], is left out.
    EXPECT_EQ(Engine::Json::Dump(sorted),
              R"({"B":true,"_":{"q":{"r":2,"s":1}},"a":{"c":null,"z":[3,{"x":2,"y":1},"t"]},"aa":[],"b":1})");
    // A new object: the input keeps its order.
    EXPECT_EQ(input.begin().key(), "b");
    EXPECT_THROW(JSON::SortPropertiesAlphabetically(Engine::JsonValue::array()), Engine::JsonError);
}

}  // namespace
