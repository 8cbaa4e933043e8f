/*
 * Checks the number scanners against tables of texts. ScanDecimal and ScanInt32 take a begin and
 * an end pointer, return the end of the number or null, and write the value through a reference
 * only when a number is found; the value is preset before each call so that an untouched one
 * shows. LeadingInt16Bits returns its result directly, with 0 for text that begins with no number.
 */
#include "text/scan.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace kaltrovin {
namespace {

struct DecimalCase {
  std::string text;
  double value;     // expected value where a number begins
  size_t consumed;  // characters taken; 0: no number
};

TEST(ScanDecimal, ReadsTheLeadingDecimalNumberOnly) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Skipped blanks count as consumed: "  -1.5Y2" takes two blanks and four characters, 6 in all.
  // An exponent without digits is left behind, so "1e+" takes just the 1.
  const DecimalCase cases[] = {
      {"2.54", 2.54, 4},
      {"  -1.5Y2", -1.5, 6},
      {"+7", 7, 2},
      {"12.", 12, 3},
      {".5", 0.5, 2},
      {"1e3", 1000, 3},
      {"1E-2X", 0.01, 4},
      {"1e", 1, 1},
      {"1e+", 1, 1},
      {"0x10", 0, 1},
      {"3,5", 3, 1},
      {"\t\n\v\f\r 4", 4, 7},
      {"1e400", inf, 5},
      {"-1e400", -inf, 6},
      {"1e-400", 0, 6},
      {"123456789012345678901234567890e300", inf, 34},
      {"0.000001e-330", 0, 13},
      {"4.9e-324", 4.9e-324, 8},
  };
  for (const DecimalCase& c : cases) {
    double value = -99;
    const char* end = ScanDecimal(c.text.data(), c.text.data() + c.text.size(), value);
    ASSERT_NE(end, nullptr) << c.text;
    EXPECT_EQ(end - c.text.data(), static_cast<long>(c.consumed)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(ScanDecimal, NoNumberLeavesTheValue) {
  // The last literal is split because a hex escape takes in every hex digit that follows, and the
  // 1 would become part of it.
  for (std::string text : {"", " ", "inf", "nan", "-", ".", "+.e5", "Y12",
                           "\xA0"
                           "1"}) {
    double value = -99;
    EXPECT_EQ(ScanDecimal(text.data(), text.data() + text.size(), value), nullptr) << text;
    EXPECT_EQ(value, -99);
  }
}

TEST(ScanDecimal, NegativeZeroKeepsItsSign) {
  std::string text = "-0.0";
  double value = 1;
  ScanDecimal(text.data(), text.data() + text.size(), value);
  // -0.0 == 0 holds, so the comparison alone would not notice a lost sign.
  EXPECT_TRUE(value == 0 && std::signbit(value));
}

TEST(ScanInt32, SaturatesAtThe32BitLimits) {
  const std::pair<std::string, int32_t> cases[] = {
      {"42", 42},
      {" -7C", -7},
      {"+3", 3},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"99999999999999999999", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-99999999999999999999", -2147483647 - 1},
      {"007", 7},
  };
  for (const auto& [text, expected] : cases) {
    int32_t value = 0;
    EXPECT_NE(ScanInt32(text.data(), text.data() + text.size(), value), nullptr) << text;
    EXPECT_EQ(value, expected) << text;
  }
  for (std::string text : {"", "C1", "-", "+ 1"}) {
    int32_t value = 5;
    EXPECT_EQ(ScanInt32(text.data(), text.data() + text.size(), value), nullptr) << text;
    EXPECT_EQ(value, 5);
  }
}

TEST(LeadingInt16Bits, KeepsTheLow16BitsOfTheExactInteger) {
  // Wraps where ScanInt32 saturates: 70000 - 65536 = 4464. Saturating to 32 bits first would turn
  // the 2^80 case into -1.
  const std::pair<std::string, int16_t> cases[] = {
      {"6", 6},          {"-3", -3},
      {"70000", 4464},   {"32768", -32768},
      {"65536", 0},      {"x", 0},
      {"", 0},           {"4.9", 4},
      {"-70000", -4464}, {"1208925819614629174706182", 6},  // 2^80 + 6
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(LeadingInt16Bits(text), expected) << text;
  }
}

}  // namespace
}  // namespace kaltrovin
