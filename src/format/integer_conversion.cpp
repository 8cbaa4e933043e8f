#include <algorithm>
#include <charconv>

#include "format/field_writers.h"

namespace kaltrovin {
namespace {

// The size of an integer with this length modifier on 32-bit Windows.
int WindowsIntegerBits(LengthModifier length) {
  switch (length) {
    case LengthModifier::Char:
      return 8;
    case LengthModifier::Short:
      return 16;
    case LengthModifier::LongLong:
    case LengthModifier::IntMax:
      return 64;
    default:
      return 32;
  }
}

// The low bits of value, sign-extended to 64 bits first.
std::uint64_t LowBits(std::int32_t value, int bits) {
  std::uint64_t all = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
  return bits == 64 ? all : all & ((std::uint64_t{1} << bits) - 1);
}

// The low bits of value read as a signed number of that size.
std::int64_t SignedBits(std::int32_t value, int bits) {
  int unused = 64 - bits;
  return static_cast<std::int64_t>(LowBits(value, bits) << unused) >> unused;
}

bool IsSigned(char type) {
  return type == 'd' || type == 'i';
}

int BaseOf(char type) {
  switch (type) {
    case 'o':
      return 8;
    case 'x':
    case 'X':
      return 16;
    default:
      return 10;
  }
}

std::string_view HexPrefix(char type) {
  return type == 'X' ? "0X" : "0x";
}

// The most digits of a 64-bit value: 22 in octal, and one more 0 for '#'.
constexpr int kMaxDigits = 23;

}  // namespace

std::size_t MaxIntegerLength(const ConversionSpec& conversion) {
  // A sign or "0x", then at least precision digits.
  return FieldLength(conversion, 2 + std::max(conversion.precision, kMaxDigits));
}

char* WriteInteger(char* first, const ConversionSpec& conversion, const FormatArg& arg) {
  const std::int32_t value = arg.intValue;
  const int bits = WindowsIntegerBits(conversion.length);
  bool negative = false;
  std::uint64_t magnitude = LowBits(value, bits);
  if (IsSigned(conversion.type)) {
    std::int64_t signedValue = SignedBits(value, bits);
    negative = signedValue < 0;
    magnitude = negative ? 0 - static_cast<std::uint64_t>(signedValue) : magnitude;
  }

  std::string_view prefix;
  if (IsSigned(conversion.type)) {
    prefix = SignPrefix(conversion, negative);
  } else if (BaseOf(conversion.type) == 16 && conversion.alternate && magnitude != 0) {
    prefix = HexPrefix(conversion.type);
  }
  char* body = WritePrefix(first, prefix);

  char* last = body;
  // A precision of 0 writes no digit for the value 0.
  if (magnitude != 0 || conversion.precision != 0) {
    last = std::to_chars(body, body + kMaxDigits, magnitude, BaseOf(conversion.type)).ptr;
  }
  if (conversion.type == 'X') {
    ToUpperCase(body, last);
  }
  // The precision is the least number of digits; '#' with o makes the first digit a 0.
  std::size_t zeros = std::max<std::ptrdiff_t>(conversion.precision - (last - body), 0);
  if (conversion.type == 'o' && conversion.alternate && zeros == 0 &&
      (last == body || *body != '0')) {
    zeros = 1;
  }
  last = InsertFill(body, last, zeros, '0');
  return PadField(first, body, last, conversion, conversion.zeroPad && conversion.precision < 0);
}

char* WriteDecimal(char* first, const ConversionSpec&, const FormatArg& arg) {
  const std::int32_t value = arg.intValue;
  if (value < 0) {
    *first++ = '-';
  }
  const std::uint32_t magnitude = value < 0 ? 0 - static_cast<std::uint32_t>(value) : value;
  return std::to_chars(first, first + kMaxDigits, magnitude).ptr;
}

}  // namespace kaltrovin
