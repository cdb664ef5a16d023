/*
 * Turns a prop's kind, size and palette into triangles added to a mesh builder. BuildProp picks a
 * model function by kind; that function works in the prop's own metres and carries its points into
 * the world through the frame. PropRadius tells separately how much ground the same prop covers;
 * the two share no data, so new proportions in a model have to be matched there by hand. Random
 * details are drawn from the caller's generator while a model is built, so adding or moving a draw
 * can change what later draws give.
 */
#include "content/scenery/PropModels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"

namespace Game::Content {

using Engine::Color32;
using Engine::Vector3;

namespace {

constexpr MeshSurface kLit = MeshSurface::Lit;
constexpr MeshSurface kGlow = MeshSurface::Glow;

// Scales the three colour channels and keeps alpha. The clamp comes before the cast because a
// float beyond the byte's range has no defined conversion: 250 at factor 1.1 gives 275 and is held
// at 255. Fractions are cut off, not rounded.
Color32 Shade(Color32 c, float factor) {
    auto channel = [factor](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * factor, 0.0f, 255.0f));
    };
    return Color32(channel(c.r), channel(c.g), channel(c.b), c.a);
}

// One colour of the palette at random, for models that vary from one to the next. An empty palette
// gives mid grey without drawing from `random`.
Color32 Pick(const PropSpec& spec, SceneryRandom& random) {
    if (spec.Colors.empty()) return Color32(128, 128, 128);
    return spec.Colors[static_cast<std::size_t>(random.Index(static_cast<int>(spec.Colors.size())))];
}

// The palette's first colour, and its second (or the first again).
Color32 First(const PropSpec& spec) {
    return spec.Colors.empty() ? Color32(128, 128, 128) : spec.Colors[0];
}
Color32 Second(const PropSpec& spec) {
    return spec.Colors.size() > 1 ? spec.Colors[1] : First(spec);
}

// A ring whose points each lie a random share nearer or farther than `radius`, and higher or lower.
std::vector<Vector3> RaggedRing(SceneryRandom& random, int sides, float radiusX, float radiusZ, float y,
                                float jitter, float lift) {
    // Turning by up to one side's angle (60 degrees for 6 sides) covers every distinct position of
    // a regular ring; a larger turn would only repeat them.
    std::vector<Vector3> ring =
        Ring(sides, 1.0f, 0.0f, random.Range(0.0f, 360.0f / static_cast<float>(sides)));
    for (Vector3& p : ring) {
        // One scale serves both x and z, so a point slides along its own spoke and the points keep
        // their order around the ring, which the lofted sides rely on.
        const float scale = 1.0f + random.Range(-jitter, jitter);
        p = Vector3(p.x * radiusX * scale, y + random.Range(-lift, lift), p.z * radiusZ * scale);
    }
    return ring;
}

// The faces under a ring, towards the ground (for what hangs above it).
void Underside(MeshBuilder& out, const ModelFrame& frame, const std::vector<Vector3>& ring, Color32 color) {
    Vector3 centre;
    for (const Vector3& p : ring)
        centre += p;
    // The ring must have at least one point, as its size is the divisor here.
    centre = centre / static_cast<float>(ring.size());
    // A fan around the centre. The next point comes before the current one, against the ring's
    // clockwise order, so the faces look down.
    for (std::size_t i = 0; i < ring.size(); ++i)
        out.Face(kLit, frame(centre), frame(ring[(i + 1) % ring.size()]), frame(ring[i]), color);
}

void Container(const PropSpec& spec, const ModelFrame& frame, SceneryRandom& random, MeshBuilder& out) {
    constexpr float kBoxHeight = 2.6f;
    const float width = spec.Width;
    // Long boxes are twice the short ones: at a width of 2.4 they measure 12 and 6.
    const float length = random.Chance(0.4f) ? 5.0f * width : 2.5f * width;
    // Height is rounded to whole boxes, and even a low spec gets one: 7.0 / 2.6 is 2.69, so three
    // boxes standing 7.8 high.
    const int stack = std::max(1, static_cast<int>(std::lround(spec.Height / kBoxHeight)));
    // Each level is a child of the prop's frame and not of the box below, so shifts and turns
    // don't add up and a high stack can't wander off its footprint.
    for (int level = 0; level < stack; ++level) {
        // Each box sits a little askew on the one below, as they are dropped.
        const ModelFrame box =
            frame.Child(Vector3(random.Range(-0.3f, 0.3f), kBoxHeight * static_cast<float>(level),
                                random.Range(-0.15f, 0.15f)),
                        random.Range(-2.0f, 2.0f));
        const Color32 color = Pick(spec, random);
        // Long side across the frame's forward axis, so along the road. The 2 cm taken off the top
        // leave a thin gap under the next box and keep the two from touching.
        out.Box(kLit, box, Vector3(-0.5f * length, 0.0f, -0.5f * width),
                Vector3(0.5f * length, kBoxHeight - 0.02f, 0.5f * width), color);
        // The doors at one end, a shade darker.
        const float end = 0.5f * length + 0.02f;
        out.Face(kLit, box(end, 0.15f, 0.45f * width), box(end, 0.15f, -0.45f * width),
                 box(end, kBoxHeight - 0.2f, -0.45f * width), box(end, kBoxHeight - 0.2f, 0.45f * width),
                 Shade(color, 0.75f));
    }
}

void Crane(const PropSpec& spec, const ModelFrame& frame, MeshBuilder& out) {
    // Heights are shares of h, each part starting where the one under it ends: legs to 0.62, sill
    // to 0.7, boom to 0.76, house to 0.84, tower to 1. For h = 50 that is 31, 35, 38, 42 and 50.
    // Moving one limit means moving its neighbour too.
    const float h = spec.Height;
    const float span = spec.Width;  // between the legs, along the road
    const float depth = 0.4f * span;
    const float leg = 0.9f;
    const Color32 main = First(spec);
    const Color32 accent = Second(spec);
    for (float x : {-0.5f * span, 0.5f * span}) {
        for (float z : {-0.5f * depth, 0.5f * depth})
            out.Box(kLit, frame, Vector3(x - leg, 0.0f, z - leg), Vector3(x + leg, 0.62f * h, z + leg), main);
        // The beam joining each pair of legs, and the portal's sill over them.
        out.Box(kLit, frame, Vector3(x - 0.6f * leg, 0.45f * h, -0.5f * depth),
                Vector3(x + 0.6f * leg, 0.5f * h, 0.5f * depth), main, true);
    }
    // This slab is seen from below between the legs, hence its bottom face.
    out.Box(kLit, frame, Vector3(-0.5f * span - leg, 0.62f * h, -0.5f * depth - leg),
            Vector3(0.5f * span + leg, 0.7f * h, 0.5f * depth + leg), main, true);
    // The boom, over the water behind, and a short back reach over the road side's edge of the legs.
    out.Box(kLit, frame, Vector3(-1.6f, 0.7f * h, -1.1f * h), Vector3(1.6f, 0.76f * h, 0.5f * depth + leg),
            accent, true);
    // The machinery house and the tower over it.
    out.Box(kLit, frame, Vector3(-2.5f, 0.76f * h, -0.5f * depth), Vector3(2.5f, 0.84f * h, 0.5f * depth),
            accent);
    out.Box(kLit, frame, Vector3(-0.8f, 0.84f * h, -0.8f), Vector3(0.8f, h, 0.8f), main);
    // Stays from the tower's top out along the boom.
    const Vector3 top = frame(0.0f, h, 0.0f);
    // The stay is a thin triangle ending on the boom's top, a little short of its tip at -1.1 h. A
    // face shows from its front only, so it is added twice with opposite winding.
    out.Face(kLit, top, frame(0.2f, 0.76f * h, -1.05f * h), frame(-0.2f, 0.76f * h, -1.05f * h), main);
    out.Face(kLit, top, frame(-0.2f, 0.76f * h, -1.05f * h), frame(0.2f, 0.76f * h, -1.05f * h), main);
}

void Bollard(const PropSpec& spec, const ModelFrame& frame, MeshBuilder& out) {
    const float r = 0.5f * spec.Width;
    out.Prism(kLit, frame, Vector3(0.0f, 0.0f, 0.0f), r, 0.85f * r, spec.Height, 6, First(spec), First(spec));
    // The collar sits on top of the post, so the whole bollard is 0.12 higher than the spec's
    // height.
    out.Prism(kLit, frame, Vector3(0.0f, spec.Height, 0.0f), 1.3f * r, 1.3f * r, 0.12f, 6, Second(spec),
              Second(spec));
}

void Warehouse(const PropSpec& spec, const ModelFrame& frame, SceneryRandom& random, MeshBuilder& out) {
    const float depth = spec.Width;
    const float length = depth * random.Range(1.6f, 2.6f);
    const float wall = spec.Height;
    // The ridge rises a quarter of the depth over half the depth, a slope of one in two whatever
    // the size. The spec's height is that of the walls alone.
    const float ridge = wall + 0.25f * depth;
    const Color32 walls = Pick(spec, random);
    const Color32 roof = Second(spec);
    const float x = 0.5f * length;
    const float z = 0.5f * depth;
    out.Box(kLit, frame, Vector3(-x, 0.0f, -z), Vector3(x, wall, z), walls);
    // Two roof slopes, meeting over the middle, and the gables under them.
    out.Face(kLit, frame(x, wall, z), frame(x, ridge, 0.0f), frame(-x, ridge, 0.0f), frame(-x, wall, z),
             roof);
    out.Face(kLit, frame(-x, wall, -z), frame(-x, ridge, 0.0f), frame(x, ridge, 0.0f), frame(x, wall, -z),
             roof);
    out.Face(kLit, frame(x, wall, -z), frame(x, ridge, 0.0f), frame(x, wall, z), walls);
    out.Face(kLit, frame(-x, wall, z), frame(-x, ridge, 0.0f), frame(-x, wall, -z), walls);
    // Loading doors towards the road.
    const int doors = std::max(1, static_cast<int>(length / 12.0f));
    for (int i = 0; i < doors; ++i) {
        // Doors sit in the middle of equal shares of the front: a length of 40 gives three doors,
        // centred at -13.3, 0 and 13.3.
        const float centre = -x + length * (static_cast<float>(i) + 0.5f) / static_cast<float>(doors);
        // Set 3 cm in front of the wall, since two faces in one plane would flicker against each
        // other.
        out.Face(kLit, frame(centre + 2.0f, 0.0f, z + 0.03f), frame(centre + 2.0f, 0.7f * wall, z + 0.03f),
                 frame(centre - 2.0f, 0.7f * wall, z + 0.03f), frame(centre - 2.0f, 0.0f, z + 0.03f),
                 Shade(walls, 0.6f));
    }
}

void Lamp(const PropSpec& spec, const ModelFrame& frame, MeshBuilder& out) {
    const float h = spec.Height;
    // For a lamp the width is how far the arm reaches forward from the pole, not a thickness;
    // PropRadius reads it the same way.
    const float reach = spec.Width;
    const Color32 metal = First(spec);
    out.Prism(kLit, frame, Vector3(0.0f, 0.0f, 0.0f), 0.14f, 0.09f, h, 4, metal, metal);
    out.Box(kLit, frame, Vector3(-0.06f, h - 0.12f, 0.0f), Vector3(0.06f, h, reach), metal, true);
    out.Box(kLit, frame, Vector3(-0.22f, h - 0.3f, reach - 0.6f), Vector3(0.22f, h, reach + 0.1f), metal,
            true);
    // The glowing pane lies 1 cm under the lamp head and is wound to face down, so it is seen from
    // below and not from above.
    out.Face(kGlow, frame(-0.18f, h - 0.31f, reach - 0.55f), frame(0.18f, h - 0.31f, reach - 0.55f),
             frame(0.18f, h - 0.31f, reach + 0.05f), frame(-0.18f, h - 0.31f, reach + 0.05f), spec.Glow);
}

void RockPillar(const PropSpec& spec, const ModelFrame& frame, SceneryRandom& random, MeshBuilder& out) {
    const int segments = 3;
    const int sides = 6;
    float radius = 0.5f * spec.Width;
    // The foot starts half a metre below the origin, so uneven ground doesn't open a gap under the
    // rock.
    std::vector<Vector3> lower = RaggedRing(random, sides, radius, radius, -0.5f, 0.15f, 0.0f);
    for (int s = 1; s <= segments; ++s) {
        const float y = spec.Height * static_cast<float>(s) / static_cast<float>(segments);
        radius *= random.Range(0.72f, 0.95f);
        // Each band shares the shape of the one below, narrowed, so the stack reads as one rock.
        std::vector<Vector3> upper = lower;
        // The radius left, as a share of the first one. It isn't applied directly, only as a fifth
        // of the narrowing below: with 0.8 drawn for each band the factors are 0.96, 0.93 and
        // 0.90, so the top keeps about 80% of the foot's size.
        const float shrink = radius / (0.5f * spec.Width);
        for (std::size_t i = 0; i < upper.size(); ++i) {
            // Height varies by at most 5% of a band, so rings can't cross: for a height of 30 they
            // lie near 10, 20 and 30, each within 0.5.
            upper[i] = Vector3(lower[i].x * (0.8f + 0.2f * shrink) + random.Range(-0.3f, 0.3f),
                               y + random.Range(-0.05f, 0.05f) * spec.Height / 3.0f,
                               lower[i].z * (0.8f + 0.2f * shrink) + random.Range(-0.3f, 0.3f));
        }
        const Color32 band = (s % 2 == 1) ? First(spec) : Second(spec);
        // Only the last band gets a cap; the others are covered by the band above.
        out.Loft(kLit, frame, lower, upper, Shade(band, random.Range(0.9f, 1.1f)),
                 s == segments ? std::optional<Color32>(Shade(band, 1.1f)) : std::nullopt);
        // The next band starts from exactly these points, which leaves no crack between the two.
        lower = upper;
    }
}

void RockWall(const PropSpec& spec, const ModelFrame& frame, SceneryRandom& random, MeshBuilder& out) {
    const float length = spec.Width * random.Range(2.5f, 4.0f);
    const float depth = spec.Width * 0.5f;
    // An ellipse, long in z and narrow in x, with its foot sunk half a metre into the ground.
    const std::vector<Vector3> foot = RaggedRing(random, 8, 0.5f * depth, 0.5f * length, -0.5f, 0.12f, 0.0f);
    std::vector<Vector3> shoulder = foot;
    std::vector<Vector3> crest = foot;
    for (std::size_t i = 0; i < foot.size(); ++i) {
        // Both upper rings are scaled from the foot, narrowing faster across the wall than along
        // it. The shoulder stays at or under 0.65 of the height and the crest at or over 0.8, so
        // the bands never fold over each other.
        shoulder[i] = Vector3(foot[i].x * 0.8f, spec.Height * random.Range(0.45f, 0.65f), foot[i].z * 0.9f);
        crest[i] = Vector3(foot[i].x * 0.45f, spec.Height * random.Range(0.8f, 1.0f), foot[i].z * 0.75f);
    }
    // The ring runs along the model's forward axis; laid along the road it turns a quarter.
    const ModelFrame along = frame.Child(Vector3(0.0f, 0.0f, 0.0f), 90.0f);
    out.Loft(kLit, along, foot, shoulder, First(spec), std::nullopt);
    out.Loft(kLit, along, shoulder, crest, Second(spec), Shade(Second(spec), 1.1f));
}

void Boulder(const PropSpec& spec, const ModelFrame& frame, SceneryRandom& random, MeshBuilder& out) {
    const float r = 0.5f * spec.Width;
    const std::vector<Vector3> foot =
        RaggedRing(random, 6, r, r * random.Range(0.7f, 1.0f), -0.3f, 0.2f, 0.0f);
    // The waist bulges 5% beyond the foot and the top draws in to half of it, which gives a
    // rounded outline from two bands. Their height ranges don't overlap, so the top always lies
    // above the waist.
    std::vector<Vector3> waist = foot;
    for (std::size_t i = 0; i < foot.size(); ++i)
        waist[i] = Vector3(foot[i].x * 1.05f, spec.Height * random.Range(0.4f, 0.6f), foot[i].z * 1.05f);
    std::vector<Vector3> top = foot;
    for (std::size_t i = 0; i < foot.size(); ++i)
        top[i] = Vector3(foot[i].x * 0.5f, spec.Height * random.Range(0.85f, 1.0f), foot[i].z * 0.5f);
    out.Loft(kLit, frame, foot, waist, Shade(First(spec), random.Range(0.85f, 1.1f)), std::nullopt);
    out.Loft(kLit, frame, waist, top, First(spec), Second(spec));
}

void Building(const PropSpec& spec, const ModelFrame& frame, SceneryRandom& random, MeshBuilder& out) {
    constexpr float kFloor = 3.5f;
    const float width = spec.Width;
    const float depth = spec.Width * random.Range(0.7f, 1.2f);
    // Whole floors, and a parapet.
    const int floors = std::max(2, static_cast<int>(spec.Height / kFloor));
    // The height follows from the floor count, not the spec: 20 gives 5 floors and 18.3, while 5
    // is raised to 2 floors and 7.8. At least two floors are needed for a row of windows, as the
    // ground floor has none.
    const float height = static_cast<float>(floors) * kFloor + 0.8f;
    const Color32 walls = Pick(spec, random);
    const float x = 0.5f * width;
    const float z = 0.5f * depth;
    out.Box(kLit, frame, Vector3(-x, 0.0f, -z), Vector3(x, height, z), walls);
    // A smaller block on the roof, off centre so that the outline isn't symmetrical.
    out.Box(kLit, frame, Vector3(-0.25f * width, height, -0.25f * depth),
            Vector3(0.1f * width, height + random.Range(1.5f, 3.5f), 0.2f * depth), Shade(walls, 0.8f));
    // Windows on all four faces, lit or dark as the share says; dark ones are left as wall. A face is
    // written as its own frame: x across it, y up, z out of it.
    const std::array<ModelFrame, 4> faces{frame.Child(Vector3(0.0f, 0.0f, z + 0.04f), 0.0f),
                                          frame.Child(Vector3(x + 0.04f, 0.0f, 0.0f), 90.0f),
                                          frame.Child(Vector3(0.0f, 0.0f, -z - 0.04f), 180.0f),
                                          frame.Child(Vector3(-x - 0.04f, 0.0f, 0.0f), 270.0f)};
    // Widths in the order of `faces`: front and back are as wide as the building, the two ends as
    // wide as it is deep.
    const std::array<float, 4> spans{width, depth, width, depth};
    const bool bands = random.Chance(0.3f);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const ModelFrame& face = faces[f];
        const float half = 0.5f * spans[f];
        // About one window per 3.2 m, at least one: a span of 14 gives 4 columns, centred at
        // -5.25, -1.75, 1.75 and 5.25.
        const int columns = std::max(1, static_cast<int>(spans[f] / 3.2f));
        for (int floor = 1; floor < floors; ++floor) {
            // The sill is 0.9 above its floor and the window 1.5 high, so the first row runs from
            // 4.4 to 5.9.
            const float y0 = static_cast<float>(floor) * kFloor + 0.9f;
            const float y1 = y0 + 1.5f;
            // Band style: one strip along the whole floor, 0.8 short of each corner, lit or dark
            // as a whole by a single draw.
            if (bands) {
                if (!random.Chance(spec.GlowShare)) continue;
                out.Face(kGlow, face(half - 0.8f, y0, 0.0f), face(half - 0.8f, y1, 0.0f),
                         face(-half + 0.8f, y1, 0.0f), face(-half + 0.8f, y0, 0.0f), spec.Glow);
                continue;
            }
            for (int c = 0; c < columns; ++c) {
                if (!random.Chance(spec.GlowShare)) continue;
                const float centre =
                    -half + spans[f] * (static_cast<float>(c) + 0.5f) / static_cast<float>(columns);
                // Each lit window gets a slightly different brightness, so a facade doesn't look
                // evenly lit. Dark windows skip this draw.
                const Color32 glow = Shade(spec.Glow, random.Range(0.8f, 1.05f));
                out.Face(kGlow, face(centre + 0.8f, y0, 0.0f), face(centre + 0.8f, y1, 0.0f),
                         face(centre - 0.8f, y1, 0.0f), face(centre - 0.8f, y0, 0.0f), glow);
            }
        }
    }
}

void Pine(const PropSpec& spec, const ModelFrame& frame, SceneryRandom& random, MeshBuilder& out) {
    const float h = spec.Height;
    const float r = 0.5f * spec.Width;
    const Color32 bark(92, 64, 44);
    // The trunk's top is hidden in the crown: no cap.
    out.Loft(kLit, frame, Ring(5, 0.12f * r + 0.1f, -0.3f), Ring(5, 0.08f * r + 0.08f, 0.35f * h), bark,
             std::nullopt);
    const int tiers = 3;
    const Color32 needles = Shade(First(spec), random.Range(0.85f, 1.1f));
    for (int t = 0; t < tiers; ++t) {
        // Tiers overlap, each starting inside the one below: at h = 10 they run from 2.2 to 6.7,
        // 4.6 to 9.1 and 7.0 to 10. The last one ends at h exactly, so the tree has the spec's
        // height.
        const float base = h * (0.22f + 0.24f * static_cast<float>(t));
        const float radius = r * (1.0f - 0.27f * static_cast<float>(t));
        const float top = t + 1 == tiers ? h : base + 0.45f * h;
        // Each tier is turned by its own angle, up to one side of six, so the edges don't line up.
        const std::vector<Vector3> ring = Ring(6, radius, base, random.Range(0.0f, 60.0f));
        // A ring of one point makes the loft close to a tip.
        const std::vector<Vector3> apex{Vector3(0.0f, top, 0.0f)};
        // The top tier wears the palette's second colour (snow, where there is any).
        out.Loft(kLit, frame, ring, apex, t + 1 == tiers ? Second(spec) : needles, std::nullopt);
        // Only the lowest tier's underside shows from the road.
        if (t == 0) Underside(out, frame, ring, Shade(needles, 0.7f));
    }
}

void Hangar(const PropSpec& spec, const ModelFrame& frame, SceneryRandom& random, MeshBuilder& out) {
    const float width = spec.Width;  // across its door
    const float depth = width * random.Range(1.0f, 1.4f);
    const float wall = spec.Height;
    const float x = 0.5f * width;
    const float z = 0.5f * depth;
    const Color32 walls = Pick(spec, random);
    const Color32 roof = Second(spec);
    out.Box(kLit, frame, Vector3(-x, 0.0f, -z), Vector3(x, wall, z), walls);
    // The arched roof over the box, in six facets, with its gable ends.
    constexpr int kFacets = 6;
    const float rise = 0.35f * width;
    // A point on a half ellipse from the +x wall (i = 0) over the middle (i = 3) to the -x wall (i
    // = 6). With a width of 20 and walls of 6, its crown is at 13.
    auto arch = [&](int i) {
        const float angle = Engine::Mathf::PI * static_cast<float>(i) / kFacets;
        return Vector3(x * std::cos(angle), wall + rise * std::sin(angle), 0.0f);
    };
    for (int i = 0; i < kFacets; ++i) {
        const Vector3 a = arch(i);
        const Vector3 b = arch(i + 1);
        out.Face(kLit, frame(a.x, a.y, -z), frame(b.x, b.y, -z), frame(b.x, b.y, z), frame(a.x, a.y, z),
                 roof);
        // Each gable is a fan around the middle of the wall's top edge. The far end swaps a and b,
        // so that both gables face outwards.
        out.Face(kLit, frame(0.0f, wall, z), frame(a.x, a.y, z), frame(b.x, b.y, z), walls);
        out.Face(kLit, frame(0.0f, wall, -z), frame(b.x, b.y, -z), frame(a.x, a.y, -z), walls);
    }
    // The great door towards the road.
    out.Face(kLit, frame(0.8f * x, 0.0f, z + 0.05f), frame(0.8f * x, 0.9f * wall, z + 0.05f),
             frame(-0.8f * x, 0.9f * wall, z + 0.05f), frame(-0.8f * x, 0.0f, z + 0.05f),
             Shade(walls, 0.55f));
}

void RunwayLight(const PropSpec& spec, const ModelFrame& frame, MeshBuilder& out) {
    const float s = 0.5f * spec.Width;
    out.Box(kLit, frame, Vector3(-0.3f * s, 0.0f, -0.3f * s), Vector3(0.3f * s, spec.Height, 0.3f * s),
            First(spec));
    // The lamp is added above the post: the whole light stands 0.6 of its width higher than the
    // spec's height.
    out.Box(kGlow, frame, Vector3(-s, spec.Height, -s), Vector3(s, spec.Height + 1.2f * s, s), spec.Glow);
}

void Cone(const PropSpec& spec, const ModelFrame& frame, MeshBuilder& out) {
    const float r = 0.5f * spec.Width;
    const float h = spec.Height;
    const Color32 orange = First(spec);
    const Color32 band = Second(spec);
    out.Box(kLit, frame, Vector3(-1.1f * r, 0.0f, -1.1f * r), Vector3(1.1f * r, 0.05f, 1.1f * r), orange);
    // Three pieces of 0.4, 0.25 and 0.35 h on the 5 cm base plate, so the cone's tip is at h +
    // 0.05. Each starts with the radius the last one ended on, which keeps the outline unbroken.
    out.Prism(kLit, frame, Vector3(0.0f, 0.05f, 0.0f), r, 0.62f * r, 0.4f * h, 6, orange, orange);
    out.Prism(kLit, frame, Vector3(0.0f, 0.05f + 0.4f * h, 0.0f), 0.62f * r, 0.4f * r, 0.25f * h, 6, band,
              band);
    out.Prism(kLit, frame, Vector3(0.0f, 0.05f + 0.65f * h, 0.0f), 0.4f * r, 0.0f, 0.35f * h, 6, orange,
              orange);
}

void Tower(const PropSpec& spec, const ModelFrame& frame, MeshBuilder& out) {
    const float h = spec.Height;
    const float r = 0.5f * spec.Width;
    // Shaft, flared collar, glowing cab and roof take 0.8, 0.04, 0.1 and 0.06 of h and add up to
    // the spec's height. The width is the cab's; the roof overhangs it by a tenth.
    out.Prism(kLit, frame, Vector3(0.0f, 0.0f, 0.0f), 0.5f * r, 0.4f * r, 0.8f * h, 6, First(spec),
              First(spec));
    out.Prism(kLit, frame, Vector3(0.0f, 0.8f * h, 0.0f), 0.6f * r, r, 0.04f * h, 8, Second(spec),
              Second(spec));
    out.Prism(kGlow, frame, Vector3(0.0f, 0.84f * h, 0.0f), r, r, 0.1f * h, 8, spec.Glow, spec.Glow);
    out.Prism(kLit, frame, Vector3(0.0f, 0.94f * h, 0.0f), 1.1f * r, 0.3f * r, 0.06f * h, 8, Second(spec),
              Second(spec));
}

}  // namespace

void BuildProp(const PropSpec& spec, const ModelFrame& frame, SceneryRandom& random, MeshBuilder& out) {
    // There is no default: a kind without a case adds nothing to the mesh. The models called
    // without `random` look the same each time for the same spec.
    switch (spec.Model) {
        case PropModel::Container:
            Container(spec, frame, random, out);
            break;
        case PropModel::Crane:
            Crane(spec, frame, out);
            break;
        case PropModel::Bollard:
            Bollard(spec, frame, out);
            break;
        case PropModel::Warehouse:
            Warehouse(spec, frame, random, out);
            break;
        case PropModel::Lamp:
            Lamp(spec, frame, out);
            break;
        case PropModel::RockPillar:
            RockPillar(spec, frame, random, out);
            break;
        case PropModel::RockWall:
            RockWall(spec, frame, random, out);
            break;
        case PropModel::Boulder:
            Boulder(spec, frame, random, out);
            break;
        case PropModel::Building:
            Building(spec, frame, random, out);
            break;
        case PropModel::Pine:
            Pine(spec, frame, random, out);
            break;
        case PropModel::Hangar:
            Hangar(spec, frame, random, out);
            break;
        case PropModel::RunwayLight:
            RunwayLight(spec, frame, out);
            break;
        case PropModel::Cone:
            Cone(spec, frame, out);
            break;
        case PropModel::Tower:
            Tower(spec, frame, out);
            break;
    }
}

// Knows nothing of the random sizes a model will draw, so the models with random proportions need
// factors that allow for their largest ones. Raising a range in such a model means raising its
// factor here.
float PropRadius(const PropSpec& spec) {
    const float w = spec.Width;
    switch (spec.Model) {
        case PropModel::Container:
            // A long box, 5 by 1 widths, has its corners 2.55 widths from the centre; the rest is
            // room for its shift and turn.
            return 2.8f * w;
        case PropModel::Crane:
            return 0.75f * w;
        case PropModel::Warehouse:
            // The longest warehouse, 2.6 by 1 widths, has its corners at 1.39 widths.
            return 1.45f * w;
        case PropModel::Lamp:
            return w + 0.3f;
        case PropModel::RockWall:
            return 2.2f * w;
        case PropModel::Building:
            // The deepest building, 1 by 1.2 widths, has its corners at 0.78 widths.
            return 0.85f * w;
        case PropModel::Hangar:
            return 0.95f * w;
        case PropModel::Bollard:
        case PropModel::RockPillar:
        case PropModel::Boulder:
        case PropModel::Pine:
        case PropModel::RunwayLight:
        case PropModel::Cone:
        case PropModel::Tower:
            return 0.75f * w;
    }
    return w;
}

}  // namespace Game::Content
