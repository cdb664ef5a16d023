/*
 * Builds the ground around a road as a square grid of heights, and the meshes of ground and water
 * from it. The constructor sizes the grid, then Shape finds each point's distance to the road and
 * derives its height and relief, and PressUnderRoad lowers what would come through the road. That
 * order matters, because pressing reads the nearest-road data that Shape leaves behind. HeightAt
 * and Build read the finished heights and must split each cell along the same diagonal, or queries
 * would disagree with the visible ground.
 */
#include "content/scenery/Terrain.h"

#include <algorithm>
#include <cmath>

#include "content/scenery/RoadLayout.h"
#include "content/scenery/RoadSurface.h"
#include "content/scenery/SceneryRandom.h"
#include "engine/math/Mathf.h"

namespace Game::Content {

using Engine::Color32;
using Engine::Vector3;

namespace {

constexpr int kPressPasses = 12;
// How far from the road the ground's points find the road exactly, and in pieces of what length.
constexpr float kMaxReach = 200.0f;
constexpr float kShapePiece = 8.0f;
// Serves as a search radius that takes in the whole road and as the starting value for a minimum.
constexpr float kUnlimited = 1e7f;

// An S-curve from 0 at `from` to 1 at `to`, level at both ends so that slopes start without a
// crease. Smooth(20, 100, 40) has t = 0.25 and gives 0.156. The floor on the width prevents a
// division by zero and turns reversed ends into a sharp step at `from`.
float Smooth(float from, float to, float value) {
    const float t = std::clamp((value - from) / std::max(to - from, 1e-3f), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Color32 Scaled(Color32 c, float factor) {
    auto channel = [factor](std::uint8_t v) {
        // Clamped before the cast, since a float beyond 255 does not fit the byte: 250 at a factor
        // of 1.04 would be 260 and stays at 255.
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * factor, 0.0f, 255.0f));
    };
    return Color32(channel(c.r), channel(c.g), channel(c.b), c.a);
}

// The road's sample points across a row, out to the barriers' backs, with their heights over the row.
constexpr float kAcross[] = {
    0.0f, 3.0f,  -3.0f,       kRoadHalfWidth, -kRoadHalfWidth,    kKerbOuter,           -kKerbOuter,
    8.1f, -8.1f, kVergeOuter, -kVergeOuter,   kVergeOuter + 0.5f, -(kVergeOuter + 0.5f)};

float Profile(float across) {
    // The outermost samples lie half a metre beyond the verge; they take the height of its edge.
    return RoadProfile(std::clamp(across, -kVergeOuter, kVergeOuter));
}

}  // namespace

Terrain::Terrain(const RoadPath& road, const TerrainLook& look, const CircuitRoadside& roadside,
                 Color32 groundColor, std::uint64_t seed)
    : look_(look), scale_(roadside.TerrainHeight), ground_(groundColor), seed_(seed) {
    high_ = StyleColor(look.HighColor);
    hasSnow_ = !look.SnowColor.empty();
    if (hasSnow_) snow_ = StyleColor(look.SnowColor);
    hasWater_ = !look.WaterColor.empty();
    if (hasWater_) water_ = StyleColor(look.WaterColor);
    // Water is level everywhere, so it is set from the lowest row of the whole road, not from the
    // road nearby.
    float lowest = kUnlimited;
    for (const RoadRow& row : road.Rows())
        lowest = std::min(lowest, row.centre.y);
    waterLevel_ = lowest + look.WaterLevel;

    const float reach = look.Margin + kVergeOuter;
    originX_ = road.MinXZ().x - reach;
    originZ_ = road.MinXZ().y - reach;
    // Rounded up so that the last cell reaches past the margin: a span of 1810 m in cells of 25 m
    // takes 73 cells, and so 74 points. MinXZ and MaxXZ carry z in their y.
    countX_ = std::max(1, static_cast<int>(std::ceil((road.MaxXZ().x + reach - originX_) / look.CellSize)));
    countZ_ = std::max(1, static_cast<int>(std::ceil((road.MaxXZ().y + reach - originZ_) / look.CellSize)));
    // Points outnumber cells by one in each direction, so the index that would start the row after
    // the last serves as the size.
    heights_.assign(Index(0, countZ_ + 1), 0.0f);
    relief_.assign(heights_.size(), 0.0f);
    Shape(road, seed);
    PressUnderRoad(road);
}

Vector3 Terrain::Point(int x, int z) const {
    return Vector3(originX_ + static_cast<float>(x) * look_.CellSize, H(x, z),
                   originZ_ + static_cast<float>(z) * look_.CellSize);
}

void Terrain::Shape(const RoadPath& road, std::uint64_t seed) {
    SceneryRandom random(seed, 0x7E44A1u);
    // Shifts the noise by the seed, so that two circuits with the same look do not get the same
    // hills.
    const float offsetX = random.Range(0.0f, 1000.0f);
    const float offsetZ = random.Range(0.0f, 1000.0f);
    const float fadeFrom = 0.5f * (look_.FlatWidth + kSceneryClearance);
    // Within `reach` of the road each grid point takes the nearest point of the centre line, found by laying
    // every piece of the road over the points around it. Farther out, where the ground changes slowly, the
    // distance and the road's height come from a coarse grid of exact answers.
    const float reach = std::min(look_.FlatWidth + look_.RiseWidth, kMaxReach) + 2.0f * look_.CellSize;
    // Starting at reach squared does two jobs: Splat accepts only nearer pieces, and a point still
    // holding this value afterwards is known to lie out of reach.
    nearest_.assign(heights_.size(), Near{reach * reach, 0.0f, 0.0f});
    const std::vector<RoadRow>& all = road.Rows();
    std::vector<const RoadRow*> pieces{&all.front()};
    for (std::size_t i = 1; i < all.size(); ++i) {
        // Joins short rows into pieces of at least kShapePiece to save work: rows 3 m apart keep
        // those at 0, 9 and 18 m. The last row is kept whatever its distance, so that the road's
        // end is covered.
        if (i + 1 == all.size() || all[i].distance - pieces.back()->distance >= kShapePiece)
            pieces.push_back(&all[i]);
    }
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        Splat(*pieces[i], *pieces[i + 1], reach);
    }
    constexpr int kCoarse = 4;
    // The two extra points guarantee a right and an upper neighbour for the blend below. With 73
    // cells there are 20 coarse points; grid point 73 falls at coarse 18, a quarter of the way to
    // 19.
    const int coarseX = countX_ / kCoarse + 2;
    const int coarseZ = countZ_ / kCoarse + 2;
    std::vector<RoadProximity> far(static_cast<std::size_t>(coarseX) * static_cast<std::size_t>(coarseZ));
    auto coarse = [&](int i, int j) -> RoadProximity& {
        return far[static_cast<std::size_t>(j) * static_cast<std::size_t>(coarseX) +
                   static_cast<std::size_t>(i)];
    };
    for (int z = 0; z < coarseZ; ++z) {
        for (int x = 0; x < coarseX; ++x) {
            const float px = originX_ + static_cast<float>(x * kCoarse) * look_.CellSize;
            const float pz = originZ_ + static_cast<float>(z * kCoarse) * look_.CellSize;
            coarse(x, z) = road.Nearest(px, pz, kUnlimited);
        }
    }
    for (int z = 0; z <= countZ_; ++z) {
        for (int x = 0; x <= countX_; ++x) {
            const Near& near = nearest_[Index(x, z)];
            float distance = std::sqrt(near.distance2);
            float base = near.height;
            if (near.distance2 >= reach * reach) {
                const int cx = std::min(x / kCoarse, coarseX - 2);
                const int cz = std::min(z / kCoarse, coarseZ - 2);
                const float fx = static_cast<float>(x - cx * kCoarse) / kCoarse;
                const float fz = static_cast<float>(z - cz * kCoarse) / kCoarse;
                // Blends one field between the four coarse points around the grid point, first
                // along x, then along z.
                auto blend = [&](float RoadProximity::*field) {
                    const float low =
                        coarse(cx, cz).*field + (coarse(cx + 1, cz).*field - coarse(cx, cz).*field) * fx;
                    const float high = coarse(cx, cz + 1).*field +
                                       (coarse(cx + 1, cz + 1).*field - coarse(cx, cz + 1).*field) * fx;
                    return low + (high - low) * fz;
                };
                // The exact search found no road within reach, so a blended distance below that
                // must be an error of the coarse grid and is lifted.
                distance = std::max(reach, blend(&RoadProximity::distance));
                base = blend(&RoadProximity::height);
            }
            const float px = originX_ + static_cast<float>(x) * look_.CellSize;
            const float pz = originZ_ + static_cast<float>(z) * look_.CellSize;
            // With FlatWidth 20, RiseWidth 80, RiseHeight 40 and a scale of 1, a point 40 m from
            // the road rises by 6.25 m.
            const float rise = look_.RiseHeight * scale_ *
                               Smooth(look_.FlatWidth, look_.FlatWidth + look_.RiseWidth, distance);
            const float u = px / look_.NoiseScale + offsetX;
            const float v = pz / look_.NoiseScale + offsetZ;
            // Two layers centred on 0: broad hills, and detail of half the weight at 2.1 times the
            // frequency. The added constants keep the layers from lining up.
            const float noise = 2.0f * (Engine::Mathf::PerlinNoise(u, v) - 0.5f) +
                                (Engine::Mathf::PerlinNoise(2.1f * u + 17.0f, 2.1f * v + 5.0f) - 0.5f);
            const float fade = Smooth(fadeFrom, look_.FlatWidth + 0.5f * look_.RiseWidth, distance);
            const float relief = rise + look_.NoiseHeight * scale_ * fade * noise;
            H(x, z) = base - kGroundClearance - 0.05f + relief;
            // Kept apart from the height because Build colours by the rise over the road's level,
            // which pressing does not change.
            relief_[Index(x, z)] = relief;
        }
    }
}

// Offers one piece of road to the grid points in its bounding box widened by `reach`. Each point
// keeps the nearest piece offered so far, so the order of the calls matters only for ties, where
// the first stays.
void Terrain::Splat(const RoadRow& from, const RoadRow& to, float reach) {
    const Vector3& a = from.centre;
    const Vector3& b = to.centre;
    auto first = [&](float v, float origin) {
        return std::max(0, static_cast<int>(std::floor((v - reach - origin) / look_.CellSize)));
    };
    auto last = [&](float v, float origin, int count) {
        return std::min(count, static_cast<int>(std::ceil((v + reach - origin) / look_.CellSize)));
    };
    const int x0 = first(std::min(a.x, b.x), originX_);
    const int x1 = last(std::max(a.x, b.x), originX_, countX_);
    const int z0 = first(std::min(a.z, b.z), originZ_);
    const int z1 = last(std::max(a.z, b.z), originZ_, countZ_);
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    // The floor keeps two rows at the same spot from dividing by zero.
    const float length2 = std::max(dx * dx + dz * dz, 1e-9f);
    for (int z = z0; z <= z1; ++z) {
        const float pz = originZ_ + static_cast<float>(z) * look_.CellSize;
        for (int x = x0; x <= x1; ++x) {
            const float px = originX_ + static_cast<float>(x) * look_.CellSize;
            // The share of the piece at which the point lies beside it, held to its ends. From (0,
            // 0) to (8, 0), the point (6, 3) gives 48 / 64 = 0.75 and a squared distance of 9.
            const float f = std::clamp(((px - a.x) * dx + (pz - a.z) * dz) / length2, 0.0f, 1.0f);
            const float ex = a.x + dx * f - px;
            const float ez = a.z + dz * f - pz;
            const float d2 = ex * ex + ez * ez;
            Near& near = nearest_[Index(x, z)];
            if (d2 < near.distance2) {
                near.distance2 = d2;
                near.height = a.y + (b.y - a.y) * f;
                near.along = from.distance + (to.distance - from.distance) * f;
            }
        }
    }
}

void Terrain::Locate(float x, float z, int corners[3][2], float weights[3]) const {
    const float gx = (x - originX_) / look_.CellSize;
    const float gz = (z - originZ_) / look_.CellSize;
    const int cx = std::clamp(static_cast<int>(std::floor(gx)), 0, countX_ - 1);
    const int cz = std::clamp(static_cast<int>(std::floor(gz)), 0, countZ_ - 1);
    const float fx = std::clamp(gx - static_cast<float>(cx), 0.0f, 1.0f);
    const float fz = std::clamp(gz - static_cast<float>(cz), 0.0f, 1.0f);
    auto set = [&](int k, int dx, int dz, float w) {
        corners[k][0] = cx + dx;
        corners[k][1] = cz + dz;
        weights[k] = w;
    };
    // These four cases mirror the triangles Build emits; change both together.
    if (MainDiagonal(cx, cz)) {
        if (fz >= fx) {
            set(0, 0, 0, 1.0f - fz);
            set(1, 0, 1, fz - fx);
            set(2, 1, 1, fx);
        } else {
            set(0, 0, 0, 1.0f - fx);
            set(1, 1, 0, fx - fz);
            set(2, 1, 1, fz);
        }
    } else if (fx + fz <= 1.0f) {
        set(0, 0, 0, 1.0f - fx - fz);
        set(1, 0, 1, fz);
        set(2, 1, 0, fx);
    } else {
        set(0, 1, 1, fx + fz - 1.0f);
        set(1, 0, 1, 1.0f - fx);
        set(2, 1, 0, 1.0f - fz);
    }
}

float Terrain::HeightAt(float x, float z) const {
    int corners[3][2];
    float weights[3];
    Locate(x, z, corners, weights);
    float h = 0.0f;
    for (int k = 0; k < 3; ++k)
        h += weights[k] * H(corners[k][0], corners[k][1]);
    return h;
}

void Terrain::PressUnderRoad(const RoadPath& road) {
    // Grid points under the road's footprint go below its surface there.
    const float footprint = kVergeOuter + 0.5f;
    for (int z = 0; z <= countZ_; ++z) {
        for (int x = 0; x <= countX_; ++x) {
            const Near& near = nearest_[Index(x, z)];
            // Squared distances spare a root; points outside the footprint keep their shaped
            // height.
            if (near.distance2 > footprint * footprint) continue;
            const Vector3 p = Point(x, z);
            const RoadRow row = road.Between(near.along);
            // Dividing by the squared length gives the offset in multiples of `side`, the unit At
            // takes, even where `side` is not of length 1.
            const float across = Vector3::Dot(p - row.centre, row.side) / row.side.sqrMagnitude();
            const float limit = row.At(across, Profile(across)).y - kGroundClearance;
            H(x, z) = std::min(H(x, z), limit);
        }
    }
    // Then every triangle under a point of the road that still lies too close below it goes down.
    std::vector<Vector3> samples;
    const std::vector<RoadRow>& rows = road.Rows();
    // Samples each row across its width and also halfway to the next row, so that ground cannot
    // rise through the road between two rows.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (float across : kAcross) {
            samples.push_back(rows[i].At(across, Profile(across)));
            if (i + 1 < rows.size())
                samples.push_back(
                    0.5f * (rows[i].At(across, Profile(across)) + rows[i + 1].At(across, Profile(across))));
        }
    }
    // Corners only ever go down, so a sample once cleared stays cleared and a later pass normally
    // finds nothing and ends the loop. The limit caps the work if rounding keeps a sample too
    // high.
    for (int pass = 0; pass < kPressPasses; ++pass) {
        bool pressed = false;
        for (const Vector3& s : samples) {
            int corners[3][2];
            float weights[3];
            Locate(s.x, s.z, corners, weights);
            float h = 0.0f;
            for (int k = 0; k < 3; ++k)
                h += weights[k] * H(corners[k][0], corners[k][1]);
            const float excess = h - (s.y - kGroundClearance);
            if (excess <= 0.0f) continue;
            // As the shares add up to 1, lowering all three corners by the same amount lowers the
            // sample by it too: an excess of 0.2 m takes 0.21 m off each. The extra centimetre
            // absorbs rounding.
            for (int k = 0; k < 3; ++k)
                H(corners[k][0], corners[k][1]) -= excess + 0.01f;
            pressed = true;
        }
        if (!pressed) break;
    }
}

void Terrain::Build(MeshBuilder& ground) const {
    // A fresh generator on a stream of its own makes repeated calls give the same colours, apart
    // from the shape's draws.
    SceneryRandom random(seed_, 0x6C0105u);
    // The high colour is reached at 80 % of the full rise: with 40 m that is 32 m, so a relief of
    // 16 m is an even mix. The floor of 1 m avoids dividing by next to nothing.
    const float riseScale = std::max(std::fabs(look_.RiseHeight * scale_) * 0.8f, 1.0f);
    auto relief = [&](int x, int z) { return relief_[Index(x, z)]; };
    auto shade = [&](const Vector3& a, const Vector3& b, const Vector3& c, float r) {
        Color32 color = ground_;
        if (look_.RiseHeight > 0.0f)
            color = Color32::Lerp(ground_, high_, std::clamp(r / riseScale, 0.0f, 1.0f));
        // Snow replaces the blend instead of mixing with it, and the water tint comes after, so
        // flooded ground is tinted whatever its colour.
        if (hasSnow_ && look_.SnowLine > 0.0f && r > look_.SnowLine * scale_) color = snow_;
        const float lowest = std::min({a.y, b.y, c.y});
        if (hasWater_ && lowest < waterLevel_) color = Color32::Lerp(color, water_, 0.6f);
        // One draw per triangle, so the order of the triangles decides which shade each one gets.
        color = Scaled(color, 1.0f + look_.ColorJitter * (2.0f * random.Value() - 1.0f));
        ground.Face(MeshSurface::Lit, a, b, c, color);
    };
    ground.Reserve(2 * static_cast<std::size_t>(countX_) * static_cast<std::size_t>(countZ_));
    for (int z = 0; z < countZ_; ++z) {
        for (int x = 0; x < countX_; ++x) {
            const Vector3 p00 = Point(x, z);
            const Vector3 p10 = Point(x + 1, z);
            const Vector3 p01 = Point(x, z + 1);
            const Vector3 p11 = Point(x + 1, z + 1);
            const float r00 = relief(x, z);
            const float r10 = relief(x + 1, z);
            const float r01 = relief(x, z + 1);
            const float r11 = relief(x + 1, z + 1);
            if (MainDiagonal(x, z)) {
                shade(p00, p01, p11, (r00 + r01 + r11) / 3.0f);
                shade(p00, p11, p10, (r00 + r11 + r10) / 3.0f);
            } else {
                shade(p00, p01, p10, (r00 + r01 + r10) / 3.0f);
                shade(p01, p11, p10, (r01 + r11 + r10) / 3.0f);
            }
        }
    }
}

// Lays a single flat sheet over the whole grid; ground above the water level hides it. Its corners
// run in the same turn as the ground's triangles, so both face the same way.
void Terrain::BuildWater(MeshBuilder& water) const {
    if (!hasWater_) return;
    const float x0 = originX_;
    const float z0 = originZ_;
    const float x1 = originX_ + static_cast<float>(countX_) * look_.CellSize;
    const float z1 = originZ_ + static_cast<float>(countZ_) * look_.CellSize;
    water.Face(MeshSurface::Lit, Vector3(x0, waterLevel_, z0), Vector3(x0, waterLevel_, z1),
               Vector3(x1, waterLevel_, z1), Vector3(x1, waterLevel_, z0), water_);
}

}  // namespace Game::Content
