/*
 * Scans digit by digit the numbers too long for the inline ScanNumber, filling the same fields so
 * that ValueOf treats both alike, and reads a scanned Number as a code or a plain value.
 */
#include "excellon/numbers.h"

namespace kaltrovin::excellon {

double PlainValue(const Number& number) {
  return ValueOf(number, DigitFormat{}, Zeros::Trailing);
}

namespace numbers_detail {

// Each digit one by one: the first kMaxSignificantDigits count, those before the point beyond
// them are counted as dropped.
const char* ScanLongNumber(const char* p, const char* end, Number& number) {
  // ScanNumber may have set the point already; left set, it would end this scan at the '.'.
  number = Number{};
  if (p != end && (*p == '+' || *p == '-')) {
    number.negative = *p == '-';
    ++p;
  }
  char first = 0;
  char last = 0;
  for (; p != end; ++p) {
    if (*p == '.' && !number.point) {
      number.point = true;
      number.present = true;
      continue;
    }
    if (*p < '0' || *p > '9') {
      break;
    }
    number.present = true;
    first = number.digits == 0 ? *p : first;
    last = *p;
    if (number.digits < kMaxSignificantDigits) {
      number.mantissa = number.mantissa * 10 + (*p - '0');
      number.decimals = static_cast<std::uint8_t>(number.decimals + (number.point ? 1 : 0));
    } else if (!number.point && number.dropped < 255) {
      // Twenty digits without a point leave 18 in the mantissa and 2 here, which ValueOf adds to
      // the exponent.
      ++number.dropped;
    }
    if (number.digits < 255) {
      ++number.digits;
    }
  }
  if (!number.point && number.digits > 1) {
    number.leadingZero = first == '0';
    number.trailingZero = last == '0';
  }
  return p;
}

}  // namespace numbers_detail

int CodeOf(const Number& number) {
  // Nine digits at most: 999999999 still fits a 32-bit int.
  if (!number.present || number.point || number.digits == 0 || number.digits > 9) {
    return -1;
  }
  return static_cast<int>(number.mantissa);
}

}  // namespace kaltrovin::excellon
