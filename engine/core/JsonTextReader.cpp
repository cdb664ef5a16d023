/*
 * Lets a caller pull values from text on demand: it opens a container, calls NextMember or
 * NextItem until one gives false, and reads or skips one value after each true. The lexer and the
 * builder share one reading position, so scalars and whole subtrees can be mixed. Finish comes
 * last.
 */
#include "engine/core/JsonTextReader.h"

#include "engine/core/JsonError.h"
#include "engine/core/JsonReader.h"

namespace Engine {

std::string_view JsonTextReader::Checked(std::string_view text) {
    if (text.size() > Json::MaxDocumentBytes) throw JsonError("JSON text larger than 16 MiB");
    return text;
}

// Checked runs inside the initialiser, so an oversized text throws before lexer_ is built.
JsonTextReader::JsonTextReader(std::string_view text) : lexer_(Checked(text)), builder_(lexer_) {}

bool JsonTextReader::TryNull() {
    return lexer_.TryNull();
}

JsonDetail::Scalar JsonTextReader::ReadScalar() {
    lexer_.Peek();
    return lexer_.ReadScalar(textBuffer_);
}

bool JsonTextReader::Begin(char open) {
    if (lexer_.Peek() != open) return false;
    lexer_.EnterContainer(openDepth_);
    justOpened_ = true;
    return true;
}

bool JsonTextReader::BeginObject() {
    return Begin('{');
}

bool JsonTextReader::BeginArray() {
    return Begin('[');
}

// Whether the open container has another member or item; at its end it is closed.
bool JsonTextReader::Next(char close, const char* what) {
    bool more = true;
    if (justOpened_) {
        justOpened_ = false;
        // No comma comes before a first member, so NextAfterValue is called here just to consume
        // the closing bracket of an empty container. Other characters count as a first member,
        // left for the next read to judge.
        if (lexer_.Peek() == close) more = lexer_.NextAfterValue(close, what);
    } else {
        more = lexer_.NextAfterValue(close, what);
    }
    if (!more) --openDepth_;
    return more;
}

bool JsonTextReader::NextMember(std::string_view& key) {
    if (!Next('}', "expected ',' or '}' in an object")) return false;
    key = lexer_.Key(keyBuffer_);
    return true;
}

bool JsonTextReader::NextItem() {
    return Next(']', "expected ',' or ']' in an array");
}

void JsonTextReader::SkipValue() {
    lexer_.SkipValue(openDepth_);
}

void JsonTextReader::ReadTree(JsonValue& out) {
    lexer_.Peek();
    builder_.ParseValue(out, openDepth_);
}

void JsonTextReader::Finish() {
    lexer_.ExpectEnd();
}

}  // namespace Engine
