// Locale-free scanning of the numbers in profile values, drill data and tool tables.
#pragma once

#include <cstdint>
#include <string_view>

namespace kaltrovin {

// The leading decimal number of [p, end): white space first is skipped, then an optional sign,
// digits with an optional "." fraction, and an optional exponent. No hex, no "inf" or "nan".
// A number too large for a double gives plus or minus infinity. Returns the position behind the
// number and sets value, or returns nullptr (value unchanged) when no number begins there.
const char* ScanDecimal(const char* p, const char* end, double& value);

// Reads the leading digits of [p, end) onto digits, an integer that wraps beyond 19 digits, and
// returns where they end. Inline: it is the innermost loop of reading coordinates.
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

// The leading decimal integer of [p, end): white space, optional sign, digits. A value beyond 32
// bits is held at the nearest 32-bit limit. Returns the position behind it, or nullptr.
const char* ScanInt32(const char* p, const char* end, std::int32_t& value);

// The leading decimal number of text, or 0 where it does not begin with one.
double LeadingDecimal(std::string_view text);

// The low 16 bits of the exact leading integer of text, read as a signed number; 0 if none.
std::int16_t LeadingInt16Bits(std::string_view text);

}  // namespace kaltrovin
