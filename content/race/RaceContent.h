#pragma once

namespace Game::Content {

// Registers everything a race makes by resource path: the car models, the pattern lane with its tokens,
// locks and cursor, the car effects and skid templates, and the finish line (idempotent).
void RegisterRaceContent();

}  // namespace Game::Content
