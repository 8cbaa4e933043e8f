// One printf conversion of a format text, parsed once into plain fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kaltrovin {

// A width or precision above this makes a conversion invalid; it also bounds every output buffer.
inline constexpr int kMaxWidthOrPrecision = 999;

enum class LengthModifier : std::uint8_t {
  None,
  Char,        // hh
  Short,       // h
  Long,        // l
  LongLong,    // ll
  LongDouble,  // L
  IntMax,      // j
  Size,        // z
  PtrDiff,     // t
};

// What a conversion character converts.
enum class ConversionKind : std::uint8_t { Integer, Character, Floating, Text, Unknown };

struct ConversionSpec {
  bool leftAlign = false;  // '-'
  bool forceSign = false;  // '+'
  bool spaceSign = false;  // ' '
  bool alternate = false;  // '#'
  bool zeroPad = false;    // '0'
  bool star = false;       // "*" as width or precision: the argument list has no slot for it
  int width = 0;           // held at kMaxWidthOrPrecision + 1 when larger
  int precision = -1;      // -1 when none is given; held like width
  LengthModifier length = LengthModifier::None;
  char type = 0;  // the conversion character
  ConversionKind kind = ConversionKind::Unknown;
};

// How the text behind a "%" ends.
enum class ParseOutcome : std::uint8_t {
  Conversion,  // a conversion character, which takes an argument
  Percent,     // "%" as the conversion character: one "%", no argument
  CutOff,      // the text ends before a conversion character
};

struct ParsedConversion {
  ParseOutcome outcome;
  std::size_t length;  // characters taken from the text, the "%" included
  ConversionSpec conversion;
};

// Parses "%", flags from "-+ #0", an optional width, an optional "." precision, an optional
// length modifier (hh h l ll L j z t) and one conversion character at the start of text, which
// begins with "%".
ParsedConversion ParseConversion(std::string_view text);

}  // namespace kaltrovin
