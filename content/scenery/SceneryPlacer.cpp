/*
 * Scatters props beside the road by rule and appends the accepted ones to meshes split by distance
 * along it. Place draws a spot, passes it through Free, Footing and ClearOfRoad, and records an
 * accepted prop with Occupy so that later ones keep off it. Free and Occupy share a grid of
 * circular patches, reached through ForEachCell. Whatever claims the ground first keeps it, so the
 * order of calls to Reserve and Place shapes the result.
 */
#include "content/scenery/SceneryPlacer.h"

#include <algorithm>
#include <cmath>

#include "content/scenery/PropModels.h"
#include "content/scenery/RoadLayout.h"
#include "content/scenery/SceneryRandom.h"
#include "engine/math/Mathf.h"

namespace Game::Content {

using Engine::Color32;
using Engine::Vector3;

namespace {

// Models that look the same from every side take any heading; the others face the road.
bool FreeHeading(PropModel model) {
    switch (model) {
        case PropModel::Bollard:
        case PropModel::RockPillar:
        case PropModel::Boulder:
        case PropModel::Pine:
        case PropModel::Cone:
        case PropModel::Tower:
            return true;
        default:
            return false;
    }
}

// Points checked along a triangle's edge lie less than this far apart, in metres.
constexpr float kEdgeStep = 3.0f;
constexpr float kMargin = 600.0f;  // how far beyond the road's extent patches are indexed

}  // namespace

SceneryPlacer::SceneryPlacer(const RoadPath& road, const Terrain& terrain, const CircuitRoadside& roadside)
    : road_(road), terrain_(terrain), roadside_(roadside) {
    originX_ = road.MinXZ().x - kMargin;
    originZ_ = road.MinXZ().y - kMargin;
    // The margin is added at both ends; MinXZ and MaxXZ hold z in their y.
    cellsX_ = static_cast<int>(std::ceil((road.MaxXZ().x - road.MinXZ().x + 2.0f * kMargin) / cellSize_)) + 1;
    cellsZ_ = static_cast<int>(std::ceil((road.MaxXZ().y - road.MinXZ().y + 2.0f * kMargin) / cellSize_)) + 1;
    cells_.assign(static_cast<std::size_t>(cellsX_) * static_cast<std::size_t>(cellsZ_), {});
}

template <typename F>
void SceneryPlacer::ForEachCell(float x, float z, float radius, F&& f) const {
    auto cell = [&](float v, float origin, int count) {
        // Positions beyond the grid count as its border cells. Free and Occupy both come through
        // here, so two overlapping circles still share a cell.
        return std::clamp(static_cast<int>(std::floor((v - origin) / cellSize_)), 0, count - 1);
    };
    const int x0 = cell(x - radius, originX_, cellsX_);
    const int x1 = cell(x + radius, originX_, cellsX_);
    const int z0 = cell(z - radius, originZ_, cellsZ_);
    const int z1 = cell(z + radius, originZ_, cellsZ_);
    for (int gz = z0; gz <= z1; ++gz) {
        for (int gx = x0; gx <= x1; ++gx)
            f(Cell(gx, gz));
    }
}

bool SceneryPlacer::Free(float x, float z, float radius) const {
    bool free = true;
    ForEachCell(x, z, radius, [&](std::size_t cell) {
        for (const Patch& p : cells_[cell]) {
            // Circles may touch but not overlap: radii of 2 m and 3 m need centres at least 5 m
            // apart.
            const float reach = p.radius + radius;
            if ((p.x - x) * (p.x - x) + (p.z - z) * (p.z - z) < reach * reach) free = false;
        }
    });
    return free;
}

void SceneryPlacer::Occupy(float x, float z, float radius) {
    ForEachCell(x, z, radius, [&](std::size_t cell) { cells_[cell].push_back({x, z, radius}); });
}

// Keeps a circle free without a prop in it. It does not ask whether something stands there
// already, so it affects only what is placed afterwards.
void SceneryPlacer::Reserve(float x, float z, float radius) {
    Occupy(x, z, radius);
}

bool SceneryPlacer::Footing(float x, float z, float radius, float& height) const {
    height = terrain_.HeightAt(x, z);
    // The lowest of five ground heights becomes the base, which on a slope keeps the downhill side
    // from standing clear of the ground. The height is written even when the answer is false.
    const float r = 0.7f * radius;
    const float probes[4][2] = {{r, 0.0f}, {-r, 0.0f}, {0.0f, r}, {0.0f, -r}};
    for (const auto& probe : probes)
        height = std::min(height, terrain_.HeightAt(x + probe[0], z + probe[1]));
    return !terrain_.HasWater() || height > terrain_.WaterLevel() + 0.2f;
}

bool SceneryPlacer::ClearOfRoad(const MeshBuilder& model) const {
    auto clear = [&](const Vector3& p) {
        const RoadProximity near = road_.Nearest(p.x, p.z, kSceneryClearance);
        if (near.distance >= kSceneryClearance) return true;
        // Nearer than kSceneryClearance, a point passes only when it is more than 6 m above the
        // centre line's height there and keeps the smaller overhead distance.
        return p.y - near.height > kOverheadHeight && near.distance >= kOverheadClearance;
    };
    // Most models stand well away from every stretch of the road: one look at the circle round them will do.
    const std::vector<Vector3>& points = model.positions();
    if (points.empty()) return true;
    Vector3 low = points.front();
    Vector3 high = points.front();
    for (const Vector3& p : points) {
        low = Vector3::Min(low, p);
        high = Vector3::Max(high, p);
    }
    const Vector3 centre = 0.5f * (low + high);
    // Half the diagonal of the box reaches every point: a model of 6 m by 8 m gives 5 m, so a
    // centre at least 15 m from the centre line clears it all.
    const float radius = 0.5f * Engine::Vector2(high.x - low.x, high.z - low.z).magnitude();
    if (road_.Nearest(centre.x, centre.z, radius + kSceneryClearance).distance >= radius + kSceneryClearance)
        return true;
    for (const Vector3& p : points) {
        if (!clear(p)) return false;
    }
    bool ok = true;
    model.ForEachTriangle([&](const Vector3& a, const Vector3& b, const Vector3& c) {
        if (!ok) return;
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            const float length = (to - from).magnitude();
            // A long edge can cross the road with both ends clear of it. One of 10 m gets 3 inner
            // points, 2.5 m apart; one under 3 m gets none, its ends being checked above.
            const int steps = static_cast<int>(length / kEdgeStep);
            for (int i = 1; i <= steps && ok; ++i)
                ok = clear(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps + 1)));
        }
    });
    return ok;
}

int SceneryPlacer::Place(const PropRule& rule, std::size_t ruleIndex, std::vector<MeshBuilder>& chunks) {
    if (!(roadside_.Density > 0.0f)) return 0;
    // Each call has its own generator, seeded with the rule's index, so one rule's draws do not
    // shift another's. Within a rule, adding or moving a draw changes what follows.
    SceneryRandom random(static_cast<std::uint64_t>(roadside_.Seed), 1000u + ruleIndex);
    std::vector<Color32> colors;
    for (const std::string& text : rule.Colors)
        colors.push_back(StyleColor(text));
    const Color32 glow = rule.GlowColor.empty() ? Color32(255, 255, 255) : StyleColor(rule.GlowColor);
    const float spacing = rule.Spacing / roadside_.Density;
    const float length = road_.Length();
    int laid = 0;
    MeshBuilder model;
    // With a spacing of 20 m and a jitter of 0.5 the steps run from 10 m to 30 m; the lower bound
    // of 0.1 keeps the loop moving forward when the jitter is strong.
    for (float d = random.Range(0.0f, spacing); d < length;
         d += spacing * std::max(0.1f, 1.0f + rule.Jitter * random.Range(-1.0f, 1.0f))) {
        // Side and offset are drawn once for each stop, so a cluster stays together on one side of
        // the road.
        const float side = rule.Side == PropSide::Left    ? 1.0f
                           : rule.Side == PropSide::Right ? -1.0f
                                                          : (random.Chance(0.5f) ? 1.0f : -1.0f);
        const RoadRow row = road_.Between(d);
        // Flattened to the ground, so that banking and slope do not shorten the offsets. An axis
        // with almost no ground part has no usable heading, and the stop is skipped.
        Vector3 across(row.side.x, 0.0f, row.side.z);
        Vector3 along(row.forward.x, 0.0f, row.forward.z);
        if (across.sqrMagnitude() < 1e-6f || along.sqrMagnitude() < 1e-6f) continue;
        across = across.normalized() * side;
        along = along.normalized();
        const float offset = random.Range(rule.OffsetMin, rule.OffsetMax);
        // The chunk follows from the stop's distance, so a cluster goes into one chunk even where
        // it spreads past the border.
        const std::size_t chunk = static_cast<std::size_t>(d / kChunkLength);
        if (chunks.size() <= chunk) chunks.resize(chunk + 1);
        for (int k = 0; k < rule.Cluster; ++k) {
            const float spread = rule.ClusterSpread;
            // A spread of 10 m moves a prop by up to 3 m across the road and 10 m along it.
            const Vector3 spot = row.centre + across * (offset + random.Range(-0.3f, 0.3f) * spread) +
                                 along * random.Range(-spread, spread);
            // Braces evaluate their contents in order, so the width is drawn before the height;
            // swapping them would change the scenery for the same seed.
            PropSpec spec{rule.Model,
                          random.Range(rule.WidthMin, rule.WidthMax),
                          random.Range(rule.HeightMin, rule.HeightMax),
                          colors,
                          glow,
                          rule.GlowShare};
            // Turned to face the road: its forward axis points back across it.
            const Vector3 toRoad = across * -1.0f;
            // With x before z, a heading of 0 looks along +z and 90 along +x; the draw turns it by
            // up to 4 degrees either way.
            float yaw = std::atan2(toRoad.x, toRoad.z) * Engine::Mathf::Rad2Deg + random.Range(-4.0f, 4.0f);
            if (FreeHeading(spec.Model)) yaw = random.Range(0.0f, 360.0f);
            const float radius = PropRadius(spec);
            float ground = 0.0f;
            // The cheaper tests come before a mesh is built. Footing also sets the ground height
            // used below.
            if (!Free(spot.x, spot.z, radius) || !Footing(spot.x, spot.z, radius, ground)) continue;
            model = MeshBuilder();
            BuildProp(spec, ModelFrame::Upright(Vector3(spot.x, ground - 0.05f, spot.z), yaw), random, model);
            // Needs the finished mesh, since parts high above the verge are judged by their
            // height. The spot is occupied only after this, so a refused prop leaves no patch
            // behind.
            if (!ClearOfRoad(model)) continue;
            chunks[chunk].Append(model);
            Occupy(spot.x, spot.z, radius);
            ++laid;
        }
    }
    return laid;
}

}  // namespace Game::Content
