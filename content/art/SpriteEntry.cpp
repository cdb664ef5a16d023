/*
 * Answers lookups of a sprite's settings and builds the resource paths of its frames. The three
 * getters share one lookup that throws on a name the entry lacks.
 */
#include "content/art/SpriteEntry.h"

#include <stdexcept>

#include "engine/core/Format.h"

namespace Game::Content {
namespace {

// The result refers into the entry's own map, so it must not outlive the entry.
template <typename Map>
const typename Map::mapped_type& Setting(const Map& map, std::string_view name, const std::string& kind) {
    auto it = map.find(name);
    if (it == map.end())
        throw std::logic_error("the " + kind + " recipe asks for \"" + std::string(name) +
                               "\", which it does not declare");
    return it->second;
}

}  // namespace

std::vector<std::string> SpriteEntry::ResourcePaths() const {
    // A single frame keeps the bare path, without a "_00" suffix.
    if (frames <= 1) return {path};
    std::vector<std::string> paths;
    for (int f = 0; f < frames; ++f)
        paths.push_back(FramePath(path, f));
    return paths;
}

std::string SpriteEntry::FramePath(std::string_view path, int frame) {
    // The number is padded to two digits: frame 7 of "fx/spark" is "fx/spark_07".
    return Engine::Format("{0}_{1:00}", std::string(path), frame);
}

const Engine::Color& SpriteEntry::ColorOf(std::string_view role) const {
    return Setting(colors, role, kind);
}

float SpriteEntry::NumberOf(std::string_view name) const {
    return Setting(numbers, name, kind);
}

const std::string& SpriteEntry::WordOf(std::string_view name) const {
    return Setting(words, name, kind);
}

}  // namespace Game::Content
