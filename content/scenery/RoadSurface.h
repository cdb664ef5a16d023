#pragma once

#include "content/scenery/MeshBuilder.h"
#include "content/scenery/RoadMarks.h"
#include "content/scenery/RoadPath.h"
#include "content/scenery/SceneryStyle.h"

namespace Game::Content {

// The road's ribbon along its rows: two lanes of asphalt either side of a dashed centre line, a solid line
// and a shoulder at each edge, then the verges out to the barriers, with kerbs where the marks lay them and
// the start line and finish band across. The surface lies on the race's own poses: the point `across`
// metres from the centre line of a row is the point the race gives for that side offset, so both lanes at
// +/-3 m and the centre line run exactly on it. The verges fall by kVergeDrop to their outer edge.
void BuildRoadSurface(const RoadPath& road, const RoadMarks& marks, const RoadPaint& paint, MeshBuilder& out);

// The height of the road's cross-section above the row's surface, `across` metres from the centre line:
// 0 out to the kerbs, falling over the verge.
float RoadProfile(float across);

}  // namespace Game::Content
