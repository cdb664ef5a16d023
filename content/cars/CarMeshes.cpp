/*
 * Turns a car's design record into meshes. Build parses the colour texts once into a Palette, then
 * hands one writer to Body, Cabin, Spoiler, Scoop and Lamps, so these end up in a single mesh;
 * wheels, brake lamps and shadow get writers of their own. Parts in the root's frame take `lift`
 * off their heights, while the wheel is modelled about its hub and needs none. Body and cabin are
 * lofted from rings of corners and coloured by edge number, so the corner order in the ring
 * functions and the colour choices must change together.
 */
#include "content/cars/CarMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "content/art/FlatMeshWriter.h"
#include "content/circuits/CircuitData.h"
#include "engine/math/Mathf.h"

namespace Game::Content {

using Engine::Color32;
using Engine::Vector3;

namespace {

constexpr Color32 kHidden(0, 0, 0, 0);
// How far the lamps stand proud of the body's ends, so they never fight with it for the same depth.
constexpr float kLampOffset = 0.004f;
// Larger than kLampOffset, which puts the brake lamps 5 mm behind the tail lamps so that they
// cover them when shown.
constexpr float kBrakeLampOffset = 0.009f;
constexpr int kShadowSides = 20;

// A text that cannot be parsed becomes magenta, so a bad colour stands out on the model instead of
// stopping the build.
Color32 Colour(const std::string& text) {
    return Color32(ParseHexColor(text).value_or(Engine::Color::magenta()));
}

struct Palette {
    Color32 body, lower, stripe, roof, glass, underside, tyre, rim, hub, headlight, taillight, brakeLight,
        spoiler;

    explicit Palette(const CarColours& c)
        : body(Colour(c.Body)),
          lower(Colour(c.Lower)),
          stripe(Colour(c.Stripe)),
          roof(Colour(c.Roof)),
          glass(Colour(c.Glass)),
          underside(Colour(c.Underside)),
          tyre(Colour(c.Tyre)),
          rim(Colour(c.Rim)),
          hub(Colour(c.Hub)),
          headlight(Colour(c.Headlight)),
          taillight(Colour(c.Taillight)),
          brakeLight(Colour(c.BrakeLight)),
          spoiler(Colour(c.Spoiler)) {}
};

// Corners from the underside up the left flank, across the top and down the right flank.
std::vector<Vector3> BodyRing(const CarBodyStation& s, float stripe, float lift) {
    const float bottomHalfWidth = s.HalfWidth * 0.92f;
    // Edge k runs from corner k to the next, and edge 7 closes the ring across the underside;
    // Body's colour table counts on this order. With a stripe of 0 the two middle corners coincide
    // and the stripe band has no width.
    return {{-bottomHalfWidth, s.Bottom - lift, s.Z},
            {-s.HalfWidth, s.Shoulder - lift, s.Z},
            {-s.TopHalfWidth, s.Top - lift, s.Z},
            {-stripe, s.Top - lift, s.Z},
            {stripe, s.Top - lift, s.Z},
            {s.TopHalfWidth, s.Top - lift, s.Z},
            {s.HalfWidth, s.Shoulder - lift, s.Z},
            {bottomHalfWidth, s.Bottom - lift, s.Z}};
}

std::vector<Vector3> CabinRing(const CarCabinStation& s, float lift) {
    return {{-s.HalfWidth, s.Bottom - lift, s.Z},
            {-s.TopHalfWidth, s.Top - lift, s.Z},
            {s.TopHalfWidth, s.Top - lift, s.Z},
            {s.HalfWidth, s.Bottom - lift, s.Z}};
}

// The body's section at z, between the design's stations.
CarBodyStation SectionAt(const std::vector<CarBodyStation>& body, float z) {
    // Starting at 1 guarantees a station before i, and stopping at the last lets a z past the
    // front use the final pair. The body needs at least two stations, with differing Z for the
    // division below.
    std::size_t i = 1;
    while (i + 1 < body.size() && body[i].Z < z)
        ++i;
    const CarBodyStation& a = body[i - 1];
    const CarBodyStation& b = body[i];
    // Clamped, so beyond either end the section keeps the end station's shape instead of
    // extrapolating. Between stations at 0.5 and 1.5, a z of 0.75 gives t = 0.25.
    const float t = Engine::Mathf::Clamp01((z - a.Z) / (b.Z - a.Z));
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return {z,
            mix(a.Bottom, b.Bottom),
            mix(a.Shoulder, b.Shoulder),
            mix(a.Top, b.Top),
            mix(a.HalfWidth, b.HalfWidth),
            mix(a.TopHalfWidth, b.TopHalfWidth)};
}

}  // namespace

// Works in two passes: it adds sections at the arch profile's points, then raises the underside of
// each section within reach, so the design's own stations inside an arch are cut too. Without the
// added sections the loft would run straight across an arch between two stations.
std::vector<CarBodyStation> CarMeshes::BodyStations(const CarDesign& d) {
    // The arch round each axle, as (distance along the car, height above the wheel's centre) in wheel radii;
    // linear between these points, and the body's own underside beyond kArchReach.
    constexpr std::array<std::pair<float, float>, 7> kArch{{{-kArchReach, -1.0f},
                                                            {-1.0f, 0.25f},
                                                            {-0.72f, 0.8f},
                                                            {0.0f, 1.12f},
                                                            {0.72f, 0.8f},
                                                            {1.0f, 0.25f},
                                                            {kArchReach, -1.0f}}};
    const CarWheels& w = d.Wheels;
    std::vector<CarBodyStation> stations = d.Body;
    for (float axle : {w.RearZ, w.FrontZ}) {
        // Sampled from d.Body, because `stations` is out of order until the sort.
        for (const auto& [along, up] : kArch)
            stations.push_back(SectionAt(d.Body, axle + along * w.Radius));
    }
    // The loft joins each section to the next, so they must run rear to front again.
    std::sort(stations.begin(), stations.end(),
              [](const CarBodyStation& a, const CarBodyStation& b) { return a.Z < b.Z; });
    for (CarBodyStation& s : stations) {
        for (float axle : {w.RearZ, w.FrontZ}) {
            const float along = (s.Z - axle) / w.Radius;
            // The kArch search below has no bound of its own: this test keeps `along` under the
            // last point, so the search ends inside the table. Written as a negation, it also
            // skips NaN, which a zero radius can produce.
            if (!(std::fabs(along) < kArchReach)) continue;
            std::size_t i = 1;
            while (kArch[i].first < along)
                ++i;
            const auto& [a0, u0] = kArch[i - 1];
            const auto& [a1, u1] = kArch[i];
            // For along = 0.36 this lies halfway between 1.12 and 0.8, so up = 0.96 and a wheel of
            // radius 0.3 asks for an underside at 0.588. At the arch's ends up is -1, which is
            // road level, so an underside above the road stays as it is.
            const float up = u0 + (u1 - u0) * (along - a0) / (a1 - a0);
            // Never above the shoulder: the flank keeps a band over the wheel.
            s.Bottom = std::max(s.Bottom, std::min(w.Radius + up * w.Radius, s.Shoulder - 0.05f));
        }
    }
    return stations;
}

namespace {

void Body(FlatMeshWriter& out, const CarDesign& d, const Palette& p, float lift) {
    std::vector<std::vector<Vector3>> rings;
    for (const CarBodyStation& s : CarMeshes::BodyStations(d))
        rings.push_back(BodyRing(s, d.StripeHalfWidth, lift));
    const Color32 edges[8] = {p.lower, p.body, p.body, p.stripe, p.body, p.body, p.lower, p.underside};
    out.Loft(
        rings, [&](std::size_t, std::size_t k) { return edges[k]; }, p.lower, p.lower,
        CarMeshes::kBodySubMesh);
}

void Cabin(FlatMeshWriter& out, const CarDesign& d, const Palette& p, float lift) {
    std::vector<std::vector<Vector3>> rings;
    for (const CarCabinStation& s : d.Cabin)
        rings.push_back(CabinRing(s, lift));
    auto colours = [&](std::size_t segment, std::size_t k) {
        const CarCabinStation& rear = d.Cabin[segment];
        const CarCabinStation& front = d.Cabin[segment + 1];
        // The absolute value lets a rising rear window and a falling windscreen both count. A roof
        // line climbing 0.4 over 0.5 of length has a slope of 0.8, above the default 0.6, so it is
        // glass.
        const bool glass = std::fabs(front.Top - rear.Top) / (front.Z - rear.Z) > d.GlassSlope;
        if (k == 1) return glass ? p.glass : p.roof;
        if (k == 3) return kHidden;  // the base sits in the body
        return glass ? p.roof : p.glass;
    };
    const CarCabinStation& rear = d.Cabin.front();
    const CarCabinStation& front = d.Cabin.back();
    out.Loft(rings, colours, rear.Top - rear.Bottom > 0.01f ? p.glass : kHidden,
             front.Top - front.Bottom > 0.01f ? p.glass : kHidden, CarMeshes::kBodySubMesh);
}

void Spoiler(FlatMeshWriter& out, const CarDesign& d, const Palette& p, float lift) {
    const CarSpoiler& s = d.Spoiler;
    if (s.Chord == 0.0f) return;
    const float rear = s.Z - s.Chord;
    const float bottom = s.Height - lift;
    const float top = bottom + s.Thickness;
    out.Box({-s.HalfWidth, bottom, rear}, {s.HalfWidth, top, s.Z}, p.spoiler, CarMeshes::kBodySubMesh);
    constexpr float kPlate = 0.03f;
    for (float side : {-1.0f, 1.0f}) {
        const float inner = side * s.HalfWidth;
        const float outer = side * (s.HalfWidth + kPlate);
        // On the left side the outer face has the smaller X, so min and max put the corners in the
        // same order on both sides.
        out.Box({std::min(inner, outer), bottom - 0.07f, rear - 0.02f},
                {std::max(inner, outer), top + 0.05f, s.Z}, p.spoiler, CarMeshes::kBodySubMesh);
        const float x = side * s.StrutHalfSpacing;
        const float strutZ0 = rear + s.Chord * 0.3f;
        const float strutZ1 = rear + s.Chord * 0.7f;
        // The strut's foot starts from the lower of the body's heights at its two ends and sinks 3
        // cm further, so a sloping body top leaves no gap under either end.
        const float base = std::min(d.BodyTopAt(strutZ0), d.BodyTopAt(strutZ1)) - 0.03f - lift;
        out.Box({x - 0.025f, base, strutZ0}, {x + 0.025f, bottom, strutZ1}, p.spoiler,
                CarMeshes::kBodySubMesh);
    }
}

void Scoop(FlatMeshWriter& out, const CarDesign& d, const Palette& p, float lift) {
    const CarScoop& s = d.Scoop;
    if (s.Length == 0.0f) return;
    const float rear = s.Z - s.Length;
    // The base goes by the lower end of the body under the scoop and the top by the higher one, so
    // the box sinks in at both ends and its mouth still rises Height above the higher.
    const float base = std::min(d.BodyTopAt(rear), d.BodyTopAt(s.Z)) - 0.02f - lift;
    const float top = std::max(d.BodyTopAt(rear), d.BodyTopAt(s.Z)) + s.Height - lift;
    auto ring = [&](float z, float height) {
        return std::vector<Vector3>{{-s.HalfWidth, base, z},
                                    {-s.HalfWidth * 0.85f, height, z},
                                    {s.HalfWidth * 0.85f, height, z},
                                    {s.HalfWidth, base, z}};
    };
    // A little lower at the back than at the mouth.
    out.Loft(
        {ring(rear, base + (top - base) * 0.7f), ring(s.Z, top)},
        [&](std::size_t, std::size_t k) { return k == 3 ? kHidden : p.lower; }, p.lower, p.underside,
        CarMeshes::kBodySubMesh);
}

// Rectangles on the nose (facing forwards) or the tail (facing backwards), one each side.
void Lamps(FlatMeshWriter& out, const CarLamps& lamps, float z, bool front, float grow, float lift,
           const Color32& colour, int subMesh) {
    const float hw = lamps.HalfWidth * grow;
    const float hh = lamps.HalfHeight * grow;
    const float y0 = lamps.Y - hh - lift;
    const float y1 = lamps.Y + hh - lift;
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * lamps.HalfSpacing - hw;
        const float x1 = side * lamps.HalfSpacing + hw;
        // Both branches list the corners clockwise as seen from outside the car; in the opposite
        // order the lamps would face inwards.
        if (front) {
            // Seen from ahead the car's left is on the right.
            out.Quad({x1, y1, z}, {x0, y1, z}, {x0, y0, z}, {x1, y0, z}, colour, subMesh);
        } else {
            out.Quad({x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {x0, y0, z}, colour, subMesh);
        }
    }
}

// A wheel with its hub cap towards +X (the car's right side); the left one is its mirror image.
FlatMeshWriter RightWheel(const CarWheels& w, const Palette& p) {
    FlatMeshWriter out;
    const int n = w.Sides;
    const float half = w.Width * 0.5f;
    // Point k on a circle round the axle, starting at the front and climbing first. k % n brings
    // the last point back to exactly the first, so the ring closes without a seam.
    auto at = [&](float x, float radius, int k) {
        const float a = 2.0f * Engine::Mathf::PI * static_cast<float>(k % n) / static_cast<float>(n);
        return Vector3(x, radius * std::sin(a), radius * std::cos(a));
    };
    const Vector3 hubOut(half + 0.012f, 0.0f, 0.0f);
    const Vector3 hubIn(-half, 0.0f, 0.0f);
    for (int k = 0; k < n; ++k) {
        // Tread.
        out.Quad(at(-half, w.Radius, k), at(half, w.Radius, k), at(half, w.Radius, k + 1),
                 at(-half, w.Radius, k + 1), p.tyre);
        // Outer side wall, then the rim dished slightly outwards, spokes in the rim colour.
        out.Quad(at(half, w.Radius, k), at(half, w.RimRadius, k), at(half, w.RimRadius, k + 1),
                 at(half, w.Radius, k + 1), p.tyre);
        // Spreads the spokes evenly over the facets: with 12 sides and 5 spokes, k * 5 % 12 is
        // below 5 for k = 0, 3, 5, 8 and 10.
        const bool spoke = w.Spokes > 0 && (k * w.Spokes) % n < w.Spokes;
        out.Triangle(hubOut, at(half, w.RimRadius, k + 1), at(half, w.RimRadius, k), spoke ? p.rim : p.hub);
        // Inner side.
        out.Triangle(hubIn, at(-half, w.Radius, k), at(-half, w.Radius, k + 1), p.tyre);
    }
    return out;
}

// The vertices keep their order, so the colours carry over unchanged. Only sub-mesh 0 is copied,
// which is enough for RightWheel since it never names another.
std::shared_ptr<Engine::Mesh> Mirrored(const Engine::Mesh& source, const std::string& name) {
    std::vector<Vector3> vertices = source.vertices();
    std::vector<Vector3> normals = source.normals();
    for (Vector3& v : vertices)
        v.x = -v.x;
    for (Vector3& v : normals)
        v.x = -v.x;
    std::vector<int> triangles = source.GetIndices(0);
    // A mirror turns the winding round.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        std::swap(triangles[i + 1], triangles[i + 2]);
    auto mesh = std::make_shared<Engine::Mesh>(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(source.colors32());
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

std::shared_ptr<Engine::Mesh> Shadow(const CarDesign& d, float lift) {
    FlatMeshWriter out;
    float halfWidth = 0.0f;
    for (const CarBodyStation& s : d.Body)
        halfWidth = std::max(halfWidth, s.HalfWidth);
    const float centre = 0.5f * (d.FrontZ() + d.RearZ());
    const float halfLength = 0.5f * (d.FrontZ() - d.RearZ());
    const float y = 0.02f - lift;
    // An ellipse round the car's middle; `grow` is added to both half axes, so the outer ring
    // stands 18 cm out at the nose, tail and sides.
    auto ring = [&](float grow) {
        std::vector<Vector3> points;
        // Clockwise seen from above.
        for (int k = kShadowSides; k > 0; --k) {
            const float a =
                2.0f * Engine::Mathf::PI * static_cast<float>(k) / static_cast<float>(kShadowSides);
            points.emplace_back((halfWidth + grow) * std::cos(a), y,
                                centre + (halfLength + grow) * std::sin(a));
        }
        return points;
    };
    const std::vector<Vector3> inner = ring(0.0f);
    const std::vector<Vector3> outer = ring(0.18f);
    out.Polygon(inner, Color32(0, 0, 0, 170));
    for (int k = 0; k < kShadowSides; ++k) {
        const int next = (k + 1) % kShadowSides;
        out.Quad(outer[static_cast<std::size_t>(k)], outer[static_cast<std::size_t>(next)],
                 inner[static_cast<std::size_t>(next)], inner[static_cast<std::size_t>(k)],
                 Color32(0, 0, 0, 70));
    }
    return out.Build("Car shadow");
}

}  // namespace

std::size_t CarMeshes::TriangleCount() const {
    std::size_t count = 0;
    for (const auto& mesh : {body, brakeLights, shadow}) {
        if (mesh) count += mesh->triangleCount();
    }
    // One mesh serves the front and rear wheel of its side, so each counts twice.
    for (const auto& mesh : {wheelLeft, wheelRight}) {
        if (mesh) count += 2 * mesh->triangleCount();
    }
    return count;
}

CarMeshes CarMeshes::Build(const CarDesign& design, float rootHeight) {
    const Palette palette(design.Colours);
    CarMeshes meshes;

    FlatMeshWriter body(2);
    Body(body, design, palette, rootHeight);
    Cabin(body, design, palette, rootHeight);
    Spoiler(body, design, palette, rootHeight);
    Scoop(body, design, palette, rootHeight);
    Lamps(body, design.Headlights, design.FrontZ() + kLampOffset, true, 1.0f, rootHeight, palette.headlight,
          kLampSubMesh);
    Lamps(body, design.Taillights, design.RearZ() - kLampOffset, false, 1.0f, rootHeight, palette.taillight,
          kLampSubMesh);
    meshes.body = body.Build(design.ClassId + " body");

    meshes.wheelRight = RightWheel(design.Wheels, palette).Build(design.ClassId + " wheel right");
    // Needs wheelRight finished, since it copies that mesh's data.
    meshes.wheelLeft = Mirrored(*meshes.wheelRight, design.ClassId + " wheel left");

    FlatMeshWriter brake;
    Lamps(brake, design.Taillights, design.RearZ() - kBrakeLampOffset, false, 1.12f, rootHeight,
          palette.brakeLight, 0);
    meshes.brakeLights = brake.Build(design.ClassId + " brake lights");

    meshes.shadow = Shadow(design, rootHeight);
    return meshes;
}

}  // namespace Game::Content
