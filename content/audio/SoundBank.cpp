/*
 * Renders a recipe file's clips in memory and stores them as WAVE files with a list of their
 * paths. Render passes the reader's recipes to one renderer at the file's sample rate; Write takes
 * the finished clips. Keeping the two apart means that a recipe or rendering failure is known
 * before Write touches the disk.
 */
#include "content/audio/SoundBank.h"

#include <system_error>

#include "content/audio/ClipFiles.h"
#include "content/audio/SoundRecipeReader.h"
#include "content/audio/SoundRenderer.h"
#include "engine/audio/Wav.h"
#include "engine/core/Json.h"
#include "engine/platform/Paths.h"

namespace Game::Content {

std::optional<std::vector<SoundBank::Clip>> SoundBank::Render(std::string_view recipeJson,
                                                              std::string* error) {
    const std::optional<SoundRecipeFile> file = SoundRecipeReader::Read(recipeJson, error);
    if (!file) return std::nullopt;
    const SoundRenderer renderer(file->sampleRate);
    std::vector<Clip> clips;
    for (const SoundRecipe& recipe : file->clips) {
        std::optional<Engine::AudioClipData> data = renderer.Render(recipe, error);
        // One failed clip discards those already rendered, so the result holds all clips or
        // nothing.
        if (!data) return std::nullopt;
        clips.push_back(Clip{recipe.path, recipe.loop, std::move(*data)});
    }
    return clips;
}

bool SoundBank::Write(const std::vector<Clip>& clips, std::string_view group,
                      const std::filesystem::path& dataDir, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!Engine::IsSafeName(group))
        return fail("the list's name \"" + std::string(group) + "\" is not a safe name");
    Engine::JsonValue list = Engine::JsonValue::array();
    for (const Clip& clip : clips) {
        const std::optional<std::filesystem::path> file = ClipFiles::FileOf(clip.path);
        if (!file) return fail("\"" + clip.path + "\" is not a clip path");
        const std::filesystem::path target = dataDir / *file;
        // The error code keeps this call from throwing. It is not examined, because the write that
        // follows reports the failure.
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        if (!Engine::WriteFileAtomic(target, Engine::Wav::Write(clip.data)))
            return fail("cannot write " + target.string());
        list.push_back(clip.path);
    }
    // The list is written last, after every clip it names has been written. A failure above leaves
    // earlier clip files in place but does not write a new list.
    const std::filesystem::path listFile =
        dataDir / ClipFiles::kFolder / (std::string(group) + std::string(ClipFiles::kListSuffix));
    if (!Engine::WriteFileAtomic(listFile, Engine::Json::Dump(list, true) + "\n"))
        return fail("cannot write " + listFile.string());
    return true;
}

}  // namespace Game::Content
