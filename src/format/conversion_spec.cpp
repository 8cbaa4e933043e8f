/*
 * Turns the text of one conversion into plain fields in a single forward pass. ParseConversion
 * owns the position and lends it by reference to ReadCount and ReadLength, while TakeFlag judges
 * one character and leaves the step to its caller. The order of these calls is the grammar itself,
 * so changing it changes which texts are accepted.
 */
#include "format/conversion_spec.h"

#include <algorithm>

namespace kaltrovin {
namespace {

// Plain comparison works for negative char values too, which std::isdigit does not allow, and does
// not depend on the locale.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool TakeFlag(char c, ConversionSpec& spec) {
  switch (c) {
    case '-':
      spec.leftAlign = true;
      return true;
    case '+':
      spec.forceSign = true;
      return true;
    case ' ':
      spec.spaceSign = true;
      return true;
    case '#':
      spec.alternate = true;
      return true;
    case '0':
      spec.zeroPad = true;
      return true;
    default:
      return false;
  }
}

// Reads a width or precision: "*", or digits held at kMaxWidthOrPrecision + 1 so that no run of
// digits can overflow.
int ReadCount(std::string_view text, std::size_t& at, ConversionSpec& spec) {
  if (at < text.size() && text[at] == '*') {
    // Width and precision share this one mark, so the result does not tell which of them was the
    // star.
    spec.star = true;
    ++at;
    return 0;
  }
  int count = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    // The cap lies one above the limit so that excess stays visible: 999 is kept, while 1000 and
    // 99999 both become 1000.
    count = std::min(count * 10 + (text[at] - '0'), kMaxWidthOrPrecision + 1);
  }
  return count;
}

LengthModifier ReadLength(std::string_view text, std::size_t& at) {
  auto take = [&](char c) {
    // The bounds test comes first, so a text that ends after "%l" is not read past its end by the
    // second take.
    bool found = at < text.size() && text[at] == c;
    at += found ? 1 : 0;
    return found;
  };
  if (take('h')) {
    return take('h') ? LengthModifier::Char : LengthModifier::Short;
  }
  if (take('l')) {
    return take('l') ? LengthModifier::LongLong : LengthModifier::Long;
  }
  if (take('L')) {
    return LengthModifier::LongDouble;
  }
  if (take('j')) {
    return LengthModifier::IntMax;
  }
  if (take('z')) {
    return LengthModifier::Size;
  }
  if (take('t')) {
    return LengthModifier::PtrDiff;
  }
  return LengthModifier::None;
}

ConversionKind KindOf(char type) {
  switch (type) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      return ConversionKind::Integer;
    case 'c':
      return ConversionKind::Character;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return ConversionKind::Floating;
    case 's':
      return ConversionKind::Text;
    // "%" also lands here; ParseConversion tells it from a truly unknown character by its outcome.
    default:
      return ConversionKind::Unknown;
  }
}

}  // namespace

ParsedConversion ParseConversion(std::string_view text) {
  ConversionSpec spec;
  std::size_t at = 1;
  while (at < text.size() && TakeFlag(text[at], spec)) {
    ++at;
  }
  spec.width = ReadCount(text, at, spec);
  // Without a point, precision keeps its default of -1; "%.f" sets it to 0.
  if (at < text.size() && text[at] == '.') {
    ++at;
    spec.precision = ReadCount(text, at, spec);
  }
  spec.length = ReadLength(text, at);
  // Equality is enough because the text holds at least its "%": the index starts at 1 and does not
  // pass the end. The type and kind then keep their defaults.
  if (at == text.size()) {
    return {ParseOutcome::CutOff, at, spec};
  }
  spec.type = text[at];
  spec.kind = KindOf(spec.type);
  ParseOutcome outcome = spec.type == '%' ? ParseOutcome::Percent : ParseOutcome::Conversion;
  return {outcome, at + 1, spec};
}

}  // namespace kaltrovin
