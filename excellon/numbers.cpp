#include "excellon/numbers.h"

namespace kaltrovin::excellon {
namespace {

constexpr int kMaxSignificantDigits = 18;

// 10^exponent for exponent >= 0; exact up to 10^22.
double PowerOfTen(int exponent) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kLargestExact = 22;
  double power = 1;
  for (; exponent > kLargestExact; exponent -= kLargestExact) {
    power *= kExact[kLargestExact];
  }
  return power * kExact[exponent];
}

// mantissa × 10^exponent, dividing by an exact power of ten so that "12345" with four decimals
// gives the double nearest to 1.2345.
double Scaled(std::int64_t mantissa, int exponent) {
  double magnitude = static_cast<double>(mantissa);
  return exponent >= 0 ? magnitude * PowerOfTen(exponent) : magnitude / PowerOfTen(-exponent);
}

}  // namespace

double ValueOf(const Number& number, DigitFormat format, Zeros zeros) {
  int exponent = number.dropped;
  if (number.point) {
    exponent -= number.decimals;
  } else if (zeros == Zeros::Trailing) {
    exponent -= format.decimals;
  } else {
    exponent += format.integers - number.digits;
  }
  double value = Scaled(number.mantissa, exponent);
  return number.negative ? -value : value;
}

double PlainValue(const Number& number) {
  return ValueOf(number, DigitFormat{}, Zeros::Trailing);
}

const char* ScanNumber(const char* p, const char* end, Number& number) {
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

int CodeOf(const Number& number) {
  if (!number.present || number.point || number.digits == 0 || number.digits > 9) {
    return -1;
  }
  return static_cast<int>(number.mantissa);
}

}  // namespace kaltrovin::excellon
