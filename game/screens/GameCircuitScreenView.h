#pragma once

#include "framework/ui/ScreenView.h"

namespace Game::Screens {

// The circuit screen's view: the root of a circuit scene's screen objects. It adds nothing to a view; the
// circuit, its camera and scenery are the scene's own objects beside it.
class GameCircuitScreenView : public TessaroPlatform::UI::ScreenView {};

}  // namespace Game::Screens
