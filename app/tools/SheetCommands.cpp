// drift-tools: the sheet asset encoder and decoder.
#include "app/tools/ToolCommand.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/platform/Paths.h"
#include "game/data/GoogleSpreadsheet.h"
#include "tools/SheetAssetTool.h"

namespace App::Tools {
namespace {

// Reads, encodes and writes in that order, and stops with status 1 at the first failure. OUT is
// touched only once the encoding has succeeded, so bad input leaves an existing file as it was.
int SheetEncodeFiles(const std::string& in, const std::string& out) {
    const std::optional<std::string> text = Engine::ReadFile(in);
    if (!text) {
        std::fprintf(stderr, "drift-tools: cannot read %s\n", in.c_str());
        return 1;
    }
    std::string error;
    // The encoder's own error text says what is wrong with the rows; the input's name is put in
    // front of it below.
    const std::optional<std::string> bytes = Game::Tools::EncodeSheetAsset(*text, error);
    if (!bytes) {
        std::fprintf(stderr, "drift-tools: %s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    // Missing folders on the way to OUT are created by WriteOut, so the caller need not prepare
    // them.
    if (!WriteOut(out, *bytes)) {
        std::fprintf(stderr, "drift-tools: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

// The way back from SheetEncodeFiles, except that the result goes to stdout. Messages go to
// stderr, so redirected output holds only the JSON text.
int SheetDecodeFile(const std::string& file) {
    const std::optional<std::string> bytes = Engine::ReadFile(file);
    if (!bytes) {
        std::fprintf(stderr, "drift-tools: cannot read %s\n", file.c_str());
        return 1;
    }
    std::string error;
    const std::optional<std::string> text = Game::Tools::DecodeSheetAsset(*bytes, error);
    if (!text) {
        std::fprintf(stderr, "drift-tools: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    // Written by length, not as a C string, so a zero byte could not cut it short. The newline
    // after it is not part of the stored text.
    std::fwrite(text->data(), 1, text->size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// Takes exactly two words and knows no options, so a third word of any kind is a malformed call
// with status 2.
int SheetEncode(const std::vector<std::string>& args) {
    if (args.size() != 2) return UsageError("sheet encode needs IN.json and OUT");
    return SheetEncodeFiles(args[0], args[1]);
}

// Checks only the count; a file that cannot be read or decoded gives status 1 from SheetDecodeFile
// instead.
int SheetDecode(const std::vector<std::string>& args) {
    if (args.size() != 1) return UsageError("sheet decode needs FILE");
    return SheetDecodeFile(args[0]);
}

}  // namespace

void AddSheetCommands(std::vector<ToolCommand>& out) {
    out.push_back(
        {"sheet", "encode",
         "sheet encode IN.json OUT\n"
         "    check that IN is a JSON array of row objects and write it, compacted, as a built-in sheet\n"
         "    asset (the format of the sheet cache files)\n",
         &SheetEncode});
    // Decode takes no output file, so keeping the text means redirecting stdout.
    out.push_back({"sheet", "decode",
                   "sheet decode FILE\n"
                   "    print the JSON text held by a sheet cache file or built-in sheet asset\n",
                   &SheetDecode});
}

}  // namespace App::Tools
