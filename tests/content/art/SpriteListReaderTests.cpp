/*
 * Checks how the text of a sprite list becomes sprite entries: which values are read, which are
 * filled in when left out, and how mistakes are reported. Each list goes as a string through
 * SpriteListReader::Read, which returns errors and sprites side by side, so the tests can ask for
 * both the message and the sprites that survived. Mistakes inside one entry are tried next to a
 * good sprite that must be kept, while mistakes in the list around the entries only have to give
 * some error. Nothing is read from disk and no state is shared, so the tests do not depend on
 * their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/art/SpriteListReader.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Game::Content::SpriteEntry;
using Game::Content::SpriteList;
using Game::Content::SpriteListReader;

// A list with one good sprite (so a bad one beside it shows it is read on its own) and `entry`.
std::string ListWith(const std::string& entry) {
    // The entry is pasted in unchanged as the second element, so it may be any JSON value, even a
    // bare string. Its place is why an entry without a usable path is reported as "sprite 2".
    return R"({"palette": {"gold": "#FFD54F"}, "sprites": [
        {"path": "UI/Good", "kind": "circle", "size": [8, 8]}, )" +
           entry + "]}";
}

// Brings a colour to bytes, the form hex codes are written in, so "#FFD54F" can be checked as
// 0xFF, 0xD5, 0x4F.
Color32 Bytes(const Color& c) {
    return Color32(c);
}

// The four sprites share the work: the button sets nearly everything, the bar leaves settings out,
// the spark is an animation and the arrow has a setting that is a word.
TEST(SpriteListReaderTest, ReadsEverySettingAndFillsTheRestFromTheRecipe) {
    const SpriteList list = SpriteListReader::Read(R"({
        "atlas": {"width": 512, "padding": 3},
        "palette": {"gold": "#FFD54F", "deep": "#F29E0C80"},
        "sprites": [
            {"path": "UI/Sprites/Button", "kind": "frame", "size": [96, 80], "slice": [30, 40, 31, 32],
             "pixelsPerUnit": 50, "radius": 20, "borderWidth": 4, "colors": {"fill": "gold", "border": "#102030"}},
            {"path": "UI/Sprites/Bar", "kind": "frame", "size": [48, 24], "slice": 12,
             "colors": {"fill": "gold", "fillBottom": "deep"}},
            {"path": "FX/Spark", "kind": "sparkBurst", "size": [64, 64], "frames": 12, "rays": 7},
            {"path": "UI/Sprites/Left", "kind": "arrow", "size": [32, 32], "direction": "left"}
        ]})");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    EXPECT_EQ(list.atlas.width, 512);
    EXPECT_EQ(list.atlas.padding, 3);
    // Stops the test on a wrong count, since the sprites are taken by index below.
    ASSERT_EQ(list.sprites.size(), 4u);

    const SpriteEntry& button = list.sprites[0];
    EXPECT_EQ(button.path, "UI/Sprites/Button");
    EXPECT_EQ(button.kind, "frame");
    EXPECT_EQ(button.width, 96);
    EXPECT_EQ(button.height, 80);
    EXPECT_EQ(button.pixelsPerUnit, 50);
    // Four different numbers, so that two swapped sides would show.
    EXPECT_EQ(button.slice, Engine::Vector4(30, 40, 31, 32));
    EXPECT_EQ(button.frames, 1);
    EXPECT_EQ(button.NumberOf("radius"), 20);
    EXPECT_EQ(button.NumberOf("glossHeight"), 0);  // the recipe's default
    // "gold" is a palette name, while the border below gives its hex code directly; both ways must
    // end in a plain colour.
    EXPECT_EQ(Bytes(button.ColorOf("fill")), Color32(0xFF, 0xD5, 0x4F));
    EXPECT_EQ(Bytes(button.ColorOf("border")), Color32(0x10, 0x20, 0x30));
    // Left out, the bottom of the gradient follows the fill.
    EXPECT_EQ(Bytes(button.ColorOf("fillBottom")), Color32(0xFF, 0xD5, 0x4F));
    // A still sprite is registered under its bare path, with no frame number added.
    EXPECT_EQ(button.ResourcePaths(), std::vector<std::string>{"UI/Sprites/Button"});

    const SpriteEntry& bar = list.sprites[1];
    // A single number stands for all four sides.
    EXPECT_EQ(bar.slice, Engine::Vector4(12, 12, 12, 12));
    EXPECT_EQ(bar.pixelsPerUnit, 100);
    // The last two of eight hex digits are the alpha, here 0x80.
    EXPECT_EQ(Bytes(bar.ColorOf("fillBottom")), Color32(0xF2, 0x9E, 0x0C, 0x80));

    const SpriteEntry& spark = list.sprites[2];
    EXPECT_EQ(spark.frames, 12);
    EXPECT_EQ(spark.NumberOf("rays"), 7);
    // Frame numbers start at 0 and have two digits, so 12 frames end at "_11".
    const std::vector<std::string> frames = spark.ResourcePaths();
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames.front(), "FX/Spark_00");
    EXPECT_EQ(frames.back(), "FX/Spark_11");

    EXPECT_EQ(list.sprites[3].WordOf("direction"), "left");
}

TEST(SpriteListReaderTest, NamesTheSpriteAndTheProblemAndKeepsTheOthers) {
    // The error is only the beginning of the expected message; an empty one means the entry must
    // be accepted.
    struct Case {
        std::string entry;
        std::string error;
    };
    // Each entry has a single mistake, so its one message can be tied to it. The slice [4, 0, 5,
    // 0], for example, has valid numbers but needs 4 + 5 = 9 columns of a sprite 8 wide.
    const std::vector<Case> cases = {
        {R"({"path": "UI/A", "kind": "frame", "size": [8, 8], "raduis": 3})",
         "UI/A: has an unknown setting \"raduis\""},
        {R"({"path": "UI/A", "kind": "frame", "size": [8, 8], "colors": {"fil": "#FFFFFF"}})",
         "UI/A: has an unknown colour \"fil\""},
        {R"({"path": "UI/A", "kind": "frame", "size": [8, 8], "colors": {"fill": "#FFFFF"}})",
         "UI/A: has a colour \"fill\" that is neither"},
        {R"({"path": "UI/A", "kind": "frame", "size": [8, 8], "colors": {"fill": "silver"}})",
         "UI/A: has a colour \"fill\""},
        {R"({"path": "UI/A", "kind": "frame", "size": [8, 8], "radius": "big"})",
         "UI/A: has a \"radius\" that is not"},
        {R"({"path": "UI/A", "kind": "arrow", "size": [8, 8], "direction": "sideways"})",
         "UI/A: has a \"direction\" other than right, left, up, down"},
        {R"({"path": "UI/A", "kind": "frame", "size": [0, 8]})", "UI/A: needs a \"size\""},
        {R"({"path": "UI/A", "kind": "frame", "size": [8.5, 8]})", "UI/A: needs a \"size\""},
        {R"({"path": "UI/A", "kind": "frame", "size": [8]})", "UI/A: needs a \"size\""},
        {R"({"path": "UI/A", "kind": "frame", "size": [8, 8], "slice": [4, 0, 5, 0]})",
         "UI/A: has a \"slice\" wider or taller"},
        {R"({"path": "UI/A", "kind": "frame", "size": [8, 8], "slice": [1, 1, 1]})",
         "UI/A: has a \"slice\" that is"},
        {R"({"path": "UI/A", "kind": "frame", "size": [8, 8], "slice": -1})",
         "UI/A: has a \"slice\" that is"},
        {R"({"path": "UI/A", "kind": "frame", "size": [8, 8], "pixelsPerUnit": 0})",
         "UI/A: has a \"pixelsPerUnit\""},
        {R"({"path": "UI/A", "kind": "frame", "size": [8, 8], "frames": 4})",
         "UI/A: has \"frames\", but a frame"},
        {R"({"path": "UI/A", "kind": "sparkBurst", "size": [8, 8]})", "UI/A: needs \"frames\""},
        {R"({"path": "UI/A", "kind": "sparkBurst", "size": [8, 8], "frames": 65})", "UI/A: needs \"frames\""},
        {R"({"path": "UI/A", "kind": "teapot", "size": [8, 8]})", "UI/A: needs a \"kind\""},
        {R"({"path": "UI//A", "kind": "frame", "size": [8, 8]})", "sprite 2: needs a \"path\""},
        {R"({"path": "UI/A B", "kind": "frame", "size": [8, 8]})", "sprite 2: needs a \"path\""},
        {R"({"kind": "frame", "size": [8, 8]})", "sprite 2: needs a \"path\""},
        {R"("UI/A")", "sprite 2: is not an object"},
        {R"({"path": "UI/Good", "kind": "frame", "size": [8, 8]})",
         "UI/Good: the path \"UI/Good\" is already taken"},
        {R"({"path": "UI/Good", "kind": "sparkBurst", "size": [8, 8], "frames": 2})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const SpriteList list = SpriteListReader::Read(ListWith(c.entry));
        if (c.error.empty()) {
            // An animation's frames take "<path>_00" on, which no still sprite holds here.
            EXPECT_TRUE(list.errors.empty());
            EXPECT_EQ(list.sprites.size(), 2u);
            continue;
        }
        // Exactly one error: a mistake must not set off further messages, nor touch the good
        // sprite.
        ASSERT_EQ(list.errors.size(), 1u);
        // rfind with position 0 can match only at the very start, so this is a "starts with" check
        // and the rest of the message may change freely.
        EXPECT_EQ(list.errors.front().rfind(c.error, 0), 0u) << list.errors.front();
        // Also settles who keeps a path that is used twice: the sprite listed first.
        ASSERT_EQ(list.sprites.size(), 1u);
        EXPECT_EQ(list.sprites.front().path, "UI/Good");
    }
}

// An animation claims a path for every frame. Four frames take "_00" to "_03", and the last of
// these belongs to the still sprite before it; three frames would not collide.
TEST(SpriteListReaderTest, AFramePathIsTakenLikeAnyOther) {
    const SpriteList list = SpriteListReader::Read(R"({"sprites": [
        {"path": "FX/Burst_03", "kind": "circle", "size": [8, 8]},
        {"path": "FX/Burst", "kind": "sparkBurst", "size": [8, 8], "frames": 4}]})");
    ASSERT_EQ(list.errors.size(), 1u);
    EXPECT_EQ(list.errors.front(), "FX/Burst: the path \"FX/Burst_03\" is already taken");
    // One taken frame path drops the whole animation, not just that frame.
    EXPECT_EQ(list.sprites.size(), 1u);
}

TEST(SpriteListReaderTest, RefusesABrokenList) {
    // Each text breaks another rule: no JSON at all, a root that is not an object, sprites that
    // are not a list, an unknown key at the top or in the atlas, a bad atlas width and a palette
    // colour that is not a hex code.
    for (const char* text : {"", "[1, 2]", "{\"sprites\": 3}", "{\"sprites\": [], \"extra\": 1}",
                             "{\"atlas\": {\"width\": 8}, \"sprites\": []}",
                             "{\"atlas\": {\"padding\": 2, \"gap\": 1}, \"sprites\": []}",
                             "{\"palette\": {\"gold\": \"yellow\"}, \"sprites\": []}"}) {
        EXPECT_FALSE(SpriteListReader::Read(text).errors.empty()) << text;
    }
    // The smallest list that is accepted: atlas and palette may be left out and the sprites may be
    // empty, so none of these caused the errors above.
    EXPECT_TRUE(SpriteListReader::Read("{\"sprites\": []}").errors.empty());
}

TEST(SpriteListReaderTest, HexColours) {
    // Six digits give an opaque colour, eight carry their own alpha, and upper and lower case may
    // be mixed.
    EXPECT_EQ(Bytes(*SpriteListReader::ParseHexColor("#1B2233")), Color32(0x1B, 0x22, 0x33, 0xFF));
    EXPECT_EQ(Bytes(*SpriteListReader::ParseHexColor("#ffffff00")), Color32(255, 255, 255, 0));
    EXPECT_EQ(Bytes(*SpriteListReader::ParseHexColor("#A0b0C080")), Color32(0xA0, 0xB0, 0xC0, 0x80));
    // Covers a missing "#", counts of 0, 5, 7 and 10 digits, a letter beyond F and a leading
    // space, which is not trimmed.
    for (const char* bad : {"", "#", "1B2233", "#1B223", "#1B22334", "#1B22G3", "#1B2233FF00", " #1B2233"})
        EXPECT_FALSE(SpriteListReader::ParseHexColor(bad).has_value()) << bad;
}

}  // namespace
