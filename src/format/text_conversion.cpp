/*
 * Writes c and s conversions: the bare character or cut text goes to the start of the field, and
 * PadField then brings it to the width, with zero padding off.
 */
#include <algorithm>

#include "format/field_writers.h"

namespace kaltrovin {
namespace {

std::string_view CutToPrecision(const ConversionSpec& conversion, std::string_view text) {
  // A negative precision means none. substr stops at the text's end, so 3 cuts "abcd" to "abc" and
  // 9 keeps it whole.
  return conversion.precision < 0 ? text
                                  : text.substr(0, static_cast<std::size_t>(conversion.precision));
}

}  // namespace

std::size_t MaxCharacterLength(const ConversionSpec& conversion) {
  return FieldLength(conversion, 1);
}

char* WriteCharacter(char* first, const ConversionSpec& conversion, const FormatArg& arg) {
  return PadField(first, first, WritePlainCharacter(first, conversion, arg), conversion, false);
}

// Keeps the value modulo 256: 321 writes 'A' (65), and 0 writes a zero byte that counts as one
// character.
char* WritePlainCharacter(char* first, const ConversionSpec&, const FormatArg& arg) {
  *first = static_cast<char>(static_cast<unsigned char>(arg.intValue));
  return first + 1;
}

std::size_t MaxTextLength(const ConversionSpec& conversion) {
  // Counts 0 for the text because CompiledFormat::MaxLength adds its full size, which a precision
  // can only shorten.
  return FieldLength(conversion, 0);
}

char* WriteText(char* first, const ConversionSpec& conversion, const FormatArg& arg) {
  const std::string_view text = CutToPrecision(conversion, arg.textValue);
  return PadField(first, first, std::copy(text.begin(), text.end(), first), conversion, false);
}

}  // namespace kaltrovin
