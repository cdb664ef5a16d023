#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Game::Tools {

// The build step and the developer tools that turn a sheet's JSON source into its built-in asset and back.

// The asset bytes of a sheet source: the text must be a JSON array of row objects; it is stored as compact
// JSON (column order kept) in the cache file format. Nothing, with `error` set, for any other text.
std::optional<std::string> EncodeSheetAsset(std::string_view jsonText, std::string& error);

// The JSON text held by a cache file or built-in asset, as it is stored. Nothing, with `error` set, when the
// bytes are not such a file.
std::optional<std::string> DecodeSheetAsset(std::string_view bytes, std::string& error);

}  // namespace Game::Tools
