/*
 * Maps a style's JSON text onto the style records and turns down values outside the ranges it
 * checks. The specialisations tie enumerators and members to the texts and keys of the file; Read
 * deserialises through them, then checks the colours, the barrier, the terrain and the prop rules
 * in that order. The checks pass their result on as text: an empty string means no fault, and the
 * first message found ends the search and becomes `error`. Colours stay texts in the records until
 * StyleColor converts them.
 */
#include "content/scenery/SceneryStyle.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "content/scenery/RoadLayout.h"
#include "engine/core/Json.h"

template <>
struct Engine::JsonEnum<Game::Content::PropModel> {
    using T = Game::Content::PropModel;
    // The count is written by hand: a model added to the enum needs an entry here and a count one
    // higher. More entries than the count fail to compile, fewer leave value-initialised ones at
    // the end.
    static constexpr std::array<Engine::JsonEnumEntry<T>, 14> entries{{{T::Container, "Container"},
                                                                       {T::Crane, "Crane"},
                                                                       {T::Bollard, "Bollard"},
                                                                       {T::Warehouse, "Warehouse"},
                                                                       {T::Lamp, "Lamp"},
                                                                       {T::RockPillar, "RockPillar"},
                                                                       {T::RockWall, "RockWall"},
                                                                       {T::Boulder, "Boulder"},
                                                                       {T::Building, "Building"},
                                                                       {T::Pine, "Pine"},
                                                                       {T::Hangar, "Hangar"},
                                                                       {T::RunwayLight, "RunwayLight"},
                                                                       {T::Cone, "Cone"},
                                                                       {T::Tower, "Tower"}}};
    static constexpr bool asText = true;
};

template <>
struct Engine::JsonEnum<Game::Content::PropSide> {
    using T = Game::Content::PropSide;
    static constexpr std::array<Engine::JsonEnumEntry<T>, 3> entries{
        {{T::Both, "Both"}, {T::Left, "Left"}, {T::Right, "Right"}}};
    static constexpr bool asText = true;
};

template <>
struct Engine::JsonEnum<Game::Content::BarrierStyle> {
    using T = Game::Content::BarrierStyle;
    static constexpr std::array<Engine::JsonEnumEntry<T>, 2> entries{{{T::Wall, "Wall"}, {T::Rail, "Rail"}}};
    static constexpr bool asText = true;
};

template <>
struct Engine::JsonFields<Game::Content::PropRule> {
    using T = Game::Content::PropRule;
    // The quoted names are the keys of the data files, so renaming a member is free but renaming a
    // key means editing every style file that uses it.
    static constexpr auto fields = std::make_tuple(
        JsonField("Model", &T::Model), JsonField("Spacing", &T::Spacing), JsonField("Jitter", &T::Jitter),
        JsonField("Side", &T::Side), JsonField("OffsetMin", &T::OffsetMin),
        JsonField("OffsetMax", &T::OffsetMax), JsonField("WidthMin", &T::WidthMin),
        JsonField("WidthMax", &T::WidthMax), JsonField("HeightMin", &T::HeightMin),
        JsonField("HeightMax", &T::HeightMax), JsonField("Cluster", &T::Cluster),
        JsonField("ClusterSpread", &T::ClusterSpread), JsonField("Colors", &T::Colors),
        JsonField("GlowColor", &T::GlowColor), JsonField("GlowShare", &T::GlowShare));
};

template <>
struct Engine::JsonFields<Game::Content::RoadPaint> {
    using T = Game::Content::RoadPaint;
    static constexpr auto fields = std::make_tuple(
        JsonField("Asphalt", &T::Asphalt), JsonField("Shoulder", &T::Shoulder), JsonField("Line", &T::Line),
        JsonField("Verge", &T::Verge), JsonField("KerbA", &T::KerbA), JsonField("KerbB", &T::KerbB));
};

template <>
struct Engine::JsonFields<Game::Content::BarrierLook> {
    using T = Game::Content::BarrierLook;
    static constexpr auto fields =
        std::make_tuple(JsonField("Style", &T::Style), JsonField("Height", &T::Height),
                        JsonField("Thickness", &T::Thickness), JsonField("BlockLength", &T::BlockLength),
                        JsonField("ColorA", &T::ColorA), JsonField("ColorB", &T::ColorB));
};

template <>
struct Engine::JsonFields<Game::Content::TerrainLook> {
    using T = Game::Content::TerrainLook;
    static constexpr auto fields =
        std::make_tuple(JsonField("CellSize", &T::CellSize), JsonField("Margin", &T::Margin),
                        JsonField("FlatWidth", &T::FlatWidth), JsonField("RiseWidth", &T::RiseWidth),
                        JsonField("RiseHeight", &T::RiseHeight), JsonField("NoiseHeight", &T::NoiseHeight),
                        JsonField("NoiseScale", &T::NoiseScale), JsonField("HighColor", &T::HighColor),
                        JsonField("ColorJitter", &T::ColorJitter), JsonField("SnowColor", &T::SnowColor),
                        JsonField("SnowLine", &T::SnowLine), JsonField("WaterColor", &T::WaterColor),
                        JsonField("WaterLevel", &T::WaterLevel));
};

template <>
struct Engine::JsonFields<Game::Content::GateLook> {
    using T = Game::Content::GateLook;
    static constexpr auto fields = std::make_tuple(
        JsonField("Frame", &T::Frame), JsonField("Panel", &T::Panel), JsonField("Lights", &T::Lights));
};

template <>
struct Engine::JsonFields<Game::Content::SceneryStyle> {
    using T = Game::Content::SceneryStyle;
    // The nested records are read through their own JsonFields above. All these specialisations
    // must stand before the Deserialize call in Read, which instantiates the templates they
    // replace.
    static constexpr auto fields = std::make_tuple(
        JsonField("Road", &T::Road), JsonField("Barrier", &T::Barrier), JsonField("Terrain", &T::Terrain),
        JsonField("Gates", &T::Gates), JsonField("Props", &T::Props));
};

namespace Game::Content {

namespace {

// The first colour that does not read, as "Key: text", or empty. Optional colours may be empty.
std::string BadColor(std::initializer_list<std::pair<const char*, const std::string*>> required,
                     std::initializer_list<std::pair<const char*, const std::string*>> optional) {
    // Keys are tried in the order listed, so a text with several bad colours reports the first one
    // only.
    for (const auto& [key, text] : required) {
        if (!ParseHexColor(*text))
            return std::string(key) + " is not a colour \"#RRGGBB\": \"" + *text + "\"";
    }
    for (const auto& [key, text] : optional) {
        // Empty means the feature is absent and passes; a text that is present must read like a
        // required one.
        if (!text->empty() && !ParseHexColor(*text))
            return std::string(key) + " is not a colour \"#RRGGBB\": \"" + *text + "\"";
    }
    return {};
}

// Returns the rule's first fault, or an empty string. `name` leads each message, so the third rule
// with a spacing of 0 gives "Props[2].Spacing must be above 0".
std::string CheckRule(const PropRule& rule, const std::string& name) {
    // The range checks on floats are written as a negated "is good" so that NaN, which fails every
    // comparison, is turned down too.
    if (!(rule.Spacing > 0.0f)) return name + ".Spacing must be above 0";
    if (!(rule.Jitter >= 0.0f && rule.Jitter <= 1.0f)) return name + ".Jitter must lie within 0..1";
    if (!(rule.GlowShare >= 0.0f && rule.GlowShare <= 1.0f)) return name + ".GlowShare must lie within 0..1";
    const std::array<std::tuple<const char*, float, float>, 3> ranges{
        {{"Offset", rule.OffsetMin, rule.OffsetMax},
         {"Width", rule.WidthMin, rule.WidthMax},
         {"Height", rule.HeightMin, rule.HeightMax}}};
    for (const auto& [key, min, max] : ranges) {
        // Equal ends are allowed and fix the value: 14 and 14 passes, 30 and 14 fails, and so does
        // 0 and 14 because the min must be above 0.
        if (!(min > 0.0f && min <= max))
            return name + "." + key + "Min and " + key + "Max must be above 0, the min first";
    }
    if (rule.Cluster < 1 || rule.Cluster > 16) return name + ".Cluster must lie within 1..16";
    if (!(rule.ClusterSpread >= 0.0f)) return name + ".ClusterSpread cannot be negative";
    if (rule.Colors.empty()) return name + ".Colors needs at least one colour";
    // Finds the first colour of the list that does not read, so that the message can quote that
    // very text.
    const auto unread = std::find_if(rule.Colors.begin(), rule.Colors.end(),
                                     [](const std::string& color) { return !ParseHexColor(color); });
    // The glow colour is looked at only once the whole list reads. It goes in as optional, since a
    // model without a glow leaves it empty.
    std::string bad = unread != rule.Colors.end() ? BadColor({{"Colors", &*unread}}, {})
                                                  : BadColor({}, {{"GlowColor", &rule.GlowColor}});
    // BadColor knows only the key, so the rule's name is put in front here: "Props[0]." and
    // "Colors is not a colour ...".
    return bad.empty() ? bad : name + "." + bad;
}

}  // namespace

Engine::Color32 StyleColor(const std::string& text) {
    // A text that does not read becomes magenta instead of failing, which makes the mistake stand
    // out on screen.
    return Engine::Color32(ParseHexColor(text).value_or(Engine::Color::magenta()));
}

std::optional<SceneryStyle> SceneryStyle::Read(std::string_view json, std::string& error) {
    SceneryStyle style;
    try {
        // Text that cannot be mapped onto the record stops here with the reader's own message; the
        // checks below need a filled style.
        style = Engine::Json::Deserialize<SceneryStyle>(json);
    } catch (const Engine::JsonError& e) {
        error = e.what();
        return std::nullopt;
    }
    const RoadPaint& r = style.Road;
    const BarrierLook& b = style.Barrier;
    const TerrainLook& t = style.Terrain;
    const GateLook& g = style.Gates;
    // This assignment also clears whatever text the caller left in `error`. The checks after it
    // run only while `error` is empty, so it has to come first and the earliest fault is the one
    // reported.
    error = BadColor({{"Road.Asphalt", &r.Asphalt},
                      {"Road.Shoulder", &r.Shoulder},
                      {"Road.Line", &r.Line},
                      {"Road.Verge", &r.Verge},
                      {"Road.KerbA", &r.KerbA},
                      {"Road.KerbB", &r.KerbB},
                      {"Barrier.ColorA", &b.ColorA},
                      {"Barrier.ColorB", &b.ColorB},
                      {"Terrain.HighColor", &t.HighColor},
                      {"Gates.Frame", &g.Frame},
                      {"Gates.Panel", &g.Panel},
                      {"Gates.Lights", &g.Lights}},
                     {{"Terrain.SnowColor", &t.SnowColor}, {"Terrain.WaterColor", &t.WaterColor}});
    if (error.empty() && !(b.Height > 0.0f && b.Thickness > 0.0f && b.BlockLength > 0.0f))
        error = "Barrier.Height, Barrier.Thickness and Barrier.BlockLength must be above 0";
    // CellSize and NoiseScale are divisors when the ground is shaped. The lower bound on CellSize
    // also limits the grid, since halving the cell makes four times as many points.
    if (error.empty() && !(t.CellSize >= 5.0f && t.Margin >= 0.0f && t.NoiseScale > 0.0f))
        error =
            "Terrain.CellSize must be at least 5 m, Terrain.Margin not negative, Terrain.NoiseScale above 0";
    // RiseHeight is left out of the check on its sign because a negative one is valid and makes
    // the ground fall away from the road.
    if (error.empty() && !(t.FlatWidth >= 0.0f && t.RiseWidth > 0.0f && t.NoiseHeight >= 0.0f))
        error =
            "Terrain.FlatWidth and Terrain.NoiseHeight cannot be negative, Terrain.RiseWidth must be above 0";
    // The ground's colours are multiplied by 1 plus or minus up to this share, so a limit of 1
    // keeps the factor within 0..2.
    if (error.empty() && !(t.ColorJitter >= 0.0f && t.ColorJitter <= 1.0f))
        error = "Terrain.ColorJitter must lie within 0..1";
    // The level counts from the road's lowest point and the ground beside the road lies
    // kGroundClearance under it, so a higher level would flood the roadside. Without a water
    // colour the level is not looked at.
    if (error.empty() && !t.WaterColor.empty() && !(t.WaterLevel < -kGroundClearance))
        error = "Terrain.WaterLevel must lie below the ground beside the road";
    // Stops at the first rule with a fault. The index in the message counts from 0, as positions
    // in the JSON array do.
    for (std::size_t i = 0; error.empty() && i < style.Props.size(); ++i)
        error = CheckRule(style.Props[i], "Props[" + std::to_string(i) + "]");
    if (!error.empty()) return std::nullopt;
    return style;
}

}  // namespace Game::Content
