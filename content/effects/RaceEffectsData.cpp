/*
 * Turns the JSON text of the race effects into a RaceEffectsData, or refuses it with a reason. The
 * template specialisations tie JSON keys and enum texts to members, and the deserialiser works
 * from them. Read then passes the filled record through the Check functions, which share one
 * convention: an empty string means the part passed, other text is the problem to report. The
 * first problem ends the checking, so a caller gets either a record that passed them all or a
 * single message.
 */
#include "content/effects/RaceEffectsData.h"

#include <array>
#include <set>
#include <tuple>
#include <utility>

#include "content/circuits/CircuitData.h"
#include "engine/core/Json.h"

// Pairs each shape with its text in the file. The array's length is written out, so a new shape
// needs both an entry here and a larger count.
template <>
struct Engine::JsonEnum<Engine::ParticleShape> {
    using T = Engine::ParticleShape;
    static constexpr std::array<Engine::JsonEnumEntry<T>, 4> entries{
        {{T::Point, "Point"}, {T::Sphere, "Sphere"}, {T::Cone, "Cone"}, {T::Box, "Box"}}};
    static constexpr bool asText = true;
};

template <>
struct Engine::JsonEnum<Game::Content::EffectBlend> {
    using T = Game::Content::EffectBlend;
    static constexpr std::array<Engine::JsonEnumEntry<T>, 2> entries{
        {{T::Additive, "Additive"}, {T::Alpha, "Alpha"}}};
    static constexpr bool asText = true;
};

// The key strings are what the file must use, and the compiler cannot compare them with the member
// names; renaming a member leaves its key as it was.
template <>
struct Engine::JsonFields<Game::Content::EffectVector> {
    using T = Game::Content::EffectVector;
    static constexpr auto fields =
        std::make_tuple(JsonField("X", &T::X), JsonField("Y", &T::Y), JsonField("Z", &T::Z));
};

// Only the mapping is given here. Whether the values make sense together is decided by
// ParticleDesign::Check, which Read calls for the smoke, both lanes' systems and the car's
// systems.
template <>
struct Engine::JsonFields<Game::Content::ParticleDesign> {
    using T = Game::Content::ParticleDesign;
    static constexpr auto fields = std::make_tuple(
        JsonField("Name", &T::Name), JsonField("Position", &T::Position), JsonField("Rotation", &T::Rotation),
        JsonField("Shape", &T::Shape), JsonField("Radius", &T::Radius), JsonField("Angle", &T::Angle),
        JsonField("BoxSize", &T::BoxSize), JsonField("Rate", &T::Rate),
        JsonField("LifetimeMin", &T::LifetimeMin), JsonField("LifetimeMax", &T::LifetimeMax),
        JsonField("SpeedMin", &T::SpeedMin), JsonField("SpeedMax", &T::SpeedMax),
        JsonField("SizeMin", &T::SizeMin), JsonField("SizeMax", &T::SizeMax),
        JsonField("SizeEnd", &T::SizeEnd), JsonField("ColourStart", &T::ColourStart),
        JsonField("ColourEnd", &T::ColourEnd), JsonField("AlphaStart", &T::AlphaStart),
        JsonField("AlphaEnd", &T::AlphaEnd), JsonField("Gravity", &T::Gravity),
        JsonField("MaxParticles", &T::MaxParticles), JsonField("WorldSpace", &T::WorldSpace),
        JsonField("Blend", &T::Blend));
};

// System is plain text at this stage; CheckCarFX later makes sure that it names a system of the
// same CarFXData.
template <>
struct Engine::JsonFields<Game::Content::EffectEntry> {
    using T = Game::Content::EffectEntry;
    static constexpr auto fields =
        std::make_tuple(JsonField("System", &T::System), JsonField("StartDelay", &T::StartDelay),
                        JsonField("Duration", &T::Duration));
};

// The six effect lists are repeated in the table in CheckCarFX. An effect added here but not there
// would be read without its entries being checked.
template <>
struct Engine::JsonFields<Game::Content::CarFXData> {
    using T = Game::Content::CarFXData;
    static constexpr auto fields = std::make_tuple(
        JsonField("Systems", &T::Systems), JsonField("NitroTokenGet", &T::NitroTokenGet),
        JsonField("NitroTokenFail", &T::NitroTokenFail),
        JsonField("NitroTokenGetInUber", &T::NitroTokenGetInUber),
        JsonField("NitroConversion", &T::NitroConversion), JsonField("NitroStart", &T::NitroStart),
        JsonField("NitroStartSlow", &T::NitroStartSlow));
};

template <>
struct Engine::JsonFields<Game::Content::SkidMarkData> {
    using T = Game::Content::SkidMarkData;
    static constexpr auto fields = std::make_tuple(
        JsonField("Width", &T::Width), JsonField("VertexSpacing", &T::VertexSpacing),
        JsonField("MaxDistance", &T::MaxDistance), JsonField("TilevPerUnit", &T::TilevPerUnit),
        JsonField("Colour", &T::Colour), JsonField("Opacity", &T::Opacity));
};

// The specialisations stand ahead of Read because C++ wants an explicit specialisation declared
// before the first use that would instantiate the template.
template <>
struct Engine::JsonFields<Game::Content::RaceEffectsData> {
    using T = Game::Content::RaceEffectsData;
    static constexpr auto fields =
        std::make_tuple(JsonField("SkidSmoke", &T::SkidSmoke), JsonField("SkidMark", &T::SkidMark),
                        JsonField("LaneNitro", &T::LaneNitro), JsonField("LaneUberNitro", &T::LaneUberNitro),
                        JsonField("CarFX", &T::CarFX));
};

namespace Game::Content {

namespace {

// Stops at the first system with a problem and hands on its text unchanged. An empty list passes.
std::string CheckSystems(const std::vector<ParticleDesign>& systems) {
    for (const ParticleDesign& system : systems) {
        if (std::string problem = system.Check(); !problem.empty()) return problem;
    }
    return {};
}

// Checks the systems first, then their names, then the entries, since an entry can only be judged
// once the full set of names is known.
std::string CheckCarFX(const CarFXData& fx) {
    if (std::string problem = CheckSystems(fx.Systems); !problem.empty()) return problem;
    std::set<std::string, std::less<>> names;
    for (const ParticleDesign& system : fx.Systems) {
        // insert reports false in `second` when the name is already present. Names must be unique
        // because entries refer to systems by name alone.
        if (!names.insert(system.Name).second) return "CarFX names the system " + system.Name + " twice";
    }
    // Pairs each list with its key for the messages. The pointers refer into `fx`, so no list is
    // copied.
    const std::array<std::pair<const char*, const std::vector<EffectEntry>*>, 6> effects{
        {{"NitroTokenGet", &fx.NitroTokenGet},
         {"NitroTokenFail", &fx.NitroTokenFail},
         {"NitroTokenGetInUber", &fx.NitroTokenGetInUber},
         {"NitroConversion", &fx.NitroConversion},
         {"NitroStart", &fx.NitroStart},
         {"NitroStartSlow", &fx.NitroStartSlow}}};
    for (const auto& [key, entries] : effects) {
        for (const EffectEntry& entry : *entries) {
            // The match is exact, including upper and lower case. An effect with no entries
            // passes.
            if (names.count(entry.System) == 0)
                return std::string("CarFX.") + key + " names no system of CarFX.Systems: " + entry.System;
            // Written as negated comparisons so that NaN, for which every ordering comparison is
            // false, is refused too. A delay of 0 passes, but a duration of 0, the struct's
            // default, does not.
            if (!(entry.StartDelay >= 0.0f) || !(entry.Duration > 0.0f))
                return std::string("CarFX.") + key + " needs delays of 0 or more and durations above 0";
        }
    }
    return {};
}

std::string CheckSkidMark(const SkidMarkData& mark) {
    // The negation around the whole condition also catches NaN. MaxDistance must hold at least one
    // spacing; the defaults, 100 and 0.5, leave room for 200.
    if (!(mark.Width > 0.0f && mark.VertexSpacing > 0.0f && mark.TilevPerUnit > 0.0f &&
          mark.MaxDistance >= mark.VertexSpacing))
        return "SkidMark needs a Width, VertexSpacing and TilevPerUnit above 0 and a MaxDistance of a "
               "spacing or more";
    if (!(mark.Opacity >= 0.0f && mark.Opacity <= 1.0f)) return "SkidMark.Opacity must lie within 0..1";
    // The parsed colour is dropped: the record keeps the text, and this only proves that it can be
    // parsed later.
    if (!ParseHexColor(mark.Colour)) return "SkidMark.Colour is not a colour \"#RRGGBB\"";
    return {};
}

}  // namespace

// Deserialisation errors arrive as exceptions and are turned into the same `error` text as failed
// checks, so a caller handles one kind of failure.
std::optional<RaceEffectsData> RaceEffectsData::Read(std::string_view json, std::string& error) {
    RaceEffectsData data;
    try {
        data = Engine::Json::Deserialize<RaceEffectsData>(json);
    } catch (const Engine::JsonError& e) {
        error = e.what();
        return std::nullopt;
    }
    // This assignment also clears whatever the caller had left in `error`. Each later check runs
    // only while it is still empty, which keeps the first problem from being overwritten.
    error = data.SkidSmoke.Check();
    if (error.empty()) error = CheckSkidMark(data.SkidMark);
    if (error.empty()) error = CheckSystems(data.LaneNitro);
    if (error.empty()) error = CheckSystems(data.LaneUberNitro);
    if (error.empty()) error = CheckCarFX(data.CarFX);
    if (!error.empty()) return std::nullopt;
    return data;
}

}  // namespace Game::Content
