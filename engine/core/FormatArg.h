#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// One argument of a composite format. Integers, floating-point values, bools and texts convert implicitly, so
// Format("{0:00}/{1:00}", a, b) takes its arguments as they are.
class FormatArg {
  public:
    enum class Kind : std::uint8_t { Int32, Int64, UInt64, Float, Double, Bool, Char, Text };

    template <std::signed_integral I>
    requires(!std::same_as<I, char>) FormatArg(I value)  // NOLINT(google-explicit-constructor)
        : kind_(sizeof(I) <= 4 ? Kind::Int32 : Kind::Int64), i_(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral U>
    requires(!std::same_as<U, bool> && !std::same_as<U, char>)
        FormatArg(U value)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::UInt64), u_(static_cast<std::uint64_t>(value)) {}
    FormatArg(bool value) : kind_(Kind::Bool), b_(value) {}      // NOLINT(google-explicit-constructor)
    FormatArg(float value) : kind_(Kind::Float), f_(value) {}    // NOLINT(google-explicit-constructor)
    FormatArg(double value) : kind_(Kind::Double), d_(value) {}  // NOLINT(google-explicit-constructor)
    FormatArg(char value) : kind_(Kind::Char), c_(value) {}      // NOLINT
    FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}    // NOLINT
    FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}  // NOLINT
    FormatArg(const char* value)                                              // NOLINT
        : kind_(Kind::Text), text_(value ? std::string_view(value) : std::string_view()) {}

    Kind kind() const { return kind_; }
    std::int64_t AsInt() const { return i_; }
    std::uint64_t AsUInt() const { return u_; }
    float AsFloat() const { return f_; }
    double AsDouble() const { return d_; }
    bool AsBool() const { return b_; }
    // The text of a Text or Char argument.
    std::string_view AsText() const { return kind_ == Kind::Char ? std::string_view(&c_, 1) : text_; }

  private:
    Kind kind_ = Kind::Int32;
    union {
        std::int64_t i_ = 0;
        std::uint64_t u_;
        float f_;
        double d_;
        bool b_;
        char c_;
    };
    std::string_view text_;
};

}  // namespace Engine
