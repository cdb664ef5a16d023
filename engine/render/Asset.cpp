/*
 * Marks an asset dead, then frees its data, once only.
 */
#include "engine/render/Asset.h"

namespace Engine {

void Asset::Destroy() {
    if (!IsAlive()) return;
    MarkDead();
    ReleaseData();
}

}  // namespace Engine
