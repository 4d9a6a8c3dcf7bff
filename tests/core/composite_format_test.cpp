/*
 * Checks core::Format against fixed results: a table of formats with their exact text, number
 * output under another process locale, and malformed formats that must throw FormatError. The
 * table is formatted while its array is being built, so an unexpected throw ends that test before
 * any row is compared, whereas a mismatch is reported and the remaining rows still run.
 */
#include "core/composite_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

using core::Format;
using core::FormatArg;
using core::FormatError;

namespace {
// Formatted through its ToString(), whose text must come out unchanged.
struct Named {
  std::string ToString() const { return "(1.00, 2.00, 3.00)"; }
};
// An enum value prints as its number, so Kind::A gives "3" and not "A".
enum class Kind : int { A = 3 };
}  // namespace

TEST(CompositeFormat, WritesPlaceholdersAlignmentAndNumberFormats) {
  struct Row {
    std::string got;
    const char* want;
  };
  // Some rows combine rules. In "{{0}} {{{0}}}" doubled braces become literal ones, so only the
  // innermost {0} is replaced by 7. "{0, 4 :F1}" ignores the spaces, rounds the exact midpoint
  // 2.25 to 2.3 and pads it to four characters. Hexadecimal of -1 follows the argument's width: 8
  // digits for int, 16 for int64. The float 123456789.0f is stored as 123456792 and prints as
  // 123456790, the shortest digits that still identify it.
  const Row rows[] = {
      {Format("{0}-{1}", 1, 2), "1-2"},
      {Format("{1}{0}{1}", "a", "b"), "bab"},
      {Format("{{0}} {{{0}}}", 7), "{0} {7}"},
      {Format("[{0,5}]", 42), "[   42]"},
      {Format("[{0,-5}]", 42), "[42   ]"},
      {Format("[{0, 4 :F1}]", 2.25), "[ 2.3]"},
      {Format("[{0,3}]", "toolong"), "[toolong]"},
      {Format("[{0,4}]", "é"), "[   é]"},  // padding counts code points, not bytes
      {Format("{0} {1}", true, false), "True False"},
      {Format("{0:F2}", 3.14159), "3.14"},
      {Format("{0:F2}", 0.125), "0.13"},  // exact midpoint: away from zero
      {Format("{0:F2}", -0.125), "-0.13"},
      {Format("{0:F0}", 2.5), "3"},
      {Format("{0:F2}", 9.995), "9.99"},  // 9.995 is 9.99499999... in binary
      {Format("{0:F1}", 9.96), "10.0"},
      {Format("{0:F2}", 0.1f), "0.10"},
      {Format("{0:F3}", 5), "5.000"},
      {Format("{0:N2}", 1234567.891), "1,234,567.89"},
      {Format("{0:N0}", -1234), "-1,234"},
      {Format("{0:D5}", -42), "-00042"},
      {Format("{0:X}", 255), "FF"},
      {Format("{0:x4}", 255), "00ff"},
      {Format("{0:X}", -1), "FFFFFFFF"},
      {Format("{0:X}", std::int64_t{-1}), "FFFFFFFFFFFFFFFF"},
      {Format("{0:E2}", 12345.0), "1.23E+004"},
      {Format("{0:P1}", 0.125), "12.5 %"},
      {Format("{0:P0}", -25), "-2,500 %"},
      {Format("{0:e3}", 0.0), "0.000e+000"},
      {Format("{0:G3}", 1234.5), "1.23E+03"},
      {Format("{0:G4}", 0.5), "0.5"},
      {Format("{0}", 0.1f), "0.1"},
      {Format("{0}", 0.1), "0.1"},
      {Format("{0}", 1.0f / 3.0f), "0.33333334"},
      {Format("{0}", 100.0), "100"},
      {Format("{0}", 1e15), "1E+15"},
      {Format("{0}", 1.5e-7), "1.5E-07"},
      {Format("{0}", 0.0001), "0.0001"},
      {Format("{0}", 0.00001), "1E-05"},  // more than three zeros after the point: scientific
      {Format("{0}", 1e-5f), "1E-05"},
      {Format("{0:G3}", 0.0001234), "0.000123"},
      {Format("{0:G3}", 0.00001234), "1.23E-05"},
      {Format("{0}", 1e14), "100000000000000"},
      {Format("{0}", 12345678901234568.0), "12345678901234568"},  // 17 digits: still fixed
      {Format("{0}", 1e9f), "1E+09"},                             // a float goes scientific past 9 digits
      {Format("{0}", 123456789.0f), "123456790"},
      {Format("{0}", 1234567936.0f), "1.234568E+09"},
      {Format("{0}", -60.0f), "-60"},
      {Format("{0}", -0.0f), "-0"},
      {Format("{0} {1} {2}", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<float>::infinity(),
              -std::numeric_limits<double>::infinity()),
       "NaN Infinity -Infinity"},
      {Format("{0}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {Format("{0}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {Format("{0}", 'c'), "c"},
      {Format("<{0}>", static_cast<const char*>(nullptr)), "<>"},
      {Format("{0}", Named{}), "(1.00, 2.00, 3.00)"},
      {Format("{0}", Kind::A), "3"},
      {Format("{0:F2}", "text ignores format"), "text ignores format"},
      {Format("{0:yes}", true), "True"},
      {Format("no placeholders"), "no placeholders"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST(CompositeFormat, NumbersIgnoreTheProcessLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string that the query returned.
  std::string saved = previous ? previous : "C";
  // German writes a decimal comma and groups with points, so locale-dependent code would give
  // "1.234,5" for the last number. Where that locale is not installed, the fallback uses a decimal
  // point and the check is weaker.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
  EXPECT_EQ(Format("{0} {1:F2} {2:N1}", 1.5, 2.25f, 1234.5), "1.5 2.25 1,234.5");
  // The locale belongs to the whole process, so it is put back for the tests that follow; a failed
  // EXPECT_EQ does not stop the test before this line.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(CompositeFormat, BadFormatsAreTypedErrors) {
  const char* bad[] = {
      "{1}",       // beyond the one argument
      "{0",        // unbalanced
      "{",         //
      "}",         //
      "a}b",       //
      "{x}",       // no number
      "{}",        //
      "{-1}",      //
      "{0,}",      // alignment without width
      "{0:F2",     // unterminated format text
      "{0:{}}",    // brace inside a format text
      "{0:Q}",     // unknown numeric format
      "{0:0.00}",  // custom numeric formats are not supported
      "{0:F100}",  // precision out of range
      "{0,99999999}",
      "{99999999999999999999}",
  };
  // Each format gets the single argument 1, which makes index 0 the only valid one; the format is
  // printed on failure to identify the entry.
  for (const char* f : bad) EXPECT_THROW(Format(f, 1), FormatError) << f;
  EXPECT_THROW(Format("{0:D}", 1.5), FormatError);  // integer-only formats on a real number
  EXPECT_THROW(Format("{0:X}", 1.5f), FormatError);
  EXPECT_THROW(Format("{0}"), FormatError);  // no arguments at all
  // Caught by hand because the message is checked too: it must quote the offending placeholder.
  // FAIL() covers the case where nothing is thrown.
  try {
    Format("{3}", 1, 2);
    FAIL();
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("{3}"), std::string::npos) << e.what();
  }
}
