/*
 * Turns a sheet's JSON text into asset bytes and back, both ways through the NRBF string
 * functions. Encoding parses, checks the array's shape and dumps the parsed value, so the source's
 * own spacing is not kept; decoding hands back the stored text without parsing it.
 */
#include "tools/SheetAssetTool.h"

#include "engine/core/Json.h"
#include "game/data/NrbfString.h"

namespace Game::Tools {

std::optional<std::string> EncodeSheetAsset(std::string_view jsonText, std::string& error) {
    Engine::JsonValue sheet;
    try {
        sheet = Engine::Json::Parse(jsonText);
    } catch (const std::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    if (!sheet.is_array()) {
        error = "a sheet must be a JSON array of row objects";
        return std::nullopt;
    }
    // An empty array passes. For [{"a":1}, 5] the message names row 1, since rows count from 0.
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        if (!sheet[i].is_object()) {
            error = "row " + std::to_string(i) + " is not an object";
            return std::nullopt;
        }
    }
    try {
        return Tessaro::EncodeNrbfString(Engine::Json::Dump(sheet));
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<std::string> DecodeSheetAsset(std::string_view bytes, std::string& error) {
    std::string reason;
    std::optional<std::string> text = Tessaro::DecodeNrbfString(bytes, &reason);
    if (!text) error = reason;
    return text;
}

}  // namespace Game::Tools
