/*
 * Reads a circuit from JSON text and refuses values that the rest of the content code cannot work
 * with. Tables pairing keys with members tell the deserializer how to fill the structs, and nested
 * structs are filled through tables of their own. Read then checks the values in a fixed order and
 * reports the first problem as text. Checks here work on percentages; those that need the road's
 * length in metres are made when the circuit is built.
 */
#include "content/circuits/CircuitData.h"

#include <array>
#include <cmath>
#include <tuple>

#include "engine/core/Json.h"

template <>
struct Engine::JsonEnum<Game::Content::SceneryTheme> {
    using T = Game::Content::SceneryTheme;
    // A new theme needs an entry here and a larger array size, or it has no name in JSON.
    static constexpr std::array<Engine::JsonEnumEntry<T>, 5> entries{{{T::Harbour, "Harbour"},
                                                                      {T::Canyon, "Canyon"},
                                                                      {T::City, "City"},
                                                                      {T::Mountain, "Mountain"},
                                                                      {T::Airfield, "Airfield"}}};
    static constexpr bool asText = true;
};

template <>
struct Engine::JsonFields<Game::Content::CircuitStretch> {
    using T = Game::Content::CircuitStretch;
    static constexpr auto fields = std::make_tuple(JsonField("From", &T::From), JsonField("To", &T::To));
};

// The two stretch lists rely on the CircuitStretch table above; a specialization has to be
// declared before its first use.
template <>
struct Engine::JsonFields<Game::Content::CircuitTurn> {
    using T = Game::Content::CircuitTurn;
    static constexpr auto fields = std::make_tuple(
        JsonField("Begin", &T::Begin), JsonField("End", &T::End),
        JsonField("ReferenceSpeedKmh", &T::ReferenceSpeedKmh),
        JsonField("SlowReferenceSpeedKmh", &T::SlowReferenceSpeedKmh),
        JsonField("ReferenceDriftAngle", &T::ReferenceDriftAngle),
        JsonField("SlowReferenceDriftAngle", &T::SlowReferenceDriftAngle),
        JsonField("SlowStretches", &T::SlowStretches), JsonField("NoDriftStretches", &T::NoDriftStretches));
};

template <>
struct Engine::JsonFields<Game::Content::CircuitDirection> {
    using T = Game::Content::CircuitDirection;
    static constexpr auto fields =
        std::make_tuple(JsonField("X", &T::X), JsonField("Y", &T::Y), JsonField("Z", &T::Z));
};

template <>
struct Engine::JsonFields<Game::Content::CircuitLook> {
    using T = Game::Content::CircuitLook;
    static constexpr auto fields = std::make_tuple(
        JsonField("SkyTop", &T::SkyTop), JsonField("SkyHorizon", &T::SkyHorizon),
        JsonField("LightDirection", &T::LightDirection), JsonField("LightColor", &T::LightColor),
        JsonField("LightIntensity", &T::LightIntensity), JsonField("AmbientColor", &T::AmbientColor),
        JsonField("GroundColor", &T::GroundColor), JsonField("FogColor", &T::FogColor),
        JsonField("FogDistance", &T::FogDistance), JsonField("Scenery", &T::Scenery));
};

template <>
struct Engine::JsonFields<Game::Content::CircuitRoadside> {
    using T = Game::Content::CircuitRoadside;
    static constexpr auto fields =
        std::make_tuple(JsonField("Seed", &T::Seed), JsonField("Density", &T::Density),
                        JsonField("TerrainHeight", &T::TerrainHeight));
};

// Stands last because its members use the tables above. A member added to the struct is not read
// until it is listed here.
template <>
struct Engine::JsonFields<Game::Content::CircuitData> {
    using T = Game::Content::CircuitData;
    static constexpr auto fields = std::make_tuple(
        JsonField("Name", &T::Name), JsonField("Loop", &T::Loop), JsonField("Reverse", &T::Reverse),
        JsonField("StartPercentage", &T::StartPercentage),
        JsonField("FinishPercentage", &T::FinishPercentage), JsonField("Points", &T::Points),
        JsonField("Turns", &T::Turns), JsonField("Look", &T::Look), JsonField("Roadside", &T::Roadside));
};

namespace Game::Content {

namespace {

// Both ends count as valid. NaN fails the comparisons, so it is refused as well.
bool Percent(float value) {
    return value >= 0.0f && value <= 100.0f;
}

// Shortens the six decimals of std::to_string: 12.500000 becomes "12.5". For 100.000000 the
// trimming stops at the point, which is then dropped, so the zeros of "100" survive.
std::string Text(float value) {
    std::string text = std::to_string(value);
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// The first problem of the turns, or empty.
std::string CheckTurns(const CircuitData& data) {
    // From the start on, so that the race's first turn is the first one it meets.
    float previousEnd = data.StartPercentage;
    for (std::size_t i = 0; i < data.Turns.size(); ++i) {
        const CircuitTurn& turn = data.Turns[i];
        const std::string name = "turn " + std::to_string(i + 1);
        if (!Percent(turn.Begin) || !Percent(turn.End) || !(turn.Begin < turn.End))
            return name + " must begin before it ends, within 0..100 percent";
        // Touching is not enough: with a turn ending at 20 percent, the next one must begin beyond
        // 20. This also forces the list into driving order, which the builder's zone checks depend
        // on.
        if (turn.Begin <= previousEnd)
            return name + " begins at " + Text(turn.Begin) + " percent, before the road is clear of " +
                   (i == 0 ? std::string("the start") : "turn " + std::to_string(i));
        previousEnd = turn.End;
        for (float speed : {turn.ReferenceSpeedKmh, turn.SlowReferenceSpeedKmh}) {
            // Written as a negated comparison so that NaN is refused too; the angle check below
            // does the same.
            if (!(speed > 0.0f)) return name + " needs reference speeds above 0 km/h";
        }
        for (float angle : {turn.ReferenceDriftAngle, turn.SlowReferenceDriftAngle}) {
            if (!(angle >= 0.0f && angle <= 90.0f))
                return name + " needs drift angles from 0 to 90 degrees (the race gives the side)";
        }
        for (const auto* stretches : {&turn.SlowStretches, &turn.NoDriftStretches}) {
            for (const CircuitStretch& s : *stretches) {
                // A stretch may share the turn's ends, so one can fill the whole turn. Stretches
                // are not compared with each other.
                if (!(s.From < s.To) || s.From < turn.Begin || s.To > turn.End)
                    return name + " has a stretch " + Text(s.From) + ".." + Text(s.To) +
                           " that does not lie within the turn";
            }
        }
    }
    // An empty text means no problem was found, and Read tests for exactly that.
    return {};
}

// Like CheckTurns, returns the first problem or an empty text.
std::string CheckLook(const CircuitLook& look) {
    const std::array<std::pair<const char*, const std::string*>, 6> colours{
        {{"SkyTop", &look.SkyTop},
         {"SkyHorizon", &look.SkyHorizon},
         {"LightColor", &look.LightColor},
         {"AmbientColor", &look.AmbientColor},
         {"GroundColor", &look.GroundColor},
         {"FogColor", &look.FogColor}}};
    // The parsed colour is discarded, since the struct keeps the text; code that needs the colour
    // parses it again.
    for (const auto& [key, text] : colours) {
        if (!ParseHexColor(*text))
            return std::string("Look.") + key + " is not a colour \"#RRGGBB\": \"" + *text + "\"";
    }
    const CircuitDirection& d = look.LightDirection;
    // Compares the squared length, so the vector must be longer than 0.001. It need not have unit
    // length.
    if (!(d.X * d.X + d.Y * d.Y + d.Z * d.Z > 1e-6f)) return "Look.LightDirection is no direction";
    if (!(look.LightIntensity >= 0.0f) || !(look.FogDistance >= 0.0f))
        return "Look.LightIntensity and Look.FogDistance cannot be negative";
    return {};
}

}  // namespace

// Accepts exactly "#RRGGBB" in either letter case and gives an opaque colour: "#FF8000" yields
// 255, 128 and 0, so about 1.0, 0.5 and 0.0.
std::optional<Engine::Color> ParseHexColor(std::string_view text) {
    // The fixed size keeps the indexing below in bounds; the last character read is text[1 + 2 * 2
    // + 1], index 6.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::array<int, 3> channels{};
    for (std::size_t c = 0; c < 3; ++c) {
        int value = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const char ch = text[1 + 2 * c + k];
            // Stays -1 unless one of the three ranges matches, so a single foreign character
            // refuses the whole text.
            int digit = -1;
            if (ch >= '0' && ch <= '9') digit = ch - '0';
            if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
            if (digit < 0) return std::nullopt;
            // The first digit counts sixteen times: "80" gives 8 * 16 + 0 = 128.
            value = value * 16 + digit;
        }
        channels[c] = value;
    }
    return Engine::Color(static_cast<float>(channels[0]) / 255.0f, static_cast<float>(channels[1]) / 255.0f,
                         static_cast<float>(channels[2]) / 255.0f, 1.0f);
}

std::optional<CircuitData> CircuitData::Read(std::string_view json, std::string& error) {
    // Declared outside the try block so that the checks after it can use the result.
    CircuitData data;
    try {
        data = Engine::Json::Deserialize<CircuitData>(json);
    } catch (const Engine::JsonError& e) {
        // Malformed JSON becomes an ordinary failure with the parser's message; exceptions of
        // other types pass through to the caller.
        error = e.what();
        return std::nullopt;
    }
    // The order matters: CheckTurns measures the first turn against StartPercentage, so the
    // percentages are checked before it runs.
    if (data.Name.empty()) {
        error = "the circuit has no Name";
    } else if (!Percent(data.StartPercentage) || !Percent(data.FinishPercentage) ||
               !(data.StartPercentage < data.FinishPercentage)) {
        error = "StartPercentage and FinishPercentage must lie within 0..100, the start first";
    } else if (data.Points.empty()) {
        error = "the circuit has no Points";
    } else {
        // Assigning here also clears old text the caller left in `error`, which would otherwise
        // count as a failure below.
        error = CheckTurns(data);
        if (error.empty()) error = CheckLook(data.Look);
        const CircuitRoadside& r = data.Roadside;
        if (error.empty() &&
            !(r.Density >= 0.0f && r.Density <= 4.0f && r.TerrainHeight >= 0.0f && r.TerrainHeight <= 4.0f))
            error = "Roadside.Density and Roadside.TerrainHeight must lie within 0..4";
    }
    // The branches above either set a reason or leave the text empty, so this one test decides the
    // outcome.
    if (!error.empty()) return std::nullopt;
    return data;
}

}  // namespace Game::Content
