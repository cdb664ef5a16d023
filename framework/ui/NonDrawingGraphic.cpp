/*
 * Lets the base graphic wake first, then clears its dirty state.
 */
#include "framework/ui/NonDrawingGraphic.h"

namespace TessaroPlatform::UI {

void NonDrawingGraphic::Awake() {
    Graphic::Awake();
    ClearDirty();
}

}  // namespace TessaroPlatform::UI
