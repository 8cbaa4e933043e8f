// printf-notation formats from the profile, compiled once against a fixed argument list and then
// applied many times. No profile text ever reaches the C library's printf: every conversion is
// checked against the argument it would take, and formatted by our own code without the locale.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/conversion.h"

namespace kaltrovin {

enum class ArgType : std::uint8_t { Int, Double, Text };

// One value of a format's argument list.
struct FormatArg {
  ArgType type;
  std::int32_t intValue = 0;
  double doubleValue = 0;
  std::string_view textValue;

  static FormatArg Int(std::int32_t v) { return {ArgType::Int, v, 0, {}}; }
  static FormatArg Double(double v) { return {ArgType::Double, 0, v, {}}; }
  static FormatArg Text(std::string_view v) { return {ArgType::Text, 0, 0, v}; }
};

// The fixed argument lists of the three formats.
inline constexpr ArgType kHeadSignature[] = {ArgType::Text, ArgType::Text};
inline constexpr ArgType kToolSignature[] = {ArgType::Int, ArgType::Double, ArgType::Int};
inline constexpr ArgType kLineSignature[] = {ArgType::Double, ArgType::Double, ArgType::Int};

// Whether the conversion can be formatted from an argument of this type; one that cannot is
// written as it stands.
bool ConversionFits(const ConversionSpec& conversion, ArgType arg);

class CompiledFormat {
 public:
  // Parses text once against the argument list it will be applied with.
  CompiledFormat(std::string_view text, std::span<const ArgType> signature);

  // The most characters Write puts down for args, spare bytes included.
  std::size_t MaxLength(std::span<const FormatArg> args) const {
    std::size_t length = maxLengthWithoutTexts_;
    // Every text argument counted, whether an s conversion takes it or not.
    for (std::size_t i = 0; takesTexts_ && i < args.size(); ++i) {
      length += args[i].textValue.size();
    }
    return length;
  }

  // Writes the formatted text at first, which has room for MaxLength(args), and returns its end.
  // args must match the signature given at compile time. Allocates nothing. Sets plainEnd to
  // where the text may begin to hold a line feed or a zero byte: none comes before it, as only
  // literal line feeds and c and s conversions write them. Inline (below): every line of the
  // program is one of these.
  char* Write(char* first, std::span<const FormatArg> args, char*& plainEnd) const;

  // Appends the formatted text to out.
  void AppendTo(std::string& out, std::span<const FormatArg> args) const;

 private:
  // Writes a conversion's field at first and returns its end.
  using Writer = char* (*)(char* first, const ConversionSpec& conversion, const FormatArg& arg);

  // The handler of the format walk that fills the pieces.
  struct Compiler;

  // A valid conversion and the text written before it.
  struct Piece {
    std::size_t literalEnd;  // the text before it is literals_ from the end of the piece before
    std::size_t argIndex;
    Writer write;  // chosen once for the conversion
    ConversionSpec conversion;
  };

  // The writer for a valid conversion.
  static Writer WriterFor(const ConversionSpec& conversion);

  // The count kept in plainPieces_.
  std::size_t CountPlainPieces() const;

  // Literal runs up to this long are copied as one block of this size, which compiles to a
  // single move, where a call to copy a few bytes costs as much as a conversion. The source has
  // spare bytes behind it (literals_), and MaxLength counts them for the destination.
  static constexpr std::size_t kCopyBlock = 16;
  static char* CopyLiteral(char* first, const char* literal, const char* end) {
    const std::size_t length = end - literal;
    if (length > kCopyBlock) {
      return std::copy(literal, end, first);
    }
    std::memcpy(first, literal, kCopyBlock);
    return first + length;
  }

  // Everything the format writes unchanged, in order: its plain text, the "%" of each "%%", and
  // the own text of every conversion that is cut off or invalid; then spare zero bytes, so that
  // short runs can be copied in whole blocks.
  std::string literals_;
  std::size_t literalsLength_ = 0;  // without the spare bytes
  std::vector<Piece> pieces_;
  // How many pieces write neither a line feed nor a zero byte; more than pieces_.size() when the
  // text after the last piece does not either.
  std::size_t plainPieces_ = 0;
  // The most characters the text takes, less the lengths of the text arguments.
  std::size_t maxLengthWithoutTexts_ = 0;
  bool takesTexts_;  // the signature has a text argument
};

inline char* CompiledFormat::Write(char* first, std::span<const FormatArg> args,
                                   char*& plainEnd) const {
  // Held in locals: the writers are called through pointers, so members would be read again
  // after every call.
  const char* const literals = literals_.data();
  const std::span<const Piece> pieces(pieces_);
  const std::size_t plainPieces = plainPieces_;
  const char* literal = literals;
  plainEnd = first;
  std::size_t i = 0;
  for (; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (i == plainPieces) {
      plainEnd = first;
    }
    first = CopyLiteral(first, literal, literals + piece.literalEnd);
    literal = literals + piece.literalEnd;
    assert(piece.argIndex < args.size());
    first = piece.write(first, piece.conversion, args[piece.argIndex]);
  }
  if (i == plainPieces) {
    plainEnd = first;
  }
  first = CopyLiteral(first, literal, literals + literalsLength_);
  if (i < plainPieces) {
    plainEnd = first;
  }
  return first;
}

}  // namespace kaltrovin
