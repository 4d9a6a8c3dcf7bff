#include "core/composite_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace core {
namespace {

// Widths and indices above this are refused: a format text from configuration must not be able to
// make a line of gigabytes.
constexpr int kMaxWidth = 1000000;
constexpr int kMaxPrecision = 99;

[[noreturn]] void Fail(std::string_view what, std::string_view format) {
  std::string message = "Input string was not in a correct format: ";
  message += what;
  message += " in \"";
  message += format;
  message += "\"";
  throw FormatError(message);
}

void AppendUnsigned(std::string& out, std::uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendNonFinite(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "NaN";
  } else {
    out += v > 0 ? "Infinity" : "-Infinity";
  }
}

// Inserts "," between groups of three digits of the integer part that begins at out[start].
void GroupThousands(std::string& out, std::size_t start) {
  if (start < out.size() && out[start] == '-') ++start;
  std::size_t end = start;
  while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
  for (std::size_t digits = end - start; digits > 3;) {
    digits -= 3;
    out.insert(start + digits, 1, ',');
  }
}

// Number of binary fraction digits of a finite value: |v| = M * 2^-k with M odd gives k (0 for integers).
int BinaryFractionDigits(double v) {
  if (v == 0) return 0;
  int exp = 0;
  double m = std::frexp(std::fabs(v), &exp);  // |v| = m * 2^exp, m in [0.5, 1)
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 53));
  int k = 53 - exp;
  while (k > 0 && (mantissa & 1u) == 0) {
    mantissa >>= 1;
    --k;
  }
  return k > 0 ? k : 0;
}

// Fixed notation with `decimals` digits, midpoints rounded away from zero (as the ".NET" runtime and
// every accountant do); std::to_chars alone rounds an exact midpoint to even.
void AppendFixed(std::string& out, double v, int decimals) {
  if (!std::isfinite(v)) return AppendNonFinite(out, v);
  char buf[1100];
  // A value with at most decimals + 1 binary fraction digits has an exact decimal expansion of at most
  // decimals + 1 digits: print it exactly with one more digit and round that digit by hand. Otherwise
  // the expansion is longer, no exact midpoint is possible and to_chars's correct rounding holds.
  if (BinaryFractionDigits(v) > decimals + 1) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    out.append(buf, r.ptr);
    return;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, decimals + 1);
  char digits[1100];
  int count = 0;
  int intDigits = 0;
  for (const char* p = buf; p < r.ptr; ++p) {
    if (*p == '.') {
      intDigits = count;
      continue;
    }
    digits[1 + count++] = *p;  // digits[0] is room for a carry out of the leading digit
  }
  bool up = digits[count] >= '5';
  --count;
  char* first = digits + 1;
  if (up) {
    int k = count;
    while (k >= 1 && digits[k] == '9') digits[k--] = '0';
    if (k >= 1) {
      ++digits[k];
    } else {
      first = digits;
      *first = '1';
      ++intDigits;
    }
  }
  if (std::signbit(v)) out += '-';
  out.append(first, static_cast<std::size_t>(intDigits));
  if (decimals > 0) {
    out += '.';
    out.append(first + intDigits, static_cast<std::size_t>(decimals));
  }
}

// Splits a scientific to_chars text "-d.ddde+XX" into sign, digit string and decimal exponent.
struct Decimal {
  bool negative = false;
  char digits[40] = {};
  int count = 0;
  int exponent = 0;  // value = d.ddd * 10^exponent
};

template <typename T>
Decimal ToDecimal(T v, int significant) {
  char buf[64];
  std::to_chars_result r =
      significant > 0
          ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1)
          : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  Decimal d;
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p != '.' && d.count < static_cast<int>(sizeof d.digits)) d.digits[d.count++] = *p;
  }
  if (p < r.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, d.exponent);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

void AppendExponent(std::string& out, int exponent, char letter, int minDigits) {
  out += letter;
  out += exponent < 0 ? '-' : '+';
  char buf[8];
  auto r = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -exponent : exponent);
  for (int n = static_cast<int>(r.ptr - buf); n < minDigits; ++n) out += '0';
  out.append(buf, r.ptr);
}

// General notation: fixed while the exponent is in [-4, maxDigits), else "d.dddE+XX" (the ".NET"
// rule: scientific when the decimal point would move more than maxDigits places right or leave
// more than three zeros after it, so 0.0001 stays fixed and 0.00001 is 1E-05).
void AppendGeneral(std::string& out, const Decimal& d, int maxDigits, char letter) {
  if (d.negative) out += '-';
  if (d.exponent >= maxDigits || d.exponent < -4) {
    out += d.digits[0];
    if (d.count > 1) {
      out += '.';
      out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    AppendExponent(out, d.exponent, letter, 2);
    return;
  }
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out.append(d.digits, static_cast<std::size_t>(d.count));
    return;
  }
  int intDigits = d.exponent + 1;
  for (int i = 0; i < intDigits; ++i) out += i < d.count ? d.digits[i] : '0';
  if (d.count > intDigits) {
    out += '.';
    out.append(d.digits + intDigits, static_cast<std::size_t>(d.count - intDigits));
  }
}

template <typename T>
void AppendShortest(std::string& out, T v) {
  if (!std::isfinite(v)) return AppendNonFinite(out, static_cast<double>(v));
  if (v == 0) {
    out += std::signbit(v) ? "-0" : "0";
    return;
  }
  // Shortest round-trip digits, laid out as "G" with at least the type's usual precision (15 digits
  // for double, 9 for float), so that 1E+15 and 1E+09 switch to scientific and -60 does not.
  const Decimal d = ToDecimal(v, 0);
  const int precision = sizeof(T) == sizeof(float) ? 9 : 15;
  AppendGeneral(out, d, d.count > precision ? d.count : precision, 'E');
}

void AppendScientific(std::string& out, double v, int decimals, char letter) {
  if (!std::isfinite(v)) return AppendNonFinite(out, v);
  char buf[160];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, decimals);
  const char* e = buf;
  while (e < r.ptr && *e != 'e') ++e;
  out.append(buf, static_cast<std::size_t>(e - buf));
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
  AppendExponent(out, exponent, letter, 3);
}

// Percent, invariant layout: the value times 100 as "N", then " %" ("12.50 %", "-3.00 %").
void AppendPercent(std::string& out, double v, int precision) {
  if (!std::isfinite(v)) return AppendNonFinite(out, v);
  std::size_t start = out.size();
  AppendFixed(out, v * 100.0, precision < 0 ? 2 : precision);
  GroupThousands(out, start);
  out += " %";
}

struct Spec {
  char letter = 0;     // as written
  int precision = -1;  // -1: the letter's default
};

Spec ParseSpec(std::string_view spec, std::string_view format) {
  Spec s;
  char c = spec[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) Fail("unsupported numeric format text", format);
  s.letter = c;
  if (spec.size() > 1) {
    int p = 0;
    auto r = std::from_chars(spec.data() + 1, spec.data() + spec.size(), p);
    if (r.ec != std::errc() || r.ptr != spec.data() + spec.size() || p > kMaxPrecision)
      Fail("unsupported numeric format text", format);
    s.precision = p;
  }
  return s;
}

void AppendInteger(std::string& out, const FormatArg& a, std::string_view spec, std::string_view format) {
  bool negative = a.kind() == FormatArg::Kind::Signed && a.signedValue() < 0;
  std::uint64_t magnitude = a.kind() == FormatArg::Kind::Signed
                                ? (negative ? 0 - static_cast<std::uint64_t>(a.signedValue())
                                            : static_cast<std::uint64_t>(a.signedValue()))
                                : a.unsignedValue();
  if (spec.empty()) {
    if (negative) out += '-';
    return AppendUnsigned(out, magnitude);
  }
  Spec s = ParseSpec(spec, format);
  switch (s.letter) {
    case 'D':
    case 'd': {
      if (negative) out += '-';
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
      for (int n = static_cast<int>(r.ptr - buf); n < s.precision; ++n) out += '0';
      out.append(buf, r.ptr);
      return;
    }
    case 'X':
    case 'x': {
      // Negative values show their two's complement in the argument's own width.
      std::uint64_t bitsValue = a.kind() == FormatArg::Kind::Signed
                                    ? static_cast<std::uint64_t>(a.signedValue())
                                    : a.unsignedValue();
      if (a.bits() < 64) bitsValue &= (std::uint64_t{1} << a.bits()) - 1;
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, bitsValue, 16);
      if (s.letter == 'X')
        for (char* p = buf; p < r.ptr; ++p)
          if (*p >= 'a') *p = static_cast<char>(*p - 'a' + 'A');
      for (int n = static_cast<int>(r.ptr - buf); n < s.precision; ++n) out += '0';
      out.append(buf, r.ptr);
      return;
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
      std::size_t start = out.size();
      if (negative) out += '-';
      AppendUnsigned(out, magnitude);
      int decimals = s.precision < 0 ? 2 : s.precision;
      if (decimals > 0) {
        out += '.';
        out.append(static_cast<std::size_t>(decimals), '0');
      }
      if (s.letter == 'N' || s.letter == 'n') GroupThousands(out, start);
      return;
    }
    case 'E':
    case 'e': {
      double v = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
      return AppendScientific(out, v, s.precision < 0 ? 6 : s.precision, s.letter);
    }
    case 'P':
    case 'p': {
      double v = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
      return AppendPercent(out, v, s.precision);
    }
    case 'G':
    case 'g':
    case 'R':
    case 'r': {
      if (s.precision <= 0 || s.letter == 'R' || s.letter == 'r') {
        if (negative) out += '-';
        return AppendUnsigned(out, magnitude);
      }
      double v = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
      return AppendGeneral(out, ToDecimal(v, s.precision), s.precision, s.letter == 'g' ? 'e' : 'E');
    }
    default:
      Fail("unsupported numeric format text", format);
  }
}

template <typename T>
void AppendReal(std::string& out, T v, std::string_view spec, std::string_view format) {
  if (spec.empty()) return AppendShortest(out, v);
  Spec s = ParseSpec(spec, format);
  double dv = static_cast<double>(v);  // exact: float widens without rounding
  switch (s.letter) {
    case 'F':
    case 'f':
      return AppendFixed(out, dv, s.precision < 0 ? 2 : s.precision);
    case 'N':
    case 'n': {
      std::size_t start = out.size();
      AppendFixed(out, dv, s.precision < 0 ? 2 : s.precision);
      if (std::isfinite(dv)) GroupThousands(out, start);
      return;
    }
    case 'E':
    case 'e':
      return AppendScientific(out, dv, s.precision < 0 ? 6 : s.precision, s.letter);
    case 'P':
    case 'p':
      return AppendPercent(out, dv, s.precision);
    case 'G':
    case 'g':
    case 'R':
    case 'r':
      if (s.precision <= 0 || s.letter == 'R' || s.letter == 'r') return AppendShortest(out, v);
      if (!std::isfinite(dv)) return AppendNonFinite(out, dv);
      if (v == 0) {
        out += std::signbit(v) ? "-0" : "0";
        return;
      }
      return AppendGeneral(out, ToDecimal(v, s.precision), s.precision, s.letter == 'g' ? 'e' : 'E');
    default:
      Fail("unsupported numeric format text", format);
  }
}

void AppendArgChecked(std::string& out, const FormatArg& a, std::string_view spec, std::string_view format) {
  switch (a.kind()) {
    case FormatArg::Kind::Null:
      return;
    case FormatArg::Kind::Bool:
      out += a.boolValue() ? "True" : "False";
      return;
    case FormatArg::Kind::Char:
      out += a.charValue();
      return;
    case FormatArg::Kind::Text:
    case FormatArg::Kind::OwnedText:
      out += a.text();
      return;
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Unsigned:
      return AppendInteger(out, a, spec, format);
    case FormatArg::Kind::Float:
      return AppendReal(out, a.floatValue(), spec, format);
    case FormatArg::Kind::Double:
      return AppendReal(out, a.doubleValue(), spec, format);
  }
}

// Code points of a UTF-8 text: continuation bytes are not counted.
std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0u) != 0x80u) ++n;
  return n;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void AppendArg(std::string& out, const FormatArg& arg, std::string_view spec) {
  AppendArgChecked(out, arg, spec, spec);
}

void AppendFormatList(std::string& out, std::string_view format, FormatArgs args) {
  const std::size_t n = format.size();
  std::size_t i = 0;
  while (i < n) {
    // Copy the literal run up to the next brace in one piece.
    std::size_t next = format.find_first_of("{}", i);
    if (next == std::string_view::npos) {
      out.append(format.substr(i));
      return;
    }
    out.append(format.substr(i, next - i));
    i = next;
    if (format[i] == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      Fail("unbalanced '}'", format);
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // A placeholder: '{' index [spaces] [',' [spaces] ['-'] width [spaces]] [':' text] '}'
    ++i;
    if (i >= n || !IsDigit(format[i])) Fail("a placeholder needs an argument number", format);
    std::size_t index = 0;
    while (i < n && IsDigit(format[i])) {
      index = index * 10 + static_cast<std::size_t>(format[i] - '0');
      if (index >= static_cast<std::size_t>(kMaxWidth)) Fail("argument number too large", format);
      ++i;
    }
    while (i < n && format[i] == ' ') ++i;
    int width = 0;
    bool left = false;
    if (i < n && format[i] == ',') {
      ++i;
      while (i < n && format[i] == ' ') ++i;
      if (i < n && format[i] == '-') {
        left = true;
        ++i;
      }
      if (i >= n || !IsDigit(format[i])) Fail("an alignment needs a width", format);
      while (i < n && IsDigit(format[i])) {
        width = width * 10 + (format[i] - '0');
        if (width >= kMaxWidth) Fail("alignment too large", format);
        ++i;
      }
      while (i < n && format[i] == ' ') ++i;
    }
    std::string_view spec;
    if (i < n && format[i] == ':') {
      std::size_t specStart = ++i;
      while (i < n && format[i] != '}') {
        if (format[i] == '{') Fail("'{' inside a format text", format);
        ++i;
      }
      spec = format.substr(specStart, i - specStart);
    }
    if (i >= n || format[i] != '}') Fail("unbalanced '{'", format);
    ++i;
    if (index >= args.size()) {
      Fail("placeholder {" + std::to_string(index) + "} beyond the " + std::to_string(args.size()) +
               " argument(s)",
           format);
    }
    std::size_t start = out.size();
    AppendArgChecked(out, args[index], spec, format);
    std::size_t written = CodePoints(std::string_view(out).substr(start));
    if (written < static_cast<std::size_t>(width)) {
      std::size_t pad = static_cast<std::size_t>(width) - written;
      if (left) {
        out.append(pad, ' ');
      } else {
        out.insert(start, pad, ' ');
      }
    }
  }
}

std::string FormatList(std::string_view format, FormatArgs args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  AppendFormatList(out, format, args);
  return out;
}

}  // namespace core
