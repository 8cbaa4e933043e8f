// The numbers of a drill line's words, with their digits kept as written, since what digits
// without a decimal point mean depends on the digit format.
#pragma once

#include <cstdint>
#include <string_view>

#include "excellon/excellon.h"

namespace kaltrovin::excellon {

// A number as written: its digits as one integer, how many digits there are, and where the
// decimal point stands, if there is one.
struct Number {
  std::int64_t mantissa = 0;  // the digits, without sign; at most 18 of them count
  std::uint8_t digits = 0;    // how many digits were written (leading zeros too), at most 255
  std::uint8_t decimals = 0;  // counted digits behind the decimal point, where there is one
  std::uint8_t dropped = 0;   // digits before the point beyond the 18 that count
  bool point = false;
  bool negative = false;
  bool present = false;       // the line gives this number at all
  bool leadingZero = false;   // without a point: written with a leading zero ("0125")
  bool trailingZero = false;  // without a point: written with a trailing zero ("1250")
};

// The value of a number in the file's units, read with the digit format and the kept zeros
// where it has no decimal point.
double ValueOf(const Number& number, DigitFormat format, Zeros zeros);

// The leading number of [p, end): an optional sign, digits and an optional point. Returns where
// it ends; sets number.present when digits or a point were there.
const char* ScanNumber(const char* p, const char* end, Number& number);

// A number's integer value where it stands for a code (G85, T01, R39): the digits as an integer,
// or -1 when there are none or too many.
int CodeOf(const Number& number);

// Reads a diameter such as "0.8", ".5" or "1": a number with or without a decimal point, which
// here never depends on the digit format.
double PlainValue(const Number& number);

}  // namespace kaltrovin::excellon
