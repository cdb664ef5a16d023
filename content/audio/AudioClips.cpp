/*
 * Loads the built-in clips into the resource table. The list files in the audio folder are
 * gathered and sorted, each is parsed into clip paths, and each path is turned into a WAVE file
 * whose decoded samples are registered. A failure is logged and costs only that list or clip.
 * RegisterBuiltIn wraps this with a memory of the last directory and its count, while RegisterFrom
 * always does the work.
 */
#include "content/audio/AudioClips.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/audio/ClipFiles.h"
#include "engine/audio/Wav.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Resources.h"

namespace Game::Content {
namespace {

// The outcome of the last RegisterBuiltIn run: which directory it read and how many clips it
// registered.
struct Registration {
    std::filesystem::path from;
    std::size_t count = 0;
};

Registration& Done() {
    static Registration done;
    return done;
}

// The clip paths of one list, or nothing when it is not a JSON array of texts.
std::optional<std::vector<std::string>> ReadList(const std::filesystem::path& file) {
    const std::optional<std::string> text = Engine::ReadFile(file);
    if (!text) return std::nullopt;
    try {
        const Engine::JsonValue list = Engine::Json::Parse(*text);
        if (!list.is_array()) return std::nullopt;
        std::vector<std::string> paths;
        for (const Engine::JsonValue& path : list) {
            // One entry that is not a text rejects the whole list, so a list is never half used.
            if (!path.is_string()) return std::nullopt;
            paths.push_back(path.get<std::string>());
        }
        return paths;
    } catch (const Engine::JsonError&) {
        return std::nullopt;
    }
}

bool RegisterClip(const std::filesystem::path& dataDir, const std::string& path) {
    const std::optional<std::filesystem::path> file = ClipFiles::FileOf(path);
    if (!file) {
        Engine::Log::Error("The built-in clip list names \"" + path + "\", which is not a clip path");
        return false;
    }
    const std::optional<std::string> bytes = Engine::ReadFile(dataDir / *file);
    if (!bytes) {
        Engine::Log::Error("The built-in clip \"" + path + "\" cannot be read");
        return false;
    }
    std::string why;
    std::optional<Engine::AudioClipData> data = Engine::Wav::Read(*bytes, &why);
    if (!data) {
        Engine::Log::Error("The built-in clip \"" + path + "\" is not a usable WAVE file: " + why);
        return false;
    }
    // A null result from the resource table counts as not registered, which keeps the total
    // honest.
    return Engine::Resources::RegisterAudioClip(path, std::move(*data)) != nullptr;
}

}  // namespace

std::size_t AudioClips::RegisterBuiltIn() {
    const std::filesystem::path dataDir = Engine::Paths::BuiltinDataDir();
    Registration& done = Done();
    // The count must be above zero, so a run that registered nothing is tried again on the next
    // call.
    if (done.from == dataDir && done.count > 0) return done.count;
    done = Registration{dataDir, RegisterFrom(dataDir)};
    return done.count;
}

std::size_t AudioClips::RegisterFrom(const std::filesystem::path& dataDir) {
    std::vector<std::filesystem::path> lists;
    // With an error code, opening a missing folder yields an empty range instead of throwing, and
    // the empty list is then reported below.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / ClipFiles::kFolder, ec)) {
        const std::string name = entry.path().filename().string();
        // The name must be longer than the suffix, so a file called just ".clips.json" is passed
        // over.
        if (name.size() > ClipFiles::kListSuffix.size() && name.ends_with(ClipFiles::kListSuffix))
            lists.push_back(entry.path());
    }
    if (lists.empty()) Engine::Log::Error("The built-in data holds no clip list (audio/*.clips.json)");
    // Directory order is unspecified; sorting makes the registration order the same on every
    // machine.
    std::sort(lists.begin(), lists.end());

    std::size_t count = 0;
    for (const std::filesystem::path& list : lists) {
        const std::optional<std::vector<std::string>> paths = ReadList(list);
        if (!paths) {
            Engine::Log::Error("The built-in clip list " + list.filename().string() + " cannot be read");
            continue;
        }
        for (const std::string& path : *paths)
            count += RegisterClip(dataDir, path) ? 1 : 0;
    }
    return count;
}

}  // namespace Game::Content
