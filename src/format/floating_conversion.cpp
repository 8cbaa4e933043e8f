#include <algorithm>
#include <charconv>
#include <cmath>

#include "format/exact_fixed.h"
#include "format/field_writers.h"

namespace kaltrovin {
namespace {

// A sign and "0x".
constexpr std::size_t kMaxPrefixLength = 3;

// The longest body for a precision (-1 for none): the 309 integer digits of the largest
// double, the point, the digits behind it (13 hex digits where no precision is given), and room
// for an exponent or the point that '#' adds.
constexpr std::size_t MaxBodyLength(int precision) {
  return 309 + 1 + std::max(precision, 13) + 16;
}

// Where a body is written: its start, and the end it must not pass.
struct BodyRoom {
  char* first;
  char* limit;
};

char* Convert(BodyRoom room, double magnitude, std::chars_format format, int precision) {
  return std::to_chars(room.first, room.limit, magnitude, format, precision).ptr;
}

char* FixedBody(BodyRoom room, double magnitude, int precision) {
  if (char* last = ExactFixed(room.first, magnitude, precision)) {
    return last;
  }
  return Convert(room, magnitude, std::chars_format::fixed, precision);
}

// The exponent of a body in scientific notation.
int DecimalExponent(const char* first, const char* last) {
  const char* digits = std::find(first, last, 'e') + 1;
  digits += *digits == '+' ? 1 : 0;
  int exponent = 0;
  std::from_chars(digits, last, exponent);
  return exponent;
}

// The decimal exponent of the exact value: no double has more significant digits than
// kMostSignificantDigits, so this conversion does not round.
int ExactDecimalExponent(double magnitude) {
  constexpr int kMostSignificantDigits = 767;
  char digits[kMostSignificantDigits + 16];
  char* last = Convert({digits, std::end(digits)}, magnitude, std::chars_format::scientific,
                       kMostSignificantDigits - 1);
  return DecimalExponent(digits, last);
}

// Drops the trailing zeros of the fraction, and the point when no digit is left behind it.
char* DropTrailingZeros(char* first, char* last) {
  char* mark = std::find(first, last, 'e');
  char* point = std::find(first, mark, '.');
  if (point == mark) {
    return last;
  }
  char* kept = mark;
  while (kept[-1] == '0') {
    --kept;
  }
  if (kept - 1 == point) {
    kept = point;
  }
  return std::copy(mark, last, kept);
}

// %g: precision significant digits (at least one), in fixed notation where the exponent X of
// the rounded value lies in -4 <= X < precision, else in scientific notation.
char* GeneralBody(BodyRoom room, double magnitude, int precision, bool alternate) {
  const int significant = std::max(precision, 1);
  char* last = Convert(room, magnitude, std::chars_format::scientific, significant - 1);
  const int exponent = DecimalExponent(room.first, last);
  if (exponent >= -4 && exponent < significant) {
    last = FixedBody(room, magnitude, significant - 1 - exponent);
  } else if (alternate && exponent == significant && ExactDecimalExponent(magnitude) < exponent) {
    // glibc picks fixed notation by the exponent before rounding; where rounding then carries
    // into one more integer digit, it turns to scientific notation and writes no fraction
    // digits, even for '#': 999.96 with "%#.3g" gives "1.e+03".
    last = std::copy(std::find(room.first, last, 'e'), last, room.first + 1);
  }
  return alternate ? last : DropTrailingZeros(room.first, last);
}

// %a: without a precision, as many hex digits as the value needs.
char* HexBody(BodyRoom room, double magnitude, int precision) {
  if (precision < 0) {
    return std::to_chars(room.first, room.limit, magnitude, std::chars_format::hex).ptr;
  }
  return Convert(room, magnitude, std::chars_format::hex, precision);
}

// '#': a point even where no digit follows it, in front of the exponent if there is one.
char* EnsurePoint(char* first, char* last, char exponentMark) {
  char* mark = std::find(first, last, exponentMark);
  if (std::find(first, mark, '.') != mark) {
    return last;
  }
  return InsertFill(mark, last, 1, '.');
}

// The digits of a finite magnitude, for a conversion character in lower case.
char* FiniteBody(BodyRoom room, double magnitude, const ConversionSpec& conversion, char type) {
  const int precision = conversion.precision < 0 ? kDefaultPrecision : conversion.precision;
  char* last;
  switch (type) {
    case 'f':
      last = FixedBody(room, magnitude, precision);
      break;
    case 'e':
      last = Convert(room, magnitude, std::chars_format::scientific, precision);
      break;
    case 'g':
      last = GeneralBody(room, magnitude, precision, conversion.alternate);
      break;
    default:
      last = HexBody(room, magnitude, conversion.precision);
      break;
  }
  return conversion.alternate ? EnsurePoint(room.first, last, type == 'a' ? 'p' : 'e') : last;
}

}  // namespace

std::size_t MaxFloatingLength(const ConversionSpec& conversion) {
  return FieldLength(conversion, kMaxPrefixLength + MaxBodyLength(conversion.precision));
}

char* WriteFloating(char* first, const ConversionSpec& conversion, const FormatArg& arg) {
  const double value = arg.doubleValue;
  const bool upper = conversion.type >= 'A' && conversion.type <= 'Z';
  const char type = upper ? static_cast<char>(conversion.type - 'A' + 'a') : conversion.type;
  const bool finite = std::isfinite(value);

  const std::string_view sign = SignPrefix(conversion, std::signbit(value));
  char* body = WritePrefix(first, sign);
  if (type == 'a' && finite) {
    body = std::copy_n("0x", 2, body);
  }
  char* last;
  if (finite) {
    last = FiniteBody({body, body + MaxBodyLength(conversion.precision)}, std::fabs(value),
                      conversion, type);
  } else {
    last = std::copy_n(std::isnan(value) ? "nan" : "inf", 3, body);
  }
  if (upper) {
    ToUpperCase(first, last);
  }
  return PadField(first, body, last, conversion, finite && conversion.zeroPad);
}

}  // namespace kaltrovin
