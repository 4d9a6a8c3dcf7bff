// Composite formatting for log lines and registry messages: numbered placeholders "{0}", an alignment
// "{1,5}" / "{1,-5}", a format text "{0:F2}", doubled braces "{{" "}}" for literal ones. Numbers are
// written locale-independently; booleans as "True"/"False". Holds no state; a bad format text or a
// placeholder beyond the argument list raises FormatError and never reads past the list.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace core {

// A format text that cannot be applied to its arguments (unbalanced brace, placeholder index out of
// range, unsupported format text for the argument).
class FormatError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <typename T>
concept HasToString = requires(const T& t) {
  { t.ToString() } -> std::convertible_to<std::string>;
};

// One argument of a composite format. Texts are viewed, not copied: an argument lives only for the
// call it is made for. A value with a ToString() member is converted once, when the argument is made.
class FormatArg {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Signed, Unsigned, Float, Double, Char, Text, OwnedText };

  FormatArg() = default;
  FormatArg(std::nullptr_t) {}
  FormatArg(bool v) : kind_(Kind::Bool) { b_ = v; }
  FormatArg(char v) : kind_(Kind::Char) { c_ = v; }
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v)
      : bits_(static_cast<std::uint8_t>(sizeof(T) * 8)) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      i_ = v;
    } else {
      kind_ = Kind::Unsigned;
      u_ = v;
    }
  }
  template <typename T>
  requires std::is_enum_v<T> FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  FormatArg(float v) : kind_(Kind::Float) { f_ = v; }
  FormatArg(double v) : kind_(Kind::Double) { d_ = v; }
  // A null text formats as the empty text.
  FormatArg(const char* s)
      : kind_(s ? Kind::Text : Kind::Null), text_(s ? std::string_view(s) : std::string_view()) {}
  FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
  template <HasToString T>
  requires(!std::convertible_to<const T&, std::string_view>) FormatArg(const T& v)
      : kind_(Kind::OwnedText), owned_(v.ToString()) {}

  // Views into owned_ would dangle on a copy; arguments are made in place and passed as a span.
  FormatArg(const FormatArg&) = delete;
  FormatArg& operator=(const FormatArg&) = delete;

  Kind kind() const { return kind_; }
  int bits() const { return bits_; }
  bool boolValue() const { return b_; }
  char charValue() const { return c_; }
  std::int64_t signedValue() const { return i_; }
  std::uint64_t unsignedValue() const { return u_; }
  float floatValue() const { return f_; }
  double doubleValue() const { return d_; }
  std::string_view text() const { return kind_ == Kind::OwnedText ? std::string_view(owned_) : text_; }

 private:
  Kind kind_ = Kind::Null;
  std::uint8_t bits_ = 0;
  union {
    bool b_;
    char c_;
    std::int64_t i_ = 0;
    std::uint64_t u_;
    float f_;
    double d_;
  };
  std::string_view text_;
  std::string owned_;
};

using FormatArgs = std::span<const FormatArg>;

// Appends the formatted text to out. On FormatError out may hold a partial text.
void AppendFormatList(std::string& out, std::string_view format, FormatArgs args);
std::string FormatList(std::string_view format, FormatArgs args);

// Appends one argument as "{0:spec}" would write it.
void AppendArg(std::string& out, const FormatArg& arg, std::string_view spec = {});

template <typename... A>
std::string Format(std::string_view format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return FormatList(format, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatList(format, list);
  }
}

}  // namespace core
