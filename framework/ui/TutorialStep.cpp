/*
 * Fetches the tutorial manager singleton for steps that move their timeline; it may return null,
 * which callers must check before jumping.
 */
#include "framework/ui/TutorialStep.h"

#include "engine/core/Log.h"
#include "framework/ui/TutorialManager.h"

namespace TessaroPlatform::UI {

TutorialManager* TutorialStep::JumpManager() {
    TutorialManager* manager = TutorialManager::Instance();
    if (manager == nullptr) Engine::Log::Warning("Tutorial jump without a tutorial manager");
    return manager;
}

}  // namespace TessaroPlatform::UI
