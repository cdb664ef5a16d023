#pragma once

namespace Game::Content {

// The in-race text effects' templates: "UI/InGameTextEffectNitro", "UI/InGameTextEffectFinishWin",
// "UI/InGameTextEffectFinishLose", "UI/InGameTextEffectCombo" (the HUD's big texts, laid out in the HUD
// canvas's units) and "UI/InGameCursorTextEffect" (the cursor's word, in the units of the cursor's
// world-space canvas). Registered in the resource table (idempotent); their images need the sprite atlas
// registered.
void RegisterTextEffectTemplates();

}  // namespace Game::Content
