#pragma once

#include <string>
#include <string_view>

#include "engine/core/JsonLexer.h"
#include "engine/core/JsonScalar.h"
#include "engine/core/JsonTreeBuilder.h"
#include "engine/core/JsonValue.h"

namespace Engine {

// A pull reader over JSON text: the mapper's way of reading records straight from text without building the
// tree first. It checks the same grammar and limits as Json::Parse (the size one when constructed). Codecs
// that have no text reading of their own are given the value's subtree.
class JsonTextReader {
  public:
    explicit JsonTextReader(std::string_view text);
    JsonTextReader(const JsonTextReader&) = delete;
    JsonTextReader& operator=(const JsonTextReader&) = delete;

    // Consumes a null literal when it is the next value.
    bool TryNull();
    // The next value, which must be a scalar (its text stays valid until the next scalar is read).
    JsonDetail::Scalar ReadScalar();
    // Consumes "{" / "[" when it comes next; false (nothing consumed) otherwise.
    bool BeginObject();
    bool BeginArray();
    // The next key of the open object (valid until the next key is read), or false at its end.
    bool NextMember(std::string_view& key);
    // Whether the open array has another item.
    bool NextItem();
    void SkipValue();
    void ReadTree(JsonValue& out);
    // Only white space may follow the document's value.
    void Finish();

  private:
    static std::string_view Checked(std::string_view text);
    bool Begin(char open);
    bool Next(char close, const char* what);

    JsonDetail::JsonLexer lexer_;
    JsonDetail::JsonTreeBuilder builder_;
    int openDepth_ = 0;        // containers open
    bool justOpened_ = false;  // the container just opened has not been asked for its first member or item
    std::string keyBuffer_;
    std::string textBuffer_;
};

}  // namespace Engine
