#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/circuits/CircuitData.h"
#include "engine/math/Color.h"

namespace Game::Content {

// How one kind of place dresses its circuits: the road's paint, the barriers, the ground, the gates and the
// rules that lay the scenery. A designer-edited file data/scenery/<Theme>.json; the field names are its keys
// and colours are "#RRGGBB" texts. Lengths are metres; offsets are measured from the road's centre line.

// The models the scenery is made of, built by code to the sizes and colours a rule gives.
enum class PropModel {
    Container,    // a shipping container; Cluster stacks them
    Crane,        // a quay crane, its boom reaching away from the road
    Bollard,      // a mooring post
    Warehouse,    // a long shed with a pitched roof
    Lamp,         // a street lamp leaning over the verge, its head glowing
    RockPillar,   // a tall, banded stack of rock
    RockWall,     // a long, ragged ridge of rock along the road
    Boulder,      // a rock lying on the ground; its second colour caps it (snow)
    Building,     // a block with rows of lit windows and something on its roof
    Pine,         // a conifer; its second colour tips it (snow)
    Hangar,       // an arched hangar with its door towards the road
    RunwayLight,  // a small glowing light on a post
    Cone,         // a traffic cone
    Tower,        // a control tower with a glowing cab
};

enum class PropSide { Both, Left, Right };

// One placement rule: every Spacing metres along the road (varied by Jitter), a group of Cluster models
// beside it, Offset metres from the centre line on a side, Width and Height drawn from their ranges and one
// of Colors each. Scenery never stands nearer the road than its clearance allows, nor on another model, nor
// under water; a spot that fails is skipped.
struct PropRule {
    PropModel Model = PropModel::Boulder;
    float Spacing = 30.0f;  // metres of road per group, before the circuit's Density
    float Jitter = 0.5f;    // 0..1: how far each spacing may vary, as a share of it
    PropSide Side = PropSide::Both;
    float OffsetMin = 14.0f;
    float OffsetMax = 30.0f;
    float WidthMin = 2.0f;
    float WidthMax = 4.0f;
    float HeightMin = 2.0f;
    float HeightMax = 4.0f;
    int Cluster = 1;             // models per group
    float ClusterSpread = 0.0f;  // metres the models of a group scatter over
    std::vector<std::string> Colors;
    std::string GlowColor;   // windows, lamps and lights; none for a model that does not glow
    float GlowShare = 1.0f;  // 0..1: the share of windows lit
};

struct RoadPaint {
    std::string Asphalt;
    std::string Shoulder;
    std::string Line;
    std::string Verge;
    std::string KerbA;
    std::string KerbB;
};

enum class BarrierStyle { Wall, Rail };

struct BarrierLook {
    BarrierStyle Style = BarrierStyle::Wall;
    float Height = 0.8f;
    float Thickness = 0.4f;
    float BlockLength = 6.0f;  // metres of each colour along the road
    std::string ColorA;
    std::string ColorB;
};

// The ground: flat beside the road for FlatWidth metres, then rising (or, negative, falling) by RiseHeight
// over RiseWidth, roughened by noise of NoiseHeight metres and NoiseScale metres across that fades in away
// from the road. It is coloured from the look's ground colour towards HighColor with height, snow above
// SnowLine metres over the road (0 for none), and water at WaterLevel metres relative to the road's lowest
// point covers what lies lower (no WaterColor for none).
struct TerrainLook {
    float CellSize = 25.0f;
    float Margin = 400.0f;  // metres the ground reaches beyond the road on every side
    float FlatWidth = 20.0f;
    float RiseWidth = 80.0f;
    float RiseHeight = 0.0f;
    float NoiseHeight = 0.0f;
    float NoiseScale = 120.0f;
    std::string HighColor;
    float ColorJitter = 0.04f;
    std::string SnowColor;
    float SnowLine = 0.0f;
    std::string WaterColor;
    float WaterLevel = -1.5f;
};

// The start gantry and the finish banner.
struct GateLook {
    std::string Frame;
    std::string Panel;
    std::string Lights;
};

struct SceneryStyle {
    RoadPaint Road;
    BarrierLook Barrier;
    TerrainLook Terrain;
    GateLook Gates;
    std::vector<PropRule> Props;

    // The style in a data file's text, or nothing with the reason in `error`: the text must map onto the
    // record, every colour must read, ranges must run from min to max, spacings, sizes and the terrain's
    // cells must be above 0 and shares within 0..1.
    static std::optional<SceneryStyle> Read(std::string_view json, std::string& error);
};

// A colour of a style that Read accepted.
Engine::Color32 StyleColor(const std::string& text);

}  // namespace Game::Content
