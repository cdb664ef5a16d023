#pragma once

namespace Game::Race {

// The running result of one player's lane judgement, owned by the race and written by the lane's
// CheckDriftEvents at every judged step.
struct DriftEventsResult {
    bool PressedOK = false;            // the press counts on the lane at this step
    int DriftZoneIndex = -1;           // the drift lane under the cursor, -1 for none
    float DriftZoneT = 0.0f;           // progress in that lane, 0 for none
    int NitroTokenIndex = -1;          // the token under the cursor; kept by the race, not by the lane
    float CurrentDriftPercent = 0.0f;  // percent of the current lane passed while pressing
};

}  // namespace Game::Race
