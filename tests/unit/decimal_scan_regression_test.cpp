// ScanDecimal reads a plain decimal without from_chars where one division gives the correctly
// rounded value. Every value it gives must still be the one from_chars gives, above all at the
// limits of that shortcut: 2^53, 19 digits, 22 decimals.
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "text/scan.h"

namespace kaltrovin {
namespace {

// The value of a decimal as from_chars reads it, the sign taken apart.
double FromChars(const std::string& text) {
  bool negative = text.front() == '-';
  double magnitude = 0;
  std::from_chars(text.data() + negative, text.data() + text.size(), magnitude);
  return negative ? -magnitude : magnitude;
}

void ExpectSameAsFromChars(const std::string& text) {
  double value = 0;
  ASSERT_EQ(ScanDecimal(text.data(), text.data() + text.size(), value), text.data() + text.size())
      << text;
  EXPECT_EQ(value, FromChars(text)) << text;
}

TEST(DecimalScanRegression, LimitsOfTheExactDivision) {
  for (const char* text : {
           "9007199254740992",           // 2^53
           "9007199254740993",           // 2^53 + 1
           "900719925474099.2",          // the digits 2^53, one decimal
           "900719925474099.3",          // the digits 2^53 + 1, one decimal
           "0.9007199254740993",         //
           "1234567890123456789",        // 19 digits
           "12345678901234567891",       // 20 digits: beyond 64 bits
           "1844674407370955161.7",      // 20 digits that wrap to a small integer
           "0000000000000000000012.5",   // leading zeros beyond 19 digits
           "1.0000000000000000000001",   // 22 decimals
           "1.00000000000000000000001",  // 23 decimals
           "0.0000000000000000000001",   // 10^-22
           "0.1",
           "0.3",
           "2.675",
           "-6.789",
           "99999999999999.99",
           "123.",
           ".5",
           "-0.000",
       }) {
    ExpectSameAsFromChars(text);
  }
}

TEST(DecimalScanRegression, RandomDecimalsOfUpTo20Digits) {
  std::mt19937_64 random(6);
  for (int i = 0; i < 200000; ++i) {
    int length = 1 + static_cast<int>(random() % 20);
    std::string text = random() % 2 ? "-" : "";
    for (int d = 0; d < length; ++d) {
      text += static_cast<char>('0' + random() % 10);
    }
    std::size_t point = random() % (length + 1);
    text.insert(text.size() - point, ".");
    ExpectSameAsFromChars(text);
  }
}

}  // namespace
}  // namespace kaltrovin
