/*
 * Maps a clip path to its WAVE file by checking and appending one '/'-separated part at a time.
 */
#include "content/audio/ClipFiles.h"

#include <string>

#include "engine/platform/Paths.h"

namespace Game::Content {

std::optional<std::filesystem::path> ClipFiles::FileOf(std::string_view clipPath) {
    std::filesystem::path file(kFolder);
    std::size_t at = 0;
    while (true) {
        const std::size_t slash = clipPath.find('/', at);
        const std::string_view part =
            clipPath.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        if (!Engine::IsSafeName(part)) return std::nullopt;
        if (slash == std::string_view::npos) {
            // The last part gets its ending by joining text, not by replacing an extension, so a
            // dot in a name survives.
            file /= std::string(part) + ".wav";
            return file;
        }
        file /= std::string(part);
        at = slash + 1;
    }
}

}  // namespace Game::Content
