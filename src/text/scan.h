// Locale-free scanning of the numbers in profile values, drill data and tool tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/digits.h"

namespace kaltrovin {

// The parts of ScanDecimal, which is inline: it is the innermost work of reading coordinates.
namespace scan_detail {

inline bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

inline const char* SkipSpace(const char* p, const char* end) {
  while (p != end && IsSpace(*p)) {
    ++p;
  }
  return p;
}

inline const char* SkipDigits(const char* p, const char* end) {
  while (p != end && IsDigit(*p)) {
    ++p;
  }
  return p;
}

// A number without exponent, given as its count digits as one integer and how many of them are
// decimals. Where the integer is at most 2^53 (and did not wrap) and there are at most 22
// decimals, integer and power of ten are both exact doubles, so their quotient is the correctly
// rounded value: the one from_chars gives. Sets magnitude to it, or returns false.
inline bool ExactQuotient(std::uint64_t digits, std::ptrdiff_t count, std::ptrdiff_t decimals,
                          double& magnitude) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (count > 19 || digits > std::uint64_t{1} << 53 || decimals > 22) {
    return false;
  }
  magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
  return true;
}

// The unsigned number [first, last) by from_chars, with its range errors resolved: all that is
// not a plain decimal. Defined in scan.cpp, so that the usual path needs no stack of its own.
double GeneralMagnitude(const char* first, const char* last);

}  // namespace scan_detail

// Reads the leading digits of [p, end) onto digits, an integer that wraps beyond 19 digits, and
// returns where they end.
inline const char* TakeDigits(const char* p, const char* end, std::uint64_t& digits) {
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) {
      break;
    }
    digits = digits * 10 + digit;
  }
  return p;
}

// The leading decimal number of [p, end): white space first is skipped, then an optional sign,
// digits with an optional "." fraction, and an optional exponent. No hex, no "inf" or "nan".
// A number too large for a double gives plus or minus infinity. Returns the position behind the
// number and sets value, or returns nullptr (value unchanged) when no number begins there.
// Inlined into the reading of every coordinate, always: the link-time optimiser otherwise keeps
// it a function of its own, which was measured at 813 instead of 787 instructions per line.
[[gnu::always_inline]] inline const char* ScanDecimal(const char* p, const char* end,
                                                      double& value) {
  using namespace scan_detail;
  p = SkipSpace(p, end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  const char* start = p;
  std::uint64_t digits = 0;
  const char* intEnd = TakeDigits(p, end, digits);
  const char* q = intEnd;
  std::ptrdiff_t decimals = 0;
  if (q != end && *q == '.') {
    q = TakeDigits(q + 1, end, digits);
    decimals = q - (intEnd + 1);
  }
  std::ptrdiff_t count = (intEnd - start) + decimals;
  if (count == 0) {
    return nullptr;
  }
  const char* mantissaEnd = q;
  if (q != end && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    if (e != end && (*e == '+' || *e == '-')) {
      ++e;
    }
    const char* expEnd = SkipDigits(e, end);
    if (expEnd != e) {
      q = expEnd;
    }
  }
  // Plain decimals, the usual coordinates, take the exact division; all else goes to from_chars.
  double magnitude = 0;
  if (q != mantissaEnd || !ExactQuotient(digits, count, decimals, magnitude)) {
    magnitude = GeneralMagnitude(start, q);
  }
  value = negative ? -magnitude : magnitude;
  return q;
}

// The leading decimal integer of [p, end): white space, optional sign, digits. A value beyond 32
// bits is held at the nearest 32-bit limit. Returns the position behind it, or nullptr.
const char* ScanInt32(const char* p, const char* end, std::int32_t& value);

// The leading decimal number of text, or 0 where it does not begin with one.
double LeadingDecimal(std::string_view text);

// The low 16 bits of the exact leading integer of text, read as a signed number; 0 if none.
std::int16_t LeadingInt16Bits(std::string_view text);

}  // namespace kaltrovin
