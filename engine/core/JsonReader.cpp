/*
 * Turns a whole text into one tree, with the lexer checking it and the builder storing it.
 */
#include "engine/core/JsonReader.h"

#include "engine/core/JsonError.h"
#include "engine/core/JsonLexer.h"
#include "engine/core/JsonTreeBuilder.h"

namespace Engine::Json {

JsonValue Parse(std::string_view text) {
    if (text.size() > MaxDocumentBytes) throw JsonError("JSON text larger than 16 MiB");
    JsonDetail::JsonLexer lexer(text);
    JsonDetail::JsonTreeBuilder builder(lexer);
    JsonValue root;
    // ParseValue skips no space itself, so leading white space is passed here.
    lexer.Peek();
    builder.ParseValue(root, 0);
    lexer.ExpectEnd();
    return root;
}

}  // namespace Engine::Json
