/*
 * Reads a car's design from JSON and refuses it if its measurements do not fit together. The
 * JsonFields specialisations tie keys to members so that Deserialize can fill the nested structs;
 * the Check functions then return an empty string for a pass or the reason for a refusal.
 * CarDesign::Read runs them in a fixed order and stops at the first reason, because later checks
 * lean on earlier ones: a body with ordered stations lets BodyTopAt interpolate the height that
 * wheels and spoiler are measured against.
 */
#include "content/cars/CarDesign.h"

#include <array>
#include <cmath>
#include <tuple>
#include <utility>

#include "content/cars/CarMeshes.h"
#include "content/circuits/CircuitData.h"
#include "engine/core/Json.h"
#include "engine/platform/Paths.h"

// A specialisation must be declared before the code that uses it, so these stand above Read's call
// to Deserialize. Each string is the key in the JSON, tied to the member it fills.
template <>
struct Engine::JsonFields<Game::Content::CarBodyStation> {
    using T = Game::Content::CarBodyStation;
    static constexpr auto fields =
        std::make_tuple(JsonField("Z", &T::Z), JsonField("Bottom", &T::Bottom),
                        JsonField("Shoulder", &T::Shoulder), JsonField("Top", &T::Top),
                        JsonField("HalfWidth", &T::HalfWidth), JsonField("TopHalfWidth", &T::TopHalfWidth));
};

template <>
struct Engine::JsonFields<Game::Content::CarCabinStation> {
    using T = Game::Content::CarCabinStation;
    static constexpr auto fields =
        std::make_tuple(JsonField("Z", &T::Z), JsonField("Bottom", &T::Bottom), JsonField("Top", &T::Top),
                        JsonField("HalfWidth", &T::HalfWidth), JsonField("TopHalfWidth", &T::TopHalfWidth));
};

template <>
struct Engine::JsonFields<Game::Content::CarWheels> {
    using T = Game::Content::CarWheels;
    static constexpr auto fields = std::make_tuple(
        JsonField("Radius", &T::Radius), JsonField("Width", &T::Width), JsonField("RimRadius", &T::RimRadius),
        JsonField("FrontZ", &T::FrontZ), JsonField("RearZ", &T::RearZ), JsonField("HalfTrack", &T::HalfTrack),
        JsonField("Sides", &T::Sides), JsonField("Spokes", &T::Spokes));
};

// One layout serves both Headlights and Taillights; CheckLamps measures each against its own end
// of the body.
template <>
struct Engine::JsonFields<Game::Content::CarLamps> {
    using T = Game::Content::CarLamps;
    static constexpr auto fields =
        std::make_tuple(JsonField("Y", &T::Y), JsonField("HalfSpacing", &T::HalfSpacing),
                        JsonField("HalfWidth", &T::HalfWidth), JsonField("HalfHeight", &T::HalfHeight));
};

// A Chord of 0 means no spoiler, and CheckParts then skips the other fields; a scoop's Length
// works the same way.
template <>
struct Engine::JsonFields<Game::Content::CarSpoiler> {
    using T = Game::Content::CarSpoiler;
    static constexpr auto fields = std::make_tuple(
        JsonField("Z", &T::Z), JsonField("Height", &T::Height), JsonField("HalfWidth", &T::HalfWidth),
        JsonField("Chord", &T::Chord), JsonField("Thickness", &T::Thickness),
        JsonField("StrutHalfSpacing", &T::StrutHalfSpacing));
};

template <>
struct Engine::JsonFields<Game::Content::CarScoop> {
    using T = Game::Content::CarScoop;
    static constexpr auto fields =
        std::make_tuple(JsonField("Z", &T::Z), JsonField("Length", &T::Length),
                        JsonField("HalfWidth", &T::HalfWidth), JsonField("Height", &T::Height));
};

template <>
struct Engine::JsonFields<Game::Content::CarCameraAnchor> {
    using T = Game::Content::CarCameraAnchor;
    static constexpr auto fields =
        std::make_tuple(JsonField("Y", &T::Y), JsonField("Z", &T::Z), JsonField("Pitch", &T::Pitch));
};

// Colours are read as plain text, and CheckColours tests that they parse, so a new one needs an
// entry in both places.
template <>
struct Engine::JsonFields<Game::Content::CarColours> {
    using T = Game::Content::CarColours;
    static constexpr auto fields = std::make_tuple(
        JsonField("Body", &T::Body), JsonField("Lower", &T::Lower), JsonField("Stripe", &T::Stripe),
        JsonField("Roof", &T::Roof), JsonField("Glass", &T::Glass), JsonField("Underside", &T::Underside),
        JsonField("Tyre", &T::Tyre), JsonField("Rim", &T::Rim), JsonField("Hub", &T::Hub),
        JsonField("Headlight", &T::Headlight), JsonField("Taillight", &T::Taillight),
        JsonField("BrakeLight", &T::BrakeLight), JsonField("Spoiler", &T::Spoiler));
};

template <>
struct Engine::JsonFields<Game::Content::CarDesign> {
    using T = Game::Content::CarDesign;
    static constexpr auto fields = std::make_tuple(
        JsonField("ClassId", &T::ClassId), JsonField("Body", &T::Body), JsonField("Cabin", &T::Cabin),
        JsonField("StripeHalfWidth", &T::StripeHalfWidth), JsonField("GlassSlope", &T::GlassSlope),
        JsonField("Wheels", &T::Wheels), JsonField("Headlights", &T::Headlights),
        JsonField("Taillights", &T::Taillights), JsonField("Spoiler", &T::Spoiler),
        JsonField("Scoop", &T::Scoop), JsonField("Camera", &T::Camera), JsonField("Colours", &T::Colours));
};

namespace Game::Content {

namespace {

// Stations run from the rear to the front. Z must strictly rise, since BodyTopAt divides by the
// gap between neighbours.
std::string CheckBody(const std::vector<CarBodyStation>& body) {
    if (body.size() < 2) return "the Body needs at least two stations";
    for (std::size_t i = 0; i < body.size(); ++i) {
        const CarBodyStation& s = body[i];
        const std::string name = "Body station " + std::to_string(i + 1);
        if (i > 0 && !(s.Z > body[i - 1].Z)) return name + " must lie ahead of the one before it";
        // Stating the good case and negating it also refuses NaN, for which these comparisons are
        // false.
        if (!(s.Bottom > 0.0f && s.Bottom < s.Shoulder && s.Shoulder < s.Top))
            return name + " needs 0 < Bottom < Shoulder < Top";
        if (!(s.HalfWidth > 0.0f && s.TopHalfWidth > 0.0f && s.TopHalfWidth <= s.HalfWidth))
            return name + " needs 0 < TopHalfWidth <= HalfWidth";
    }
    return {};
}

std::string CheckCabin(const CarDesign& d) {
    if (d.Cabin.size() < 2) return "the Cabin needs at least two stations";
    for (std::size_t i = 0; i < d.Cabin.size(); ++i) {
        const CarCabinStation& s = d.Cabin[i];
        const std::string name = "Cabin station " + std::to_string(i + 1);
        if (i > 0 && !(s.Z > d.Cabin[i - 1].Z)) return name + " must lie ahead of the one before it";
        if (s.Z < d.RearZ() || s.Z > d.FrontZ()) return name + " must stand over the body";
        // Bottom may equal Top, so the cabin can taper to no height at a station, which the body's
        // strict order does not allow.
        if (!(s.Bottom > 0.0f && s.Bottom <= s.Top)) return name + " needs 0 < Bottom <= Top";
        if (!(s.HalfWidth > 0.0f && s.TopHalfWidth > 0.0f && s.TopHalfWidth <= s.HalfWidth))
            return name + " needs 0 < TopHalfWidth <= HalfWidth";
    }
    if (!(d.GlassSlope > 0.0f)) return "GlassSlope must be above 0";
    return {};
}

std::string CheckWheels(const CarDesign& d) {
    const CarWheels& w = d.Wheels;
    if (!(w.Radius > 0.0f && w.Width > 0.0f && w.HalfTrack > 0.0f))
        return "the Wheels need a Radius, Width and HalfTrack above 0";
    if (!(w.RimRadius > 0.0f && w.RimRadius < w.Radius))
        return "the Wheels' RimRadius must lie within the tyre";
    if (w.Sides < 6 || w.Sides > 32) return "the Wheels need 6 to 32 Sides";
    if (w.Spokes < 0 || w.Spokes > w.Sides) return "the Wheels need 0 to Sides Spokes";
    if (!(w.FrontZ > w.RearZ)) return "the front wheels must stand ahead of the rear ones";
    // With a reach of 0.5 the axles must be more than 1.0 apart, or the two arches would meet, and
    // each must be more than 0.5 from its end of the body.
    const float reach = CarMeshes::kArchReach * w.Radius;
    if (w.FrontZ + reach >= d.FrontZ() || w.RearZ - reach <= d.RearZ() || w.FrontZ - w.RearZ <= 2.0f * reach)
        return "the wheels and their arches must stand apart within the body's length";
    for (float axle : {w.RearZ, w.FrontZ}) {
        // The tyre's top, half a radius either side of the axle and over it, stays under the bonnet.
        for (float along : {-0.5f, 0.0f, 0.5f}) {
            // The axle sits one radius above the ground, so this is the upper half of the tyre's
            // circle: with radius 0.3 the top is at 0.6 over the axle and about 0.56 half a radius
            // to either side. The body must be more than 0.02 higher at each of these points.
            const float tyreTop = w.Radius + w.Radius * std::sqrt(1.0f - along * along);
            if (!(d.BodyTopAt(axle + along * w.Radius) > tyreTop + 0.02f))
                return "the body's top must clear the tyres (add a station over the wheel, or raise its Top)";
        }
    }
    return {};
}

std::string CheckLamps(const CarLamps& lamps, const CarBodyStation& end, const char* name) {
    if (!(lamps.HalfWidth > 0.0f && lamps.HalfHeight > 0.0f))
        return std::string(name) + " need a size above 0";
    // The lamps are a mirrored pair, so one is tested: HalfSpacing 0.6 and HalfWidth 0.15 span
    // 0.45 to 0.75, which needs a body HalfWidth of at least 0.75. An inner edge below 0 would
    // cross the centre line and overlap the other lamp.
    if (lamps.Y - lamps.HalfHeight < end.Bottom || lamps.Y + lamps.HalfHeight > end.Top ||
        lamps.HalfSpacing + lamps.HalfWidth > end.HalfWidth || lamps.HalfSpacing - lamps.HalfWidth < 0.0f)
        return std::string(name) + " must fit on the body's end";
    return {};
}

std::string CheckColours(const CarColours& c) {
    // Pointers avoid copying the strings. The count must match the list: with fewer entries the
    // rest would be null and dereferenced below.
    const std::array<std::pair<const char*, const std::string*>, 13> colours{{{"Body", &c.Body},
                                                                              {"Lower", &c.Lower},
                                                                              {"Stripe", &c.Stripe},
                                                                              {"Roof", &c.Roof},
                                                                              {"Glass", &c.Glass},
                                                                              {"Underside", &c.Underside},
                                                                              {"Tyre", &c.Tyre},
                                                                              {"Rim", &c.Rim},
                                                                              {"Hub", &c.Hub},
                                                                              {"Headlight", &c.Headlight},
                                                                              {"Taillight", &c.Taillight},
                                                                              {"BrakeLight", &c.BrakeLight},
                                                                              {"Spoiler", &c.Spoiler}}};
    for (const auto& [key, text] : colours) {
        if (!ParseHexColor(*text))
            return std::string("Colours.") + key + " is not a colour \"#RRGGBB\": \"" + *text + "\"";
    }
    return {};
}

std::string CheckParts(const CarDesign& d) {
    const CarSpoiler& s = d.Spoiler;
    // Only an exact 0 skips the block; a negative Chord enters it and is refused.
    if (s.Chord != 0.0f) {
        if (!(s.Chord > 0.0f && s.Thickness > 0.0f && s.HalfWidth > s.StrutHalfSpacing &&
              s.StrutHalfSpacing > 0.0f))
            return "the Spoiler needs a Chord and Thickness above 0 and its struts within its width";
        // Z is the front edge and the chord runs backwards from it: Z -1.6 with Chord 0.3 reaches
        // -1.9, so RearZ must be -1.9 or less. The scoop below extends back from its Z in the same
        // way.
        if (s.Z - s.Chord < d.RearZ() || s.Z > d.FrontZ()) return "the Spoiler must stand over the body";
        if (!(s.Height > d.BodyTopAt(s.Z))) return "the Spoiler must stand above the body";
    }
    const CarScoop& c = d.Scoop;
    if (c.Length != 0.0f) {
        if (!(c.Length > 0.0f && c.HalfWidth > 0.0f && c.Height > 0.0f))
            return "the Scoop needs sizes above 0";
        if (c.Z > d.FrontZ() || c.Z - c.Length < d.RearZ()) return "the Scoop must lie on the body";
    }
    if (!(d.StripeHalfWidth >= 0.0f)) return "StripeHalfWidth cannot be negative";
    // The narrowest station decides: with TopHalfWidths of 0.7, 0.6 and 0.5, a stripe of 0.5 is
    // refused.
    for (const CarBodyStation& b : d.Body) {
        if (d.StripeHalfWidth >= b.TopHalfWidth) return "the stripe must be narrower than the body's top";
    }
    return {};
}

}  // namespace

// Finds the first station at or beyond z and blends linearly from the one before: Tops of 0.8 at Z
// 0 and 1.0 at Z 1 give 0.85 at z 0.25. Past either end that end's Top holds, and a body without
// stations gives 0.
float CarDesign::BodyTopAt(float z) const {
    if (Body.empty()) return 0.0f;
    if (z <= Body.front().Z) return Body.front().Top;
    for (std::size_t i = 1; i < Body.size(); ++i) {
        if (z <= Body[i].Z) {
            const float t = (z - Body[i - 1].Z) / (Body[i].Z - Body[i - 1].Z);
            return Body[i - 1].Top + (Body[i].Top - Body[i - 1].Top) * t;
        }
    }
    return Body.back().Top;
}

// On success `error` is left empty, whatever it held before; on failure it holds a single reason
// and no design is returned.
std::optional<CarDesign> CarDesign::Read(std::string_view json, std::string& error) {
    CarDesign design;
    // A JsonError becomes an ordinary refusal, so callers need not catch it.
    try {
        design = Engine::Json::Deserialize<CarDesign>(json);
    } catch (const Engine::JsonError& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!Engine::IsSafeName(design.ClassId)) {
        error = "the car needs a ClassId of letters, digits, '_' and '-'";
    } else {
        // The body comes first: once it passes it has at least two stations, so back() and front()
        // below exist. Each later check runs only while `error` is empty, which also keeps the
        // first reason from being overwritten.
        error = CheckBody(design.Body);
        if (error.empty()) error = CheckCabin(design);
        if (error.empty()) error = CheckWheels(design);
        if (error.empty()) error = CheckLamps(design.Headlights, design.Body.back(), "the Headlights");
        if (error.empty()) error = CheckLamps(design.Taillights, design.Body.front(), "the Taillights");
        if (error.empty()) error = CheckParts(design);
        if (error.empty()) error = CheckColours(design.Colours);
    }
    if (!error.empty()) return std::nullopt;
    return design;
}

}  // namespace Game::Content
