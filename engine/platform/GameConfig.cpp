/*
 * Merges two JSON files into one in-memory map and answers key lookups from it. A lookup takes the
 * lock, lets EnsureLoaded compare the stored generation with Paths::Generation(), and searches the
 * map after any reread. The built-in file is merged before the data directory's file, so the order
 * of the two Merge calls decides which value wins.
 */
#include "engine/platform/GameConfig.h"

#include <map>
#include <mutex>
#include <optional>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace Engine {
namespace {

constexpr std::size_t kMaxConfigBytes = 1024u * 1024u;

struct ConfigState {
    std::mutex mutex;
    bool loaded = false;
    std::uint64_t generation = 0;
    std::map<std::string, std::string, std::less<>> values;
};

ConfigState& State() {
    static ConfigState state;
    return state;
}

// Adds the texts of one file to `into`. A missing file is fine when it is optional; a file that is not a JSON
// object is refused whole.
void Merge(const std::filesystem::path& file, bool required,
           std::map<std::string, std::string, std::less<>>& into) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (required) Log::Error("Game settings: " + file.string() + " is missing");
        return;
    }
    std::optional<std::string> text = ReadFile(file, kMaxConfigBytes);
    if (!text) {
        Log::Error("Game settings: cannot read " + file.string());
        return;
    }
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // for the check below.
    Engine::JsonValue root = Engine::JsonValue::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("Game settings: " + file.string() + " is not a JSON object; it is ignored");
        return;
    }
    for (auto& [key, value] : root.items()) {
        if (!value.is_string()) {
            Log::Error("Game settings: the value of \"" + key + "\" in " + file.string() + " is not a text");
            continue;
        }
        // A non-text value in the override file is skipped before this point, so the shipped text
        // of that key stays in the map.
        into.insert_or_assign(key, value.get<std::string>());
    }
}

void EnsureLoaded(ConfigState& s) {
    // Taken before the files are read: if an override changes during the merge, the stored number
    // is already stale and the next lookup loads again.
    const std::uint64_t generation = Paths::Generation();
    if (s.loaded && s.generation == generation) return;
    s.values.clear();
    Merge(Paths::BuiltinDataDir() / "config" / GameConfig::kFileName, true, s.values);
    Merge(Paths::DataDir() / GameConfig::kFileName, false, s.values);
    s.loaded = true;
    s.generation = generation;
}

}  // namespace

std::string GameConfig::Get(std::string_view key) {
    ConfigState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    return it == s.values.end() ? std::string() : it->second;
}

bool GameConfig::Has(std::string_view key) {
    ConfigState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    return s.values.find(key) != s.values.end();
}

void GameConfig::Reload() {
    ConfigState& s = State();
    std::lock_guard lock(s.mutex);
    // The old values stay in the map until the next lookup clears and refills it.
    s.loaded = false;
}

}  // namespace Engine
