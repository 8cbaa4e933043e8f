#include "text/scan.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>

namespace kaltrovin {
namespace {

bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

const char* SkipSpace(const char* p, const char* end) {
  while (p != end && IsSpace(*p)) {
    ++p;
  }
  return p;
}

const char* SkipDigits(const char* p, const char* end) {
  while (p != end && IsDigit(*p)) {
    ++p;
  }
  return p;
}

// For an unsigned number that from_chars found out of range: whether it overflowed (its first
// significant digit stands before the decimal point after the exponent) rather than underflowed.
bool Overflowed(const char* p, const char* end) {
  long long position = 0;  // power of ten just above the first significant digit
  bool inFraction = false;
  bool significant = false;
  for (; p != end && (IsDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      inFraction = true;
    } else if (!significant && *p == '0') {
      position -= inFraction ? 1 : 0;
    } else if (!significant) {
      significant = true;
      position -= inFraction ? 1 : 0;
    } else if (!inFraction) {
      ++position;
    }
  }
  long long exponent = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) {
      ++p;
    }
    for (; p != end && IsDigit(*p); ++p) {
      exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000LL);
    }
    exponent = negative ? -exponent : exponent;
  }
  return position + exponent > 0;
}

// A number without exponent, given as its count digits as one integer and how many of them are
// decimals. Where the integer is at most 2^53 (and did not wrap) and there are at most 22
// decimals, integer and power of ten are both exact doubles, so their quotient is the correctly
// rounded value: the one from_chars gives. Sets magnitude to it, or returns false.
bool ExactQuotient(std::uint64_t digits, std::ptrdiff_t count, std::ptrdiff_t decimals,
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

// The unsigned number [first, last) by from_chars, with its range errors resolved. Kept out of
// line, so that ScanDecimal needs no stack of its own on the usual path.
[[gnu::noinline]] double GeneralMagnitude(const char* first, const char* last) {
  double magnitude = 0;
  auto [ptr, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    magnitude = Overflowed(first, last) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return magnitude;
}

}  // namespace

const char* ScanDecimal(const char* p, const char* end, double& value) {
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

const char* ScanInt32(const char* p, const char* end, std::int32_t& value) {
  p = SkipSpace(p, end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  const char* digitsEnd = SkipDigits(p, end);
  if (digitsEnd == p) {
    return nullptr;
  }
  // Accumulate towards the sign's limit so that INT32_MIN itself is reachable.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; p != digitsEnd; ++p) {
    magnitude = std::min<std::int64_t>(magnitude * 10 + (*p - '0'), kLimit);
  }
  value = negative ? static_cast<std::int32_t>(-magnitude)
                   : static_cast<std::int32_t>(std::min(magnitude, kLimit - 1));
  return digitsEnd;
}

double LeadingDecimal(std::string_view text) {
  double value = 0;
  ScanDecimal(text.data(), text.data() + text.size(), value);
  return value;
}

std::int16_t LeadingInt16Bits(std::string_view text) {
  const char* p = SkipSpace(text.data(), text.data() + text.size());
  const char* end = text.data() + text.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // Arithmetic modulo 2^16 keeps exactly the low 16 bits of any length of digits.
  std::uint16_t low = 0;
  for (; p != end && IsDigit(*p); ++p) {
    low = static_cast<std::uint16_t>(low * 10u + static_cast<unsigned>(*p - '0'));
  }
  if (negative) {
    low = static_cast<std::uint16_t>(0u - low);
  }
  return static_cast<std::int16_t>(low);
}

}  // namespace kaltrovin
