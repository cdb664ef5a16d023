/*
 * Parses the JSON sprite list and gathers its problems as messages, so one bad sprite does not
 * cost the others. Read takes the atlas settings and the palette first, because sprite colours may
 * name palette colours, then passes the entries one by one to a single EntryReader and refuses
 * those whose resource paths are already taken. EntryReader fills an entry with the recipe's
 * defaults, overwrites them with the entry's settings and settles the missing colours last. Its
 * helpers report through Fail and mostly carry on, so one pass can show several problems of an
 * entry.
 */
#include "content/art/SpriteListReader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "content/art/RecipeBook.h"
#include "engine/core/Json.h"

namespace Game::Content {
namespace {

using Engine::JsonValue;
using Palette = std::map<std::string, Engine::Color, std::less<>>;

constexpr int kMaxSpriteSide = 2048;
// Frame numbers therefore run to 63 at most and fit the two digits that SpriteEntry::FramePath
// writes.
constexpr int kMaxFrames = 64;

bool IsPathChar(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '-' || ch == '/';
}

// "ui/coin_1" passes; "/ui", "ui/", "ui//coin" and "ui coin" do not. The empty test must stay
// first, as front and back need at least one character.
bool IsGoodPath(const std::string& path) {
    return !path.empty() && path.front() != '/' && path.back() != '/' &&
           path.find("//") == std::string::npos && std::all_of(path.begin(), path.end(), IsPathChar);
}

// Takes whole numbers from min to max, both included. A number written as 3.0 is refused, as is
// the string "3".
std::optional<int> Integer(const JsonValue& v, int min, int max) {
    if (!v.is_number_integer()) return std::nullopt;
    // Read as a long long so that the range is tested before narrowing; 4294967297 cut to 32 bits
    // would pass as 1.
    const auto n = v.get<long long>();
    if (n < min || n > max) return std::nullopt;
    return static_cast<int>(n);
}

std::optional<float> Number(const JsonValue& v) {
    if (!v.is_number()) return std::nullopt;
    const auto f = v.get<double>();
    // Tested as a double, before the conversion to float. Exactly 1000000 still passes, and so
    // does its negative, so callers that need a positive value check that themselves.
    if (!std::isfinite(f) || std::fabs(f) > 1e6) return std::nullopt;
    return static_cast<float>(f);
}

// An empty list gives "nothing", which keeps the messages readable for a recipe without colours.
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "nothing" : out;
}

// Reads one entry of the list into a sprite, reporting every problem it has.
class EntryReader {
  public:
    // Both references are kept, so the palette and the error list must outlive the reader.
    EntryReader(const Palette& palette, std::vector<std::string>& errors)
        : palette_(palette), errors_(errors) {}

    // Returns early only where reading on makes no sense: no object, no usable path or no recipe.
    // Later problems are collected, and the entry is refused at the end.
    std::optional<SpriteEntry> Read(const JsonValue& entry, std::size_t index) {
        // One reader serves the whole list, so the state left by the previous entry has to be
        // reset.
        ok_ = true;
        // Until the path is known, messages name the entry by its position counted from 1: index 0
        // is "sprite 1".
        label_ = "sprite " + std::to_string(index + 1);
        if (!entry.is_object()) {
            Fail("is not an object");
            return std::nullopt;
        }
        SpriteEntry item;
        const auto path = entry.find("path");
        if (path == entry.end() || !path->is_string() || !IsGoodPath(path->get<std::string>())) {
            Fail("needs a \"path\" of letters, digits, '_', '-' and '/'");
            return std::nullopt;
        }
        item.path = path->get<std::string>();
        label_ = item.path;

        const auto kind = entry.find("kind");
        const SpriteRecipe* recipe =
            (kind != entry.end() && kind->is_string()) ? RecipeBook::Find(kind->get<std::string>()) : nullptr;
        if (recipe == nullptr) {
            Fail("needs a \"kind\" that a recipe paints");
            return std::nullopt;
        }
        item.kind = recipe->kind;
        // Defaults go in before the entry's own settings so that those overwrite them. A word's
        // default is the first allowed one, which means a recipe must allow at least one.
        for (const SpriteRecipe::WordSetting& w : recipe->words)
            item.words[w.name] = w.allowed.front();
        for (const auto& [name, value] : recipe->numbers)
            item.numbers[name] = value;

        // Size is read ahead of the loop because ReadSlice compares the borders with it, wherever
        // the two keys stand in the entry.
        ReadSize(entry, item);
        ReadFrames(entry, *recipe, item);
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            // These are handled above; without the skip they would end in the last branch as
            // unknown settings.
            if (key == "path" || key == "kind" || key == "size" || key == "frames") continue;
            // The fixed names are tested before the recipe's own settings, so a recipe number or
            // word called "slice" or "colors" would not be reached.
            if (key == "pixelsPerUnit") {
                const auto ppu = Number(*it);
                if (!ppu || *ppu <= 0) Fail("has a \"pixelsPerUnit\" that is not a positive number");
                if (ppu && *ppu > 0) item.pixelsPerUnit = *ppu;
            } else if (key == "slice") {
                ReadSlice(*it, item);
            } else if (key == "colors") {
                ReadColors(*it, *recipe, item);
            } else if (recipe->numbers.end() != FindNumber(*recipe, key)) {
                const auto n = Number(*it);
                if (n) item.numbers[key] = *n;
                if (!n) Fail("has a \"" + key + "\" that is not a number");
            } else if (const SpriteRecipe::WordSetting* word = FindWord(*recipe, key)) {
                const bool allowed =
                    it->is_string() && std::find(word->allowed.begin(), word->allowed.end(),
                                                 it->get<std::string>()) != word->allowed.end();
                if (allowed) item.words[key] = it->get<std::string>();
                if (!allowed) Fail("has a \"" + key + "\" other than " + Join(word->allowed));
            } else {
                Fail("has an unknown setting \"" + key + "\" (a " + recipe->kind + " takes " +
                     Settings(*recipe) + ")");
            }
        }
        // Waits until the whole entry is read, because a default may copy a role that the entry
        // sets.
        ResolveColors(*recipe, item);
        if (!ok_) return std::nullopt;
        return item;
    }

  private:
    // Only records the problem and marks the entry as refused; leaving the method is up to the
    // caller.
    void Fail(const std::string& problem) {
        errors_.push_back(label_ + ": " + problem);
        ok_ = false;
    }

    // Gives numbers.end() when the recipe has no number of that name, which is what the caller
    // compares with.
    static std::vector<std::pair<std::string, float>>::const_iterator FindNumber(const SpriteRecipe& r,
                                                                                 const std::string& key) {
        return std::find_if(r.numbers.begin(), r.numbers.end(),
                            [&key](const auto& n) { return n.first == key; });
    }
    static const SpriteRecipe::WordSetting* FindWord(const SpriteRecipe& r, const std::string& key) {
        for (const auto& w : r.words) {
            if (w.name == key) return &w;
        }
        return nullptr;
    }
    // Names the settings for the message about an unknown key. "path", "kind" and "size" are not
    // among them, and "frames" appears only for an animated recipe.
    static std::string Settings(const SpriteRecipe& r) {
        std::vector<std::string> names = {"pixelsPerUnit", "slice", "colors"};
        if (r.animated) names.emplace_back("frames");
        for (const auto& n : r.numbers)
            names.push_back(n.first);
        for (const auto& w : r.words)
            names.push_back(w.name);
        return Join(names);
    }

    // On failure width and height stay 0, which ReadSlice takes to mean that the size is unknown.
    void ReadSize(const JsonValue& entry, SpriteEntry& item) {
        const auto size = entry.find("size");
        std::optional<int> w;
        std::optional<int> h;
        if (size != entry.end() && size->is_array() && size->size() == 2) {
            w = Integer((*size)[0], 1, kMaxSpriteSide);
            h = Integer((*size)[1], 1, kMaxSpriteSide);
        }
        if (!w || !h) {
            Fail("needs a \"size\" of [width, height], each 1 to " + std::to_string(kMaxSpriteSide) +
                 " pixels");
            return;
        }
        item.width = *w;
        item.height = *h;
    }

    // For a still recipe the key itself is the error, even with a value of 1. An animated one must
    // have it, so a missing key and a value outside 2 to 64 get the same message.
    void ReadFrames(const JsonValue& entry, const SpriteRecipe& recipe, SpriteEntry& item) {
        const auto frames = entry.find("frames");
        if (!recipe.animated) {
            if (frames != entry.end()) Fail("has \"frames\", but a " + recipe.kind + " is not an animation");
            return;
        }
        const std::optional<int> n = frames != entry.end() ? Integer(*frames, 2, kMaxFrames) : std::nullopt;
        if (!n) {
            Fail("needs \"frames\", 2 to " + std::to_string(kMaxFrames));
            return;
        }
        item.frames = *n;
    }

    void ReadSlice(const JsonValue& v, SpriteEntry& item) {
        std::vector<std::optional<float>> sides;
        // One number stands for all four sides: 8 becomes 8, 8, 8, 8. An unusable number is copied
        // as four empty values, which the test below refuses.
        if (v.is_number()) sides.assign(4, Number(v));
        if (v.is_array() && v.size() == 4) {
            for (const JsonValue& side : v)
                sides.push_back(Number(side));
        }
        // The count has to be tested too: an array of the wrong length leaves sides empty, and
        // all_of is true for an empty range.
        const bool numbers = sides.size() == 4 && std::all_of(sides.begin(), sides.end(), [](const auto& s) {
                                 return s.has_value() && *s >= 0;
                             });
        if (!numbers) {
            Fail("has a \"slice\" that is neither a number nor [left, bottom, right, top], all 0 or more");
            return;
        }
        item.slice = Engine::Vector4(*sides[0], *sides[1], *sides[2], *sides[3]);
        // Opposite borders may meet but not overlap: on a sprite 32 wide, 16 and 16 pass while 20
        // and 16 make 36 and fail. With a width of 0 the size was already reported, so a second
        // message is avoided.
        if (item.width > 0 && (item.slice.x + item.slice.z > static_cast<float>(item.width) ||
                               item.slice.y + item.slice.w > static_cast<float>(item.height)))
            Fail("has a \"slice\" wider or taller than the sprite");
    }

    void ReadColors(const JsonValue& v, const SpriteRecipe& recipe, SpriteEntry& item) {
        if (!v.is_object()) {
            Fail("has \"colors\" that is not an object");
            return;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const bool known = std::any_of(recipe.colors.begin(), recipe.colors.end(),
                                           [&it](const auto& c) { return c.role == it.key(); });
            if (!known) {
                std::vector<std::string> roles;
                for (const auto& c : recipe.colors)
                    roles.push_back(c.role);
                Fail("has an unknown colour \"" + it.key() + "\" (a " + recipe.kind + " has " + Join(roles) +
                     ")");
                continue;
            }
            std::optional<Engine::Color> color;
            if (it->is_string()) {
                const std::string text = it->get<std::string>();
                // The palette is searched first, so a palette name that looks like a hex colour
                // wins over the colour it spells.
                const auto named = palette_.find(text);
                color = named != palette_.end() ? std::optional(named->second)
                                                : SpriteListReader::ParseHexColor(text);
            }
            if (!color) {
                Fail("has a colour \"" + it.key() +
                     "\" that is neither #RRGGBB, #RRGGBBAA nor a palette name");
                // Goes on with the next role, so that each bad colour of the entry is reported.
                continue;
            }
            item.colors[it.key()] = *color;
        }
    }

    // Roles the entry left out take their defaults, in the recipe's order, so a role that follows another
    // sees that one's final colour.
    static void ResolveColors(const SpriteRecipe& recipe, SpriteEntry& item) {
        for (const SpriteRecipe::ColorSetting& c : recipe.colors) {
            if (item.colors.contains(c.role)) continue;
            // If the entry sets "body" to red and "edge" follows "body", "edge" becomes red as
            // well. A role that follows one listed later, which the entry did not set, finds
            // nothing yet and takes its own default.
            const auto same = c.sameAs.empty() ? item.colors.end() : item.colors.find(c.sameAs);
            item.colors[c.role] = same != item.colors.end() ? same->second : c.color;
        }
    }

    const Palette& palette_;
    // The caller's list; messages are appended to it and earlier ones stay.
    std::vector<std::string>& errors_;
    // Starts each message: the entry's position at first, then its path.
    std::string label_;
    bool ok_ = true;
};

// The section is optional, and without it the palette is empty. A bad colour is reported and left
// out, so a sprite that uses its name is reported as well.
Palette ReadPalette(const JsonValue& root, std::vector<std::string>& errors) {
    Palette palette;
    const auto it = root.find("palette");
    if (it == root.end()) return palette;
    if (!it->is_object()) {
        errors.emplace_back("palette: is not an object");
        return palette;
    }
    for (auto c = it->begin(); c != it->end(); ++c) {
        const auto color =
            c->is_string() ? SpriteListReader::ParseHexColor(c->get<std::string>()) : std::nullopt;
        if (color) palette[c.key()] = *color;
        if (!color) errors.push_back("palette: \"" + c.key() + "\" is not #RRGGBB or #RRGGBBAA");
    }
    return palette;
}

// A bad field is reported and keeps its default, width 1024 or padding 2, and the sprites are
// still read.
void ReadAtlas(const JsonValue& root, SpriteList& list) {
    const auto it = root.find("atlas");
    if (it == root.end()) return;
    if (!it->is_object()) {
        list.errors.emplace_back("atlas: is not an object");
        return;
    }
    for (auto field = it->begin(); field != it->end(); ++field) {
        if (field.key() == "width") {
            const auto w = Integer(*field, 16, 8192);
            if (w) list.atlas.width = *w;
            if (!w) list.errors.emplace_back("atlas: \"width\" must be a whole number from 16 to 8192");
        } else if (field.key() == "padding") {
            const auto pad = Integer(*field, 0, 16);
            if (pad) list.atlas.padding = *pad;
            if (!pad) list.errors.emplace_back("atlas: \"padding\" must be a whole number from 0 to 16");
        } else {
            list.errors.push_back("atlas: unknown setting \"" + field.key() + "\"");
        }
    }
}

}  // namespace

std::optional<Engine::Color> SpriteListReader::ParseHexColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#') return std::nullopt;
    // Alpha starts at 255, so "#FF8000" gives 255, 128, 0, 255, and only the nine-character form
    // replaces the fourth byte.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // Steps over the '#' and takes two digits at a time. Lengths 7 and 9 leave three or four whole
    // pairs, so neither text[k] nor bytes[b] runs past its end.
    for (std::size_t i = 1, b = 0; i < text.size(); i += 2, ++b) {
        int value = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char ch = text[k];
            int digit = -1;
            if (ch >= '0' && ch <= '9') digit = ch - '0';
            if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
            if (digit < 0) return std::nullopt;
            // The first digit is the high one: "8F" gives 8 and then 8 * 16 + 15 = 143.
            value = value * 16 + digit;
        }
        bytes[b] = static_cast<std::uint8_t>(value);
    }
    return Engine::Color(Engine::Color32(bytes[0], bytes[1], bytes[2], bytes[3]));
}

SpriteList SpriteListReader::Read(std::string_view text) {
    SpriteList list;
    JsonValue root;
    try {
        root = Engine::Json::Parse(text);
    } catch (const Engine::JsonError& e) {
        // The list goes back with one message, the default atlas settings and no sprites.
        list.errors.push_back(std::string("the sprite list is not JSON: ") + e.what());
        return list;
    }
    if (!root.is_object()) {
        list.errors.emplace_back("the sprite list is not a JSON object");
        return list;
    }
    // An unknown section is reported, but the known ones are still read.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "atlas" && it.key() != "palette" && it.key() != "sprites")
            list.errors.push_back("unknown section \"" + it.key() + "\" (atlas, palette, sprites)");
    }
    ReadAtlas(root, list);
    const Palette palette = ReadPalette(root, list.errors);
    const auto sprites = root.find("sprites");
    if (sprites == root.end() || !sprites->is_array()) {
        list.errors.emplace_back("the sprite list needs a \"sprites\" array");
        return list;
    }

    EntryReader reader(palette, list.errors);
    // Holds the names of accepted sprites only. An animation "fx/spark" of two frames takes
    // "fx/spark_00" and "fx/spark_01", so a later still sprite "fx/spark_01" is refused while one
    // called "fx/spark" is not.
    std::set<std::string, std::less<>> names;
    for (std::size_t i = 0; i < sprites->size(); ++i) {
        std::optional<SpriteEntry> item = reader.Read((*sprites)[i], i);
        if (!item) continue;
        // Every name the sprite registers, its frames' included, is its own.
        const std::vector<std::string> own = item->ResourcePaths();
        const auto taken = std::find_if(own.begin(), own.end(),
                                        [&names](const std::string& n) { return names.contains(n); });
        if (taken != own.end()) {
            list.errors.push_back(item->path + ": the path \"" + *taken + "\" is already taken");
            // The earlier sprite in the file wins. The refused one is dropped whole, and since its
            // names are not added, they remain free for later entries.
            continue;
        }
        names.insert(own.begin(), own.end());
        list.sprites.push_back(std::move(*item));
    }
    return list;
}

}  // namespace Game::Content
