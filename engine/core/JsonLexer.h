#pragma once

#include <string>
#include <string_view>

#include "engine/core/JsonReader.h"
#include "engine/core/JsonScalar.h"

namespace Engine::JsonDetail {

// The strict JSON grammar over one text, token by token, shared by the tree builder (Json::Parse) and the
// text reader. Every error is a JsonError naming the line and column. Recursion is bounded by MaxDepth.
class JsonLexer {
  public:
    explicit JsonLexer(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    [[noreturn]] void Fail(const char* what) const;

    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }
    // The next significant character, 0 at the end.
    char Peek() {
        SkipSpace();
        return p_ < end_ ? *p_ : '\0';
    }
    // The character at the reading position (after Peek), which must exist.
    char Current() const { return *p_; }
    void Advance() { ++p_; }
    bool AtEnd() const { return p_ == end_; }
    // Only white space may follow.
    void ExpectEnd();

    // Consumes the "{" or "[" at the reading position, counting it in `depth`.
    void EnterContainer(int& depth) {
        if (++depth > Json::MaxDepth) Fail("nesting deeper than 64 levels");
        ++p_;
    }
    // After a member or item: true when a "," leads to another, false at the closing bracket.
    bool NextAfterValue(char close, const char* what);
    // A key and its ":"; the text lands in `buffer` unless it can be viewed in place.
    std::string_view Key(std::string& buffer);
    // A scalar at the reading position (a literal or a number). Texts are viewed in place when they hold no
    // escape or non-ASCII byte, else decoded into `buffer`.
    Scalar ReadScalar(std::string& buffer);
    // Consumes a null literal when it is the next value.
    bool TryNull();
    // The rest of a text after its opening quote, appended to `out`.
    void StringBody(std::string& out);
    // One value checked and passed over; `depth` counts the containers around it.
    void SkipValue(int depth);

  private:
    void Literal(std::string_view word);
    int Hex4();
    std::string_view StringView(std::string& buffer);
    void Number(Scalar& s);

    const char* begin_;
    const char* p_;
    const char* end_;
    std::string scratch_;
};

}  // namespace Engine::JsonDetail
