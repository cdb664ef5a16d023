// The sheet cache file reader: the bytes of a file in the writable cache directory (or of a built-in sheet
// asset) through the string-record decoder, then the JSON text through the reader that the sheet client
// uses.

#include <optional>
#include <string>

#include "engine/core/Json.h"
#include "fuzz/support/Environment.h"
#include "fuzz/support/Input.h"
#include "fuzz/support/Require.h"
#include "fuzz/support/Target.h"
#include "game/data/GoogleSpreadsheet.h"
#include "game/data/NrbfString.h"

namespace {

constexpr std::size_t kTextRecordStart = 17 + 5;  // the header record, then the string record's type and id
constexpr char kMessageEnd = 0x0B;

}  // namespace

DRIFT_FUZZ_TARGET(SheetCacheFile) {
    Fuzz::Environment::Prepare();
    const std::string_view bytes = Fuzz::Input::Bytes(data, size);

    std::string reason;
    const std::optional<std::string> text = Tessaro::DecodeNrbfString(bytes, &reason);
    if (!text) {
        Fuzz::Require(!reason.empty(), "a refused stream says why");
    } else {
        // The text is the bytes its length prefix counts, straight after the prefix, and the end record
        // follows them.
        std::size_t prefix = 0;
        while (kTextRecordStart + prefix < bytes.size() &&
               (static_cast<unsigned char>(bytes[kTextRecordStart + prefix]) & 0x80u) != 0)
            ++prefix;
        ++prefix;
        Fuzz::Require(prefix <= 5, "a length prefix has at most five bytes");
        const std::size_t textStart = kTextRecordStart + prefix;
        Fuzz::Require(textStart + text->size() < bytes.size(), "the text and its end record lie in the data");
        Fuzz::Require(bytes.substr(textStart, text->size()) == *text, "the text is the counted bytes");
        Fuzz::Require(bytes[textStart + text->size()] == kMessageEnd, "an end record follows the text");

        // This build writes the same text in a stream no longer than the one read, and reads it back as
        // it, whatever bytes an older, longer file left behind it.
        const std::string rewritten = Tessaro::EncodeNrbfString(*text);
        Fuzz::Require(rewritten.size() <= textStart + text->size() + 1, "a rewrite is never longer");
        const std::string overwritten = rewritten + std::string(bytes.substr(rewritten.size()));
        Fuzz::Require(Tessaro::DecodeNrbfString(overwritten) == text, "a file rewritten in place reads back");
    }

    // The whole reader of a copy: a sheet only from a valid stream, and only a JSON array.
    const std::optional<Engine::JsonValue> sheet = Tessaro::GoogleSpreadsheet::ReadCopyBytes(bytes);
    Fuzz::Require(!sheet || text.has_value(), "a copy is read only from a valid stream");
    if (sheet) {
        Fuzz::Require(sheet->is_array(), "a copy is an array of rows");
        // What is read is what the cache would hold after writing it again.
        const std::string again = Tessaro::EncodeNrbfString(Engine::Json::Dump(*sheet));
        Fuzz::Require(Tessaro::GoogleSpreadsheet::ReadCopyBytes(again) == sheet, "a copy survives a rewrite");
    }

    // Any text at all fits the format and comes back unchanged.
    Fuzz::Require(Tessaro::DecodeNrbfString(Tessaro::EncodeNrbfString(bytes)) == std::string(bytes),
                  "every text round-trips");
    return 0;
}
