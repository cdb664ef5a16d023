#pragma once

#include <cstddef>

#include "engine/core/JsonLexer.h"
#include "engine/core/JsonValue.h"

namespace Engine::JsonDetail {

// Builds trees from the values a lexer reads. A duplicate key keeps the place of its first occurrence and the
// value of its last.
class JsonTreeBuilder {
  public:
    explicit JsonTreeBuilder(JsonLexer& lexer) : lexer_(lexer) {}

    // One value at the lexer's reading position into `out`; `depth` counts the containers around it.
    void ParseValue(JsonValue& out, int depth);

  private:
    // Objects this size and larger find duplicate keys through a hash index instead of a scan.
    static constexpr std::size_t kIndexFrom = 16;

    void ParseObject(JsonValue& out, int depth);
    void ParseArray(JsonValue& out, int depth);

    JsonLexer& lexer_;
    std::string scratch_;
    // Member or item count of the last object or array closed at each depth, reserved by the next one opened
    // there. Each count is used by one container only (the next one to close replaces it), so what hostile
    // text can make us reserve stays proportional to what it really contains.
    std::size_t sizeHint_[Json::MaxDepth + 1] = {};
};

}  // namespace Engine::JsonDetail
