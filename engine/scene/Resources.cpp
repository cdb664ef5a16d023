/*
 * Keeps named resources in one process-wide set of maps that registration fills and look-ups read.
 * A registration checks its arguments first, then builds the entry and stores it under its path,
 * so a refused call leaves the tables as they were. The load functions share one look-up that logs
 * a miss, while the Contains specialisations ask the maps directly and stay silent. Data files
 * differ in that only a relative path is stored, and the disk is read on each load.
 */
#include "engine/scene/Resources.h"

#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace Engine {
namespace {

// The transparent comparator lets find and contains take a string_view without building a
// std::string key.
template <typename V>
using Table = std::map<std::string, V, std::less<>>;

struct Tables {
    // Shared, unlike the entries below: whoever holds the pointer keeps the old entry alive after
    // its path is registered again.
    Table<std::shared_ptr<const detail::TemplateEntry>> templates;
    Table<std::unique_ptr<AudioClip>> clips;
    Table<std::unique_ptr<Sprite>> sprites;
    Table<std::unique_ptr<Font>> fonts;
    Table<std::filesystem::path> dataFiles;
};

Tables& GetTables() {
    // Built on the first call, so registrations made during static initialisation elsewhere still
    // find the tables constructed.
    static Tables tables;
    return tables;
}

template <typename V>
const V* Lookup(const Table<V>& table, std::string_view path, const char* kind) {
    auto it = table.find(path);
    // The pointer leads into the map itself. Later insertions do not move it, but registering the
    // path again changes what it points to.
    if (it != table.end()) return &it->second;
    Log::Warning(std::string("No ") + kind + " \"" + std::string(path) + "\" among the built-in resources");
    return nullptr;
}

// Puts the entry under the path; one registered there before is freed, so handles to it read as null.
template <typename V>
V* Place(Table<std::unique_ptr<V>>& table, std::string path, std::unique_ptr<V> entry) {
    // Taken before the move, which leaves `entry` null.
    V* raw = entry.get();
    table[std::move(path)] = std::move(entry);
    return raw;
}

bool CheckPath(const std::string& path, const char* kind) {
    if (!path.empty()) return true;
    Log::Error(std::string("A ") + kind + " needs a resource path");
    return false;
}

}  // namespace

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    if (!CheckPath(path, "template")) return;
    if (!builder) {
        Log::Error("The template \"" + path + "\" needs a builder");
        return;
    }
    // The entry gets a copy of the path, because the path itself is moved into the map key on the
    // next line.
    auto entry = std::make_shared<detail::TemplateEntry>(detail::TemplateEntry{path, std::move(builder)});
    GetTables().templates[std::move(path)] = std::move(entry);
}

AudioClip* Resources::RegisterAudioClip(std::string path, float lengthSeconds) {
    if (!CheckPath(path, "clip")) return nullptr;
    auto clip = std::make_unique<AudioClip>(path, lengthSeconds);
    return Place(GetTables().clips, std::move(path), std::move(clip));
}

AudioClip* Resources::RegisterAudioClip(std::string path, AudioClipData data) {
    if (!CheckPath(path, "clip")) return nullptr;
    // Checked before the samples are moved into shared storage, so a refused clip never replaces
    // one already registered under the path.
    if (!data.IsValid()) {
        Log::Error("The clip \"" + path + "\" has unusable samples");
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>(path, std::make_shared<const AudioClipData>(std::move(data)));
    return Place(GetTables().clips, std::move(path), std::move(clip));
}

Sprite* Resources::RegisterSprite(std::string path, float width, float height, float pixelsPerUnit) {
    if (!CheckPath(path, "sprite")) return nullptr;
    auto sprite = std::make_unique<Sprite>(path, Rect(0, 0, width, height), pixelsPerUnit);
    return Place(GetTables().sprites, std::move(path), std::move(sprite));
}

Sprite* Resources::RegisterSprite(std::string path, std::shared_ptr<const Texture2D> texture, Rect rect,
                                  float pixelsPerUnit, Vector4 border) {
    if (!CheckPath(path, "sprite")) return nullptr;
    auto sprite = std::make_unique<Sprite>(path, rect, pixelsPerUnit, border, std::move(texture));
    return Place(GetTables().sprites, std::move(path), std::move(sprite));
}

Font* Resources::RegisterFont(std::string name) {
    if (!CheckPath(name, "font")) return nullptr;
    auto font = std::make_unique<Font>(name);
    return Place(GetTables().fonts, std::move(name), std::move(font));
}

bool Resources::RegisterDataFile(std::string name, const std::filesystem::path& file) {
    if (!CheckPath(name, "data file")) return false;
    // The root checks go beyond is_absolute(): on Windows "C:x" and "\x" both count as relative,
    // yet joining either to a directory can discard part or all of that directory.
    bool climbs = file.empty() || file.is_absolute() || file.has_root_name() || file.has_root_directory();
    for (const auto& part : file) {
        // Compares whole components, so "a/../b" is refused although it stays inside, while a file
        // named "a..b" is accepted.
        if (part == "..") climbs = true;
    }
    if (climbs) {
        Log::Error("The data file \"" + name + "\" must lie inside the built-in data directory");
        return false;
    }
    // Normalising works on the text alone, turning "a/./b" into "a/b"; whether the file exists is
    // not checked here.
    GetTables().dataFiles[std::move(name)] = file.lexically_normal();
    return true;
}

Template Resources::LoadTemplate(std::string_view path) {
    const auto* entry = Lookup(GetTables().templates, path, "template");
    return entry ? Template(*entry) : Template();
}

AudioClip* Resources::LoadAudioClip(std::string_view path) {
    const auto* clip = Lookup(GetTables().clips, path, "audio clip");
    return clip ? clip->get() : nullptr;
}

Sprite* Resources::LoadSprite(std::string_view path) {
    const auto* sprite = Lookup(GetTables().sprites, path, "sprite");
    return sprite ? sprite->get() : nullptr;
}

Font* Resources::LoadFont(std::string_view name) {
    const auto* font = Lookup(GetTables().fonts, name, "font");
    return font ? font->get() : nullptr;
}

std::optional<std::filesystem::path> Resources::DataFilePath(std::string_view name) {
    const auto* file = Lookup(GetTables().dataFiles, name, "data file");
    if (file == nullptr) return std::nullopt;
    // The base directory is asked for on each call and only the relative part is stored. A
    // returned path does not mean that the file exists.
    return Paths::BuiltinDataDir() / *file;
}

std::optional<std::string> Resources::LoadDataFile(std::string_view name) {
    std::optional<std::filesystem::path> path = DataFilePath(name);
    // No message is needed here, as the look-up has already logged the unknown name; the warning
    // below covers a known file that fails to read.
    if (!path) return std::nullopt;
    std::optional<std::string> bytes = ReadFile(*path);
    if (!bytes) Log::Warning("The data file \"" + std::string(name) + "\" cannot be read");
    return bytes;
}

template <>
bool Resources::Contains<Template>(std::string_view path) {
    return GetTables().templates.contains(path);
}
template <>
bool Resources::Contains<AudioClip>(std::string_view path) {
    return GetTables().clips.contains(path);
}
template <>
bool Resources::Contains<Sprite>(std::string_view path) {
    return GetTables().sprites.contains(path);
}
template <>
bool Resources::Contains<Font>(std::string_view path) {
    return GetTables().fonts.contains(path);
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    auto operation = std::make_shared<AsyncOperation>();
    // Both fields are set before the operation is handed out, so a caller that polls it sees it
    // finished from the first look.
    operation->progress_ = 1;
    operation->done_ = true;
    return operation;
}

}  // namespace Engine
