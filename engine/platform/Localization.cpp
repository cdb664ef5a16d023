/*
 * Keeps one term-to-text table per language and answers lookups from the selected one. SetLanguage
 * uses a table already in memory or reads its file and passes the text to LoadTable, which parses
 * outside the lock and installs the result. Get then follows currentTable, a pointer into the
 * tables map, so every change to that map or to the selection happens under the same mutex.
 */
#include "engine/platform/Localization.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace Engine {
namespace {

using Table = std::unordered_map<std::string, std::string>;

struct LocalizationState {
    std::mutex mutex;
    std::map<std::string, Table, std::less<>> tables;
    std::string current;
    // Points at a value inside `tables`. Map nodes do not move when other languages are added, so
    // it stays valid until the map is cleared.
    const Table* currentTable = nullptr;
};

LocalizationState& State() {
    static LocalizationState state;
    return state;
}

// The table, or nothing (with the reason in *why) when the text is not one flat object of texts.
std::optional<Table> ParseTable(std::string_view json, std::string* why) {
    if (json.size() > Localization::kMaxTableBytes) {
        *why = "larger than 16 MiB";
        return std::nullopt;
    }
    Engine::JsonValue root = Engine::JsonValue::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) {
        *why = "not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        *why = "not a JSON object";
        return std::nullopt;
    }
    Table table;
    table.reserve(root.size());
    for (auto& [term, text] : root.items()) {
        if (!text.is_string()) {
            *why = "the term \"" + term + "\" is not a text";
            // One bad term refuses the whole table; the partly filled one is discarded here and an
            // installed table is not touched.
            return std::nullopt;
        }
        table.insert_or_assign(term, text.get<std::string>());
    }
    return table;
}

}  // namespace

bool Localization::LoadTable(std::string_view language, std::string_view json) {
    std::string why;
    std::optional<Table> table = ParseTable(json, &why);
    if (!table) {
        Log::Error("Localization: the table of " + std::string(language) + " is refused: " + why);
        return false;
    }
    LocalizationState& s = State();
    std::lock_guard lock(s.mutex);
    auto [it, inserted] = s.tables.insert_or_assign(std::string(language), std::move(*table));
    (void)inserted;
    // Replacing the selected language's table takes effect at once, without another SetLanguage.
    if (s.current == language) s.currentTable = &it->second;
    return true;
}

bool Localization::SetLanguage(std::string_view language) {
    LocalizationState& s = State();
    {
        std::lock_guard lock(s.mutex);
        // Looked up before the name check, because a table installed through LoadTable needs no
        // file and may have a name that could not form a path.
        if (auto it = s.tables.find(language); it != s.tables.end()) {
            s.current = std::string(language);
            s.currentTable = &it->second;
            return true;
        }
    }
    if (!IsSafeName(language)) {
        Log::Error("Localization: \"" + std::string(language) + "\" is not a language name");
        return false;
    }
    const auto file = Paths::BuiltinDataDir() / "localization" / (std::string(language) + ".json");
    std::optional<std::string> text = ReadFile(file, kMaxTableBytes);
    if (!text) {
        Log::Error("Localization: no readable table for " + std::string(language) + " at " + file.string());
        return false;
    }
    if (!LoadTable(language, *text)) return false;
    // The lock was released while the file was read, since LoadTable takes the same mutex. Clear
    // may have run in between, so the table is looked up again.
    std::lock_guard lock(s.mutex);
    auto it = s.tables.find(language);
    if (it == s.tables.end()) return false;  // cleared meanwhile
    s.current = std::string(language);
    s.currentTable = &it->second;
    return true;
}

std::string Localization::CurrentLanguage() {
    LocalizationState& s = State();
    std::lock_guard lock(s.mutex);
    return s.current;
}

std::optional<std::string> Localization::Get(std::string_view term) {
    LocalizationState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.currentTable == nullptr) return std::nullopt;
    auto it = s.currentTable->find(std::string(term));
    if (it == s.currentTable->end()) return std::nullopt;
    // Returns a copy made under the lock, so a later Clear or LoadTable can't pull the text away
    // from the caller.
    return it->second;
}

bool Localization::Has(std::string_view term) {
    return Get(term).has_value();
}

void Localization::Clear() {
    LocalizationState& s = State();
    std::lock_guard lock(s.mutex);
    s.tables.clear();
    s.current.clear();
    // Reset together with the map, or Get would follow a pointer to a destroyed table.
    s.currentTable = nullptr;
}

}  // namespace Engine
