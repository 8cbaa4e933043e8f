// The field of one checked conversion, written byte for byte as the C library's printf (glibc,
// "C" locale) writes it. Every conversion that reaches these is valid for its argument: no "*",
// width and precision at most kMaxWidthOrPrecision, the argument of the type it takes. Each Write
// function writes at first, returns the end, and writes at most as many characters as its Max
// function gives for the same conversion.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/conversion.h"
#include "format/format.h"

namespace kaltrovin {

// d i o u x X, with the value first converted to the size its length modifier has on 32-bit
// Windows.
std::size_t MaxIntegerLength(const ConversionSpec& conversion);
char* WriteInteger(char* first, const ConversionSpec& conversion, const FormatArg& arg);

// The same for d and i with no flags, no width, no precision and no hh or h: the hot path of the
// tool line, without the field logic.
char* WriteDecimal(char* first, const ConversionSpec& conversion, const FormatArg& arg);

// f F e E g G a A; L means the 64-bit long double of 32-bit Windows, so it formats a double.
inline constexpr int kDefaultPrecision = 6;
std::size_t MaxFloatingLength(const ConversionSpec& conversion);
char* WriteFloating(char* first, const ConversionSpec& conversion, const FormatArg& arg);

// c: the value converted to unsigned char, which may be a zero byte.
std::size_t MaxCharacterLength(const ConversionSpec& conversion);
char* WriteCharacter(char* first, const ConversionSpec& conversion, const FormatArg& arg);

// The same with no flags and no width: the line feed at the end of every line.
char* WritePlainCharacter(char* first, const ConversionSpec& conversion, const FormatArg& arg);

// s: the text, cut to the precision. The Max function counts the field without the text, which
// adds at most its own length.
std::size_t MaxTextLength(const ConversionSpec& conversion);
char* WriteText(char* first, const ConversionSpec& conversion, const FormatArg& arg);

// The parts that every conversion shares.

// The sign a signed conversion writes in front of its digits: "-", or "+" or " " by the flags.
inline std::string_view SignPrefix(const ConversionSpec& conversion, bool negative) {
  if (negative) {
    return "-";
  }
  if (conversion.forceSign) {
    return "+";
  }
  return conversion.spaceSign ? " " : "";
}

// Writes a sign or "0x" prefix.
inline char* WritePrefix(char* first, std::string_view prefix) {
  for (char c : prefix) {
    *first++ = c;
  }
  return first;
}

// The length of a field whose prefix and body are length long: at least the width.
inline std::size_t FieldLength(const ConversionSpec& conversion, std::size_t length) {
  return length < static_cast<std::size_t>(conversion.width) ? conversion.width : length;
}

// Moves [at, last) on by count characters, fills the gap with c, and returns the new end.
inline char* InsertFill(char* at, char* last, std::size_t count, char c) {
  if (count == 0) {
    return last;
  }
  std::copy_backward(at, last, last + count);
  std::fill_n(at, count, c);
  return last + count;
}

// Fills the field [first, last), whose prefix (sign, "0x") ends at body, to the conversion's width:
// with spaces behind it for '-', else with zeros behind the prefix when zeroFill, else with
// spaces in front. Returns the new end.
inline char* PadField(char* first, char* body, char* last, const ConversionSpec& conversion,
                      bool zeroFill) {
  const std::size_t length = last - first;
  const std::size_t fill = FieldLength(conversion, length) - length;
  if (conversion.leftAlign) {
    return std::fill_n(last, fill, ' ');
  }
  return zeroFill ? InsertFill(body, last, fill, '0') : InsertFill(first, last, fill, ' ');
}

// Turns the letters a to z of [first, last) into upper case, for X E F G A.
inline void ToUpperCase(char* first, char* last) {
  std::transform(first, last, first, [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
}

}  // namespace kaltrovin
