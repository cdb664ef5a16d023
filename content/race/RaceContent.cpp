/*
 * Gathers the template registrations of a race's parts behind one call, so a caller need not know
 * the separate sets.
 */
#include "content/race/RaceContent.h"

#include "content/cars/CarTemplates.h"
#include "content/circuits/FinishLineTemplate.h"
#include "content/effects/RaceEffectTemplates.h"
#include "content/pattern/PatternTemplates.h"

namespace Game::Content {

void RegisterRaceContent() {
    RegisterCarTemplates();
    RegisterPatternTemplates();
    RegisterRaceEffectTemplates();
    RegisterFinishLineTemplate();
}

}  // namespace Game::Content
