/*
 * Parses one printf conversion by moving a single index through flags, width, precision, length
 * modifier and conversion character, in that order. ReadCount and ReadLength leave the index alone
 * when their part is absent, so optional parts need no special case. Stars, oversized counts and
 * unknown characters are not rejected but recorded in the ConversionSpec.
 */
#include "format/conversion.h"

#include <algorithm>

#include "text/digits.h"

namespace kaltrovin {
namespace {

// Flags may come in any order and repeat without effect. A leading 0 is taken here and not as part
// of the width: "%08d" gives zeroPad and width 8.
bool TakeFlag(char c, ConversionSpec& conversion) {
  switch (c) {
    case '-':
      conversion.leftAlign = true;
      return true;
    case '+':
      conversion.forceSign = true;
      return true;
    case ' ':
      conversion.spaceSign = true;
      return true;
    case '#':
      conversion.alternate = true;
      return true;
    case '0':
      conversion.zeroPad = true;
      return true;
    default:
      return false;
  }
}

// Reads a width or precision: "*", or digits held at kMaxWidthOrPrecision + 1 so that no run of
// digits can overflow.
int ReadCount(std::string_view text, std::size_t& at, ConversionSpec& conversion) {
  if (at < text.size() && text[at] == '*') {
    conversion.star = true;
    ++at;
    return 0;
  }
  int count = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    // For "12345" the count runs 1, 12, 123, 1000, 1000: once over the limit it stays there.
    count = std::min(count * 10 + (text[at] - '0'), kMaxWidthOrPrecision + 1);
  }
  return count;
}

LengthModifier ReadLength(std::string_view text, std::size_t& at) {
  auto take = [&](char c) {
    bool found = at < text.size() && text[at] == c;
    at += found ? 1 : 0;
    return found;
  };
  if (take('h')) {
    // The second take looks at the next character, so "hh" is consumed whole before "h" alone is
    // settled on.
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
    default:
      return ConversionKind::Unknown;
  }
}

}  // namespace

ParsedConversion ParseConversion(std::string_view text) {
  ConversionSpec conversion;
  std::size_t at = 1;
  while (at < text.size() && TakeFlag(text[at], conversion)) {
    ++at;
  }
  conversion.width = ReadCount(text, at, conversion);
  if (at < text.size() && text[at] == '.') {
    ++at;
    // A point without digits gives precision 0, which differs from the -1 of no point at all.
    conversion.precision = ReadCount(text, at, conversion);
  }
  conversion.length = ReadLength(text, at);
  if (at == text.size()) {
    return {ParseOutcome::CutOff, at, conversion};
  }
  conversion.type = text[at];
  conversion.kind = KindOf(conversion.type);
  // Flags and width before a closing "%" are still consumed: "%-5%" is a Percent of length 4.
  ParseOutcome outcome = conversion.type == '%' ? ParseOutcome::Percent : ParseOutcome::Conversion;
  // The index stands on the conversion character, so one more counts it: "%-8.3lf" ends at index 6
  // and has length 7.
  return {outcome, at + 1, conversion};
}

}  // namespace kaltrovin
