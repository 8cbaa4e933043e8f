#include "format/format.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "format/conversions.h"
#include "format/exact_fixed.h"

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

// Whether the conversion can be formatted from an argument of this type.
bool Fits(const ConversionSpec& spec, ArgType arg) {
  return spec.kind != ConversionKind::Unknown && ArgTypeOf(spec.kind) == arg &&
         LengthFits(spec.kind, spec.length) && !spec.star && spec.width <= kMaxWidthOrPrecision &&
         spec.precision <= kMaxWidthOrPrecision;
}

// The most characters the conversion writes, not counting the text of an s conversion.
std::size_t MaxFieldLength(const ConversionSpec& spec) {
  switch (spec.kind) {
    case ConversionKind::Integer:
      return MaxIntegerLength(spec);
    case ConversionKind::Character:
      return MaxCharacterLength(spec);
    case ConversionKind::Floating:
      return MaxFloatingLength(spec);
    case ConversionKind::Text:
      return MaxTextLength(spec);
    case ConversionKind::Unknown:
      break;
  }
  return 0;
}

// Lines up to this long are written on the stack and appended at once.
constexpr std::size_t kStackLineCapacity = 1024;

// Literal runs up to this long are copied as one block of this size, which compiles to a single
// move, where a call to copy a few bytes costs as much as a conversion. The source has spare
// bytes behind it (literals_), and so has the destination (the room of every line).
constexpr std::size_t kCopyBlock = 16;

char* CopyLiteral(char* first, const char* literal, const char* end) {
  const std::size_t length = end - literal;
  if (length > kCopyBlock) {
    return std::copy(literal, end, first);
  }
  std::memcpy(first, literal, kCopyBlock);
  return first + length;
}

bool HasFlagsOrWidth(const ConversionSpec& spec) {
  return spec.leftAlign || spec.forceSign || spec.spaceSign || spec.alternate || spec.zeroPad ||
         spec.width != 0;
}

}  // namespace

CompiledFormat::CompiledFormat(std::string_view text, std::span<const ArgType> signature) {
  // A format is a zero-terminated text.
  text = text.substr(0, text.find('\0'));
  std::size_t nextArg = 0;
  while (!text.empty()) {
    const std::size_t percent = text.find('%');
    literals_.append(text.substr(0, percent));
    if (percent == std::string_view::npos) {
      break;
    }
    text.remove_prefix(percent);
    const ParsedConversion parsed = ParseConversion(text);
    const std::string_view own = text.substr(0, parsed.length);
    text.remove_prefix(parsed.length);
    if (parsed.outcome == ParseOutcome::Percent) {
      literals_.append("%");
    } else if (parsed.outcome == ParseOutcome::CutOff) {
      literals_.append(own);
    } else {
      // Valid or not, a conversion takes the next argument, while there is one.
      if (nextArg < signature.size() && Fits(parsed.spec, signature[nextArg])) {
        pieces_.push_back({literals_.size(), nextArg, WriterFor(parsed.spec), parsed.spec});
        maxLengthWithoutTexts_ += MaxFieldLength(parsed.spec);
      } else {
        literals_.append(own);
      }
      nextArg += nextArg < signature.size() ? 1 : 0;
    }
  }
  literalsLength_ = literals_.size();
  literals_.append(kCopyBlock, '\0');
  maxLengthWithoutTexts_ += literalsLength_ + kCopyBlock;
}

// The writer for a valid conversion: the hot path's shapes first, then one per kind.
CompiledFormat::Writer CompiledFormat::WriterFor(const ConversionSpec& spec) {
  const bool plain = !HasFlagsOrWidth(spec);
  const bool decimal = spec.type == 'd' || spec.type == 'i';
  const bool narrow = spec.length == LengthModifier::Char || spec.length == LengthModifier::Short;
  if (plain && decimal && !narrow && spec.precision < 0) {
    return WriteDecimal;
  }
  if (plain && (spec.type == 'f' || spec.type == 'F') &&
      spec.precision <= kMaxExactFixedPrecision) {
    return WriteFixed;
  }
  switch (spec.kind) {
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

// Inline, so that both ways of AppendTo take it in.
inline char* CompiledFormat::Write(char* first, std::span<const FormatArg> args) const {
  const char* literal = literals_.data();
  for (const Piece& piece : pieces_) {
    first = CopyLiteral(first, literal, literals_.data() + piece.literalEnd);
    literal = literals_.data() + piece.literalEnd;
    first = piece.write(first, piece.spec, args[piece.argIndex]);
  }
  return CopyLiteral(first, literal, literals_.data() + literalsLength_);
}

void CompiledFormat::AppendTo(std::string& out, std::span<const FormatArg> args) const {
  std::size_t room = maxLengthWithoutTexts_;
  for (const Piece& piece : pieces_) {
    assert(piece.argIndex < args.size());
    if (piece.spec.kind == ConversionKind::Text) {
      room += args[piece.argIndex].textValue.size();
    }
  }
  if (room <= kStackLineCapacity) {
    char line[kStackLineCapacity];
    const char* last = Write(line, args);
    assert(static_cast<std::size_t>(last - line) <= room);
    out.append(line, last - line);
    return;
  }
  // Grows out by the most the text can take, writes it in place, and drops the rest.
  const std::size_t start = out.size();
  out.resize(start + room);
  const char* last = Write(out.data() + start, args);
  assert(static_cast<std::size_t>(last - out.data()) <= start + room);
  out.resize(last - out.data());
}

}  // namespace kaltrovin
