#pragma once

#include "engine/core/Component.h"

namespace TessaroPlatform::UI {

// Marks a canvas whose own canvas group the fade transitions leave alone. The marker works only together with
// a group on the same object: a canvas without one gets a group added and is faded like any other.
class IgnoreCanvasGroup : public Engine::Component {};

}  // namespace TessaroPlatform::UI
