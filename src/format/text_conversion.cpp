#include <algorithm>

#include "format/conversions.h"

namespace kaltrovin {
namespace {

std::string_view CutToPrecision(const ConversionSpec& spec, std::string_view text) {
  return spec.precision < 0 ? text : text.substr(0, static_cast<std::size_t>(spec.precision));
}

}  // namespace

std::size_t MaxCharacterLength(const ConversionSpec& spec) {
  return FieldLength(spec, 1);
}

char* WriteCharacter(char* first, const ConversionSpec& spec, const FormatArg& arg) {
  *first = static_cast<char>(static_cast<unsigned char>(arg.intValue));
  return PadField(first, first, first + 1, spec, false);
}

std::size_t MaxTextLength(const ConversionSpec& spec) {
  return FieldLength(spec, 0);
}

char* WriteText(char* first, const ConversionSpec& spec, const FormatArg& arg) {
  const std::string_view text = CutToPrecision(spec, arg.textValue);
  return PadField(first, first, std::copy(text.begin(), text.end(), first), spec, false);
}

}  // namespace kaltrovin
