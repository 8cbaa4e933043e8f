#include "format/format.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "format/exact_fixed.h"
#include "format/field_writers.h"
#include "format/format_walk.h"

namespace kaltrovin {
namespace {

// The argument type a conversion character takes.
ArgType ArgTypeOf(ConversionKind kind) {
  switch (kind) {
    case ConversionKind::Floating:
      return ArgType::Double;
    case ConversionKind::Text:
      return ArgType::Text;
    default:
      return ArgType::Int;
  }
}

bool LengthFits(ConversionKind kind, LengthModifier length) {
  switch (kind) {
    case ConversionKind::Integer:
      return length != LengthModifier::LongDouble;
    case ConversionKind::Floating:
      return length == LengthModifier::None || length == LengthModifier::Long ||
             length == LengthModifier::LongDouble;
    default:
      return length == LengthModifier::None;
  }
}

// The most characters the conversion writes, not counting the text of an s conversion.
std::size_t MaxFieldLength(const ConversionSpec& conversion) {
  switch (conversion.kind) {
    case ConversionKind::Integer:
      return MaxIntegerLength(conversion);
    case ConversionKind::Character:
      return MaxCharacterLength(conversion);
    case ConversionKind::Floating:
      return MaxFloatingLength(conversion);
    case ConversionKind::Text:
      return MaxTextLength(conversion);
    case ConversionKind::Unknown:
      break;
  }
  return 0;
}

// Texts up to this long are written on the stack by AppendTo.
constexpr std::size_t kStackLineCapacity = 1024;

// Whether a conversion may write a line feed or a zero byte.
bool MayWriteControl(const ConversionSpec& conversion) {
  return conversion.kind == ConversionKind::Character || conversion.kind == ConversionKind::Text;
}

bool HasFlagsOrWidth(const ConversionSpec& conversion) {
  return conversion.leftAlign || conversion.forceSign || conversion.spaceSign ||
         conversion.alternate || conversion.zeroPad || conversion.width != 0;
}

}  // namespace

bool ConversionFits(const ConversionSpec& conversion, ArgType arg) {
  return conversion.kind != ConversionKind::Unknown && ArgTypeOf(conversion.kind) == arg &&
         LengthFits(conversion.kind, conversion.length) && !conversion.star &&
         conversion.width <= kMaxWidthOrPrecision && conversion.precision <= kMaxWidthOrPrecision;
}

// The compiling handler of the walk: literals kept in order, a piece for each valid conversion.
struct CompiledFormat::Compiler {
  CompiledFormat& format;

  void Literal(std::string_view text) { format.literals_.append(text); }

  void Conversion(const WalkedConversion& conversion) {
    if (!conversion.fits) {
      format.literals_.append(conversion.own);
      return;
    }
    format.pieces_.push_back({format.literals_.size(), conversion.argIndex,
                              WriterFor(conversion.spec), conversion.spec});
    format.maxLengthWithoutTexts_ += MaxFieldLength(conversion.spec);
  }
};

CompiledFormat::CompiledFormat(std::string_view text, std::span<const ArgType> signature)
    : takesTexts_(std::find(signature.begin(), signature.end(), ArgType::Text) != signature.end()) {
  Compiler compiler{*this};
  WalkFormat(text, signature, compiler);
  literalsLength_ = literals_.size();
  plainPieces_ = CountPlainPieces();
  literals_.append(kCopyBlock, '\0');
  maxLengthWithoutTexts_ += literalsLength_ + kCopyBlock;
}

// The writer for a valid conversion: the hot path's shapes first, then one per kind.
CompiledFormat::Writer CompiledFormat::WriterFor(const ConversionSpec& conversion) {
  const bool plain = !HasFlagsOrWidth(conversion);
  const bool decimal = conversion.type == 'd' || conversion.type == 'i';
  const bool narrow =
      conversion.length == LengthModifier::Char || conversion.length == LengthModifier::Short;
  if (plain && decimal && !narrow && conversion.precision < 0) {
    return WriteDecimal;
  }
  if (plain && (conversion.type == 'f' || conversion.type == 'F') &&
      conversion.precision <= kMaxExactFixedPrecision) {
    return WriteFixed;
  }
  if (plain && conversion.kind == ConversionKind::Character) {
    return WritePlainCharacter;
  }
  switch (conversion.kind) {
    case ConversionKind::Integer:
      return WriteInteger;
    case ConversionKind::Character:
      return WriteCharacter;
    case ConversionKind::Floating:
      return WriteFloating;
    default:
      return WriteText;
  }
}

std::size_t CompiledFormat::CountPlainPieces() const {
  const std::string_view literals(literals_.data(), literalsLength_);
  std::size_t literalStart = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& piece = pieces_[i];
    const std::string_view before = literals.substr(literalStart, piece.literalEnd - literalStart);
    if (before.find('\n') != std::string_view::npos || MayWriteControl(piece.conversion)) {
      return i;
    }
    literalStart = piece.literalEnd;
  }
  const bool plainTail = literals.find('\n', literalStart) == std::string_view::npos;
  return pieces_.size() + (plainTail ? 1 : 0);
}

void CompiledFormat::AppendTo(std::string& out, std::span<const FormatArg> args) const {
  const std::size_t room = MaxLength(args);
  char* plainEnd;
  if (room <= kStackLineCapacity) {
    // Written on the stack and appended at once: growing out first would fill the room.
    char line[kStackLineCapacity];
    const char* last = Write(line, args, plainEnd);
    assert(static_cast<std::size_t>(last - line) <= room);
    out.append(line, static_cast<std::size_t>(last - line));
    return;
  }
  // Grows out by the most the text can take, writes it in place, and drops the rest.
  const std::size_t start = out.size();
  out.resize(start + room);
  const char* last = Write(out.data() + start, args, plainEnd);
  assert(static_cast<std::size_t>(last - out.data()) <= start + room);
  out.resize(last - out.data());
}

}  // namespace kaltrovin
