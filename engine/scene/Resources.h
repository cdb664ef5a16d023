#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Font.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/Sprite.h"

namespace Engine {

// The closed tables of built-in resources: object templates, audio clips, sprites, fonts and built-in data
// files, each looked up by its resource path. Content registers them at start-up; nothing else is ever
// found, and a path is never joined into a file name (a data file's location is fixed when it is
// registered). Registering a path again replaces its entry; the table owns clips, sprites and fonts, so a
// `Ref` to a replaced one reads as null. Main thread only.
class Resources {
  public:
    static void RegisterTemplate(std::string path, TemplateBuilder builder);
    // A clip with a length and no samples (silent, timed exactly), or one with samples; samples that are not
    // valid (`AudioClipData::IsValid`) are refused with an error and give null.
    static AudioClip* RegisterAudioClip(std::string path, float lengthSeconds);
    static AudioClip* RegisterAudioClip(std::string path, AudioClipData data);
    // A sprite of width x height pixels, without a texture.
    static Sprite* RegisterSprite(std::string path, float width, float height, float pixelsPerUnit = 100.0f);
    // A sprite drawn from `rect` of `texture` (pixels, origin bottom left) with a nine-slice `border` in
    // pixels (left, bottom, right, top).
    static Sprite* RegisterSprite(std::string path, std::shared_ptr<const Texture2D> texture, Rect rect,
                                  float pixelsPerUnit, Vector4 border = Vector4());
    static Font* RegisterFont(std::string name);
    // `file` is relative to the built-in data directory and may not climb out of it ("..", absolute paths are
    // refused with an error).
    static bool RegisterDataFile(std::string name, const std::filesystem::path& file);

    // Look-ups: an unknown path is logged as a warning and gives null (or nothing).
    static Template LoadTemplate(std::string_view path);
    static AudioClip* LoadAudioClip(std::string_view path);
    static Sprite* LoadSprite(std::string_view path);
    static Font* LoadFont(std::string_view name);
    static std::optional<std::filesystem::path> DataFilePath(std::string_view name);
    // The file's bytes; nothing when the name is unknown or the file cannot be read.
    static std::optional<std::string> LoadDataFile(std::string_view name);

    // `Load<Template>`, `Load<AudioClip>`, `Load<Sprite>`, `Load<Font>`.
    template <typename T>
    static auto Load(std::string_view path) {
        if constexpr (std::is_same_v<T, Template>) {
            return LoadTemplate(path);
        } else if constexpr (std::is_same_v<T, AudioClip>) {
            return LoadAudioClip(path);
        } else if constexpr (std::is_same_v<T, Sprite>) {
            return LoadSprite(path);
        } else {
            static_assert(std::is_same_v<T, Font>, "no resource table holds this type");
            return LoadFont(path);
        }
    }

    // Whether the table of T holds the path; nothing is logged.
    template <typename T>
    static bool Contains(std::string_view path);

    // Nothing is cached beyond the tables, so there is nothing to free: the operation is done at once.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
};

template <>
bool Resources::Contains<Template>(std::string_view path);
template <>
bool Resources::Contains<AudioClip>(std::string_view path);
template <>
bool Resources::Contains<Sprite>(std::string_view path);
template <>
bool Resources::Contains<Font>(std::string_view path);

}  // namespace Engine
