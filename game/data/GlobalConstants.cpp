/*
 * Turns the listed localization terms into text on demand. Each generated getter hands its term to
 * Resolve, which asks the installed resolver, or the engine's localization table while none is
 * set. No resolved text is kept here.
 */
#include "game/data/GlobalConstants.h"

#include <utility>

#include "engine/platform/Localization.h"

namespace Game {

namespace {

// A function-local static is built at first use, so a getter called during static initialization
// elsewhere still finds a constructed, empty resolver.
GlobalConstants::TermResolver& Resolver() {
    static GlobalConstants::TermResolver resolver;
    return resolver;
}

// A term the table lacks reads as empty text: nothing here stands in for a missing translation.
std::string DefaultResolve(std::string_view term) {
    return Engine::Localization::Get(term).value_or(std::string());
}

}  // namespace

void GlobalConstants::SetTermResolver(TermResolver resolver) {
    Resolver() = std::move(resolver);
}

std::string GlobalConstants::Resolve(std::string_view term) {
    if (Resolver()) return Resolver()(term);
    return DefaultResolve(term);
}

#define GAME_GC_DEFINE_TEXT(getter, term)   \
    std::string GlobalConstants::getter() { \
        return Resolve(term);               \
    }
GAME_GLOBAL_CONSTANTS_TERMS(GAME_GC_DEFINE_TEXT)
#undef GAME_GC_DEFINE_TEXT

std::span<const std::string_view> GlobalConstants::AllTerms() {
#define GAME_GC_LIST_TERM(getter, term) std::string_view(term),
    static constexpr std::string_view kTerms[] = {GAME_GLOBAL_CONSTANTS_TERMS(GAME_GC_LIST_TERM)};
#undef GAME_GC_LIST_TERM
    return kTerms;
}

}  // namespace Game
