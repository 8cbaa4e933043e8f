#include "text/scan.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>

namespace kaltrovin {

using scan_detail::SkipDigits;
using scan_detail::SkipSpace;

namespace {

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

}  // namespace

namespace scan_detail {

double GeneralMagnitude(const char* first, const char* last) {
  double magnitude = 0;
  auto [ptr, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    magnitude = Overflowed(first, last) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return magnitude;
}

}  // namespace scan_detail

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
