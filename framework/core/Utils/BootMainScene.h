#pragma once

#include "engine/core/Component.h"

namespace TessaroPlatform::Utils {

// Marks the boot scene's main object; it has no behaviour of its own.
class BootMainScene : public Engine::Behaviour {};

}  // namespace TessaroPlatform::Utils
