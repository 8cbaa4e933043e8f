// The numbers of a drill line's words, with their digits kept as written, since what digits
// without a decimal point mean depends on the digit format.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "excellon/excellon.h"

namespace kaltrovin::excellon {

// How a number is written, apart from its digits: kept beside 32-bit digits where a motion is
// packed (excellon/program.h), and copied there as one piece.
struct NumberShape {
  std::uint8_t digits = 0;    // how many digits were written (leading zeros too), at most 255
  std::uint8_t decimals = 0;  // counted digits behind the decimal point, where there is one
  std::uint8_t dropped = 0;   // digits before the point beyond the 18 that count
  bool point = false;
  bool negative = false;
  bool present = false;       // the line gives this number at all
  bool leadingZero = false;   // without a point: written with a leading zero ("0125")
  bool trailingZero = false;  // without a point: written with a trailing zero ("1250")
};

// A number as written: its digits as one integer, how many digits there are, and where the
// decimal point stands, if there is one.
struct Number : NumberShape {
  std::int64_t mantissa = 0;  // the digits, without sign; at most 18 of them count
};

// The most digits a Number counts: more do not fit its 64-bit mantissa.
inline constexpr int kMaxSignificantDigits = 18;

namespace numbers_detail {

// 10^exponent for exponent >= 0; exact up to 10^22.
inline double PowerOfTen(int exponent) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kLargestExact = 22;
  if (exponent <= kLargestExact) {
    return kExact[exponent];
  }
  double power = 1;
  for (; exponent > kLargestExact; exponent -= kLargestExact) {
    power *= kExact[kLargestExact];
  }
  return power * kExact[exponent];
}

// The digit's value, or 10 or more for a character that is no digit.
inline unsigned DigitOf(char c) {
  return static_cast<unsigned char>(c - '0');
}

// Adds the run of digits at p to mantissa and returns where it ends, four digits at a time where
// four characters follow: a run of up to four is found and converted in a few steps of 32-bit
// arithmetic (the characters read in the order of the file: little-endian machines), the rest
// one digit at a time. Wraps beyond 19 digits, which the long reading then reads. Measured at 23
// instructions per hole fewer than one digit at a time on a fixed-width file, 4 more on a
// decimal one, whose runs are shorter.
inline const char* AddDigits(const char* p, const char* end, std::uint64_t& mantissa) {
  if constexpr (std::endian::native == std::endian::little) {
    static constexpr std::uint32_t kScale[] = {1, 10, 100, 1000, 10000};
    while (end - p >= 4) {
      std::uint32_t chunk = 0;
      std::memcpy(&chunk, p, sizeof chunk);
      chunk -= 0x30303030U;  // each digit's value; a borrow upsets only what follows a non-digit
      // The top bit of each byte that holds no digit (its value 10 or more, or below '0').
      const std::uint32_t others = (chunk | (chunk + 0x76767676U)) & 0x80808080U;
      const int digits = others == 0 ? 4 : std::countr_zero(others) / 8;
      if (digits == 0) {
        return p;
      }
      // The digits at the top, zeros before them: then pairs, then the four, as numbers.
      chunk <<= 8 * (4 - digits);
      chunk = ((chunk & 0x0F0F0F0FU) * 2561) >> 8;
      chunk = ((chunk & 0x00FF00FFU) * 6553601) >> 16;
      mantissa = mantissa * kScale[digits] + chunk;
      p += digits;
      if (digits < 4) {
        return p;
      }
    }
  }
  for (unsigned digit = 0; p != end && (digit = DigitOf(*p)) < 10; ++p) {
    mantissa = mantissa * 10 + digit;
  }
  return p;
}

// ScanNumber for a number of more than kMaxSignificantDigits digits; out of line, as no drill
// file writes one.
const char* ScanLongNumber(const char* p, const char* end, Number& number);

}  // namespace numbers_detail

// The value of a number in the file's units, read with the digit format and the kept zeros
// where it has no decimal point. mantissa × 10^exponent, dividing by an exact power of ten so
// that "12345" with four decimals gives the double nearest to 1.2345.
inline double ValueOf(const Number& number, DigitFormat format, Zeros zeros) {
  int exponent = number.dropped;
  if (number.point) {
    exponent -= number.decimals;
  } else if (zeros == Zeros::Trailing) {
    exponent -= format.decimals;
  } else {
    exponent += format.integers - number.digits;
  }
  const auto magnitude = static_cast<double>(number.mantissa);
  const double value = exponent >= 0 ? magnitude * numbers_detail::PowerOfTen(exponent)
                                     : magnitude / numbers_detail::PowerOfTen(-exponent);
  return number.negative ? -value : value;
}

// The leading number of [p, end): an optional sign, digits and an optional point. Returns where
// it ends; sets number.present when digits or a point were there. Inlined into the reading of
// each word, with the digits gathered in one run before the point and one behind it.
inline const char* ScanNumber(const char* p, const char* end, Number& number) {
  const char* const start = p;
  number = Number{};
  if (p != end && (*p == '+' || *p == '-')) {
    number.negative = *p == '-';
    ++p;
  }
  const char* const first = p;
  std::uint64_t mantissa = 0;
  p = numbers_detail::AddDigits(p, end, mantissa);
  const char* const integersEnd = p;
  if (p != end && *p == '.') {
    number.point = true;
    p = numbers_detail::AddDigits(p + 1, end, mantissa);
  }
  const auto decimals = static_cast<std::size_t>(number.point ? p - integersEnd - 1 : 0);
  const auto digits = static_cast<std::size_t>(integersEnd - first) + decimals;
  if (digits > kMaxSignificantDigits) {
    return numbers_detail::ScanLongNumber(start, end, number);
  }
  number.mantissa = static_cast<std::int64_t>(mantissa);
  number.digits = static_cast<std::uint8_t>(digits);
  number.decimals = static_cast<std::uint8_t>(decimals);
  number.present = digits > 0 || number.point;
  if (!number.point && digits > 1) {
    number.leadingZero = *first == '0';
    number.trailingZero = integersEnd[-1] == '0';
  }
  return p;
}

// A number's integer value where it stands for a code (G85, T01, R39): the digits as an integer,
// or -1 when there are none or too many.
int CodeOf(const Number& number);

// Reads a diameter such as "0.8", ".5" or "1": a number with or without a decimal point, which
// here never depends on the digit format.
double PlainValue(const Number& number);

}  // namespace kaltrovin::excellon
