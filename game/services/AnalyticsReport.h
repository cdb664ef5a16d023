#pragma once

#include <array>
#include <string>
#include <vector>

namespace Game::Managers {

// One report the analytics manager made: the operation, the texts its caller passed, the labels built for
// it and the five custom dimensions at that moment. No service receives it; the manager keeps the latest
// ones in memory.
struct AnalyticsReport {
    std::string Operation;               // "SendScreen", "SendEventFinishRace", ...
    std::vector<std::string> Arguments;  // the caller's texts (screen, step, action ...), as given
    std::vector<std::string> Labels;
    std::array<std::string, 5> CustomDimensions;
};

}  // namespace Game::Managers
