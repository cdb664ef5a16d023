/*
 * Builds the road's mesh section by section: between two rows it lays one strip for each pair of
 * neighbouring columns and colours it by what lies at the strip's middle. This gives sharp marks
 * when the rows were laid at the distances from RoadMarks::Breaks. In the finish band, squares
 * replace the strips within the road's width. Strip makes the geometry and takes its heights from
 * RoadProfile.
 */
#include "content/scenery/RoadSurface.h"

#include <array>
#include <cmath>

#include "content/scenery/RoadLayout.h"

namespace Game::Content {

using Engine::Color32;
using Engine::Vector3;

namespace {

// The strips across the road, from the driver's left edge to the right one.
constexpr std::array<float, 12> kColumns{kVergeOuter,           kKerbOuter,      kRoadHalfWidth,
                                         kEdgeLineOuter,        kEdgeLineInner,  kCentreLineHalfWidth,
                                         -kCentreLineHalfWidth, -kEdgeLineInner, -kEdgeLineOuter,
                                         -kRoadHalfWidth,       -kKerbOuter,     -kVergeOuter};
// 15 squares of kChequerSize make the road's width.
constexpr int kChequersAcross = 15;
// The squares are laid from the left edge without scaling, so another road width would leave them
// short of the right edge or beyond it; 15 * 0.8 m is 12 m.
static_assert(kChequersAcross * kChequerSize > kRoadWidth - 0.01f &&
              kChequersAcross * kChequerSize < kRoadWidth + 0.01f);

struct Paint {
    Color32 asphalt;
    Color32 shoulder;
    Color32 line;
    Color32 verge;
    Color32 kerbA;
    Color32 kerbB;
    Color32 dark;
};

// The kerb block colour at `distance` on a side, if a kerb runs there.
const KerbSpan* KerbAt(const RoadMarks& marks, float distance, float side) {
    // RoadMarks::Of writes Side as exactly 1 or -1, so the floats can be compared directly. Where
    // spans overlap, the earlier one in the list wins.
    for (const KerbSpan& kerb : marks.Kerbs) {
        if (kerb.Side == side && distance >= kerb.From && distance < kerb.To) return &kerb;
    }
    return nullptr;
}

// One quad of a strip between two rows, from `left` to `right` across; flat strips take the rows' normals,
// so that the surface shades smoothly along the road.
void Strip(MeshBuilder& out, const RoadRow& a, const RoadRow& b, float left, float right, Color32 color) {
    const float leftHeight = RoadProfile(left);
    const float rightHeight = RoadProfile(right);
    const Vector3 p0 = a.At(left, leftHeight);
    const Vector3 p1 = b.At(left, leftHeight);
    const Vector3 p2 = b.At(right, rightHeight);
    const Vector3 p3 = a.At(right, rightHeight);
    // Of the strips laid here only the outer verge slopes; the rows' normals stand square to the
    // level road and would not fit it.
    if (leftHeight != rightHeight) {
        out.Face(MeshSurface::Lit, p0, p1, p2, p3, color);
        return;
    }
    // The triangles count on the four vertices taking consecutive indices from i.
    const int i = out.Vertex(p0, a.Normal(), color);
    out.Vertex(p1, b.Normal(), color);
    out.Vertex(p2, b.Normal(), color);
    out.Vertex(p3, a.Normal(), color);
    out.Triangle(MeshSurface::Lit, i, i + 1, i + 2);
    out.Triangle(MeshSurface::Lit, i, i + 2, i + 3);
}

Color32 Darker(Color32 c, float factor) {
    // The cast drops the fraction, so 101 at a factor of 0.3 becomes 30. The factor must not
    // exceed 1, or a channel could leave the byte's range.
    return Color32(static_cast<std::uint8_t>(c.r * factor), static_cast<std::uint8_t>(c.g * factor),
                   static_cast<std::uint8_t>(c.b * factor), c.a);
}

}  // namespace

float RoadProfile(float across) {
    const float out = std::fabs(across);
    if (out <= kKerbOuter) return 0.0f;
    // Halfway over the verge, at 8.1 m, this gives -0.075 m; from 9 m outwards it stays at -0.15
    // m.
    return -kVergeDrop * std::min(1.0f, (out - kKerbOuter) / (kVergeOuter - kKerbOuter));
}

void BuildRoadSurface(const RoadPath& road, const RoadMarks& marks, const RoadPaint& paint,
                      MeshBuilder& out) {
    const Paint p{StyleColor(paint.Asphalt),
                  StyleColor(paint.Shoulder),
                  StyleColor(paint.Line),
                  StyleColor(paint.Verge),
                  StyleColor(paint.KerbA),
                  StyleColor(paint.KerbB),
                  Darker(StyleColor(paint.Asphalt), 0.3f)};
    const std::vector<RoadRow>& rows = road.Rows();
    out.Reserve(2 * (kColumns.size() - 1) * rows.size());
    const float period = kCentreDashLength + kCentreDashGap;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const RoadRow& a = rows[i];
        const RoadRow& b = rows[i + 1];
        const float middle = 0.5f * (a.distance + b.distance);
        const bool startLine = middle > marks.Start && middle < marks.Start + kStartLineDepth;
        const bool chequer = middle > marks.Finish && middle < marks.Finish + 2 * kChequerSize;
        // The pattern counts from 0 as in RoadMarks::Breaks, so the two must change together. With
        // a period of 9 m, a middle at 10 m is painted and one at 13 m is not.
        const bool dash = std::fmod(middle, period) < kCentreDashLength;
        for (std::size_t c = 0; c + 1 < kColumns.size(); ++c) {
            const float left = kColumns[c];
            const float right = kColumns[c + 1];
            const float centre = 0.5f * (left + right);
            const float out2 = std::fabs(centre);
            if (chequer && out2 < kRoadHalfWidth) continue;  // the band below covers the road edge to edge
            Color32 color = p.asphalt;
            // The tests run from the outside inwards, each relying on the ones before it having
            // failed. A strip that matches none, between the edge line and the centre line, stays
            // asphalt.
            if (out2 > kKerbOuter) {
                color = p.verge;
            } else if (out2 > kRoadHalfWidth) {
                const KerbSpan* kerb = KerbAt(marks, middle, centre > 0.0f ? 1.0f : -1.0f);
                // Blocks count from the kerb's own start: for a kerb from 100 m, a middle at 103 m
                // is in block 1 and takes kerbB.
                const int block =
                    kerb ? static_cast<int>(std::floor((middle - kerb->From) / kKerbBlockLength)) : 0;
                color = kerb == nullptr ? p.verge : (block % 2 == 0 ? p.kerbA : p.kerbB);
            } else if (out2 > kEdgeLineOuter) {
                color = p.shoulder;
            } else if (out2 > kEdgeLineInner) {
                color = p.line;
            } else if (out2 < kCentreLineHalfWidth) {
                color = dash ? p.line : p.asphalt;
            }
            // Covers the dashes, edge lines and shoulders, but leaves the kerbs and verges as they
            // are.
            if (startLine && out2 < kRoadHalfWidth) color = p.line;
            Strip(out, a, b, left, right, color);
        }
        if (!chequer) continue;
        // Row 0 or 1 of the band: a middle 1.2 m past the finish is in row 1, so the square at the
        // left edge (k = 0) is dark there and light in row 0.
        const int row = static_cast<int>(std::floor((middle - marks.Finish) / kChequerSize));
        for (int k = 0; k < kChequersAcross; ++k) {
            const float left = kRoadHalfWidth - static_cast<float>(k) * kChequerSize;
            Strip(out, a, b, left, left - kChequerSize, (k + row) % 2 == 0 ? p.line : p.dark);
        }
    }
}

}  // namespace Game::Content
