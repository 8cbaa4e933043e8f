#include "cli/common/text_encoding.h"

#include <cstddef>
#include <cstdint>

#include "text/utf8.h"

namespace kaltrovin {
namespace {

// How much of the start of a file the encoding is judged by.
constexpr std::size_t kSample = 4096;

constexpr char32_t kReplacement = 0xFFFD;

unsigned Byte(std::string_view content, std::size_t at) {
  return static_cast<unsigned char>(content[at]);
}

bool StartsWith(std::string_view content, std::string_view mark) {
  return content.substr(0, mark.size()) == mark;
}

// Whether nearly all code units of the given width in the sample hold one character below 256
// at the byte offset `low` and zeros elsewhere: ASCII text in a wide encoding without a mark.
bool ZeroPattern(std::string_view sample, std::size_t width, std::size_t low) {
  const std::size_t units = sample.size() / width;
  if (units < 2) {
    return false;
  }
  std::size_t matching = 0;
  for (std::size_t unit = 0; unit < units; ++unit) {
    bool zerosElsewhere = true;
    for (std::size_t i = 0; i < width; ++i) {
      zerosElsewhere = zerosElsewhere && (i == low || sample[unit * width + i] == '\0');
    }
    matching += zerosElsewhere && sample[unit * width + low] != '\0' ? 1 : 0;
  }
  return matching * 10 >= units * 9;
}

// Whether the sample holds more control characters than any text does: a text's are its line
// ends, tabs, form feeds and the Ctrl-Z that ends some files.
bool LooksBinary(std::string_view sample) {
  std::size_t controls = 0;
  for (char c : sample) {
    const unsigned byte = static_cast<unsigned char>(c);
    const bool text = byte >= 0x20 || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
                      c == '\r' || byte == 0x1A || byte == 0x1B;
    controls += text ? 0 : 1;
  }
  return controls * 100 > sample.size();
}

// The code unit of wide content at the byte offset, in the encoding's byte order; width 2 or 4.
std::uint32_t Unit(std::string_view content, std::size_t at, std::size_t width, bool bigEndian) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t byte = bigEndian ? at + i : at + width - 1 - i;
    value = (value << 8) | Byte(content, byte);
  }
  return value;
}

// A code point as UTF-8; what is no character (a surrogate, beyond U+10FFFF) as U+FFFD.
void AppendCharacter(std::string& out, char32_t c) {
  const bool character = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
  AppendUtf8(out, character ? c : kReplacement);
}

}  // namespace

Encoding DetectEncoding(std::string_view content) {
  using namespace std::string_view_literals;
  if (StartsWith(content, "\xFF\xFE\0\0"sv)) {
    return Encoding::Utf32Le;
  }
  if (StartsWith(content, "\0\0\xFE\xFF"sv)) {
    return Encoding::Utf32Be;
  }
  if (StartsWith(content, "\xFF\xFE"sv)) {
    return Encoding::Utf16Le;
  }
  if (StartsWith(content, "\xFE\xFF"sv)) {
    return Encoding::Utf16Be;
  }
  const std::string_view sample = content.substr(0, kSample);
  if (ZeroPattern(sample, 4, 0)) {
    return Encoding::Utf32Le;
  }
  if (ZeroPattern(sample, 4, 3)) {
    return Encoding::Utf32Be;
  }
  if (ZeroPattern(sample, 2, 0)) {
    return Encoding::Utf16Le;
  }
  if (ZeroPattern(sample, 2, 1)) {
    return Encoding::Utf16Be;
  }
  return LooksBinary(sample) ? Encoding::Binary : Encoding::Bytes;
}

std::string_view EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf16Le:
      return "UTF-16LE";
    case Encoding::Utf16Be:
      return "UTF-16BE";
    case Encoding::Utf32Le:
      return "UTF-32LE";
    case Encoding::Utf32Be:
      return "UTF-32BE";
    case Encoding::Bytes:
    case Encoding::Binary:
      break;
  }
  return "";
}

std::string DecodeWide(std::string_view content, Encoding encoding) {
  const std::size_t width = encoding == Encoding::Utf32Le || encoding == Encoding::Utf32Be ? 4 : 2;
  const bool bigEndian = encoding == Encoding::Utf16Be || encoding == Encoding::Utf32Be;
  std::string out;
  out.reserve(content.size() / width);
  std::size_t at = 0;
  const std::size_t end = content.size() - content.size() % width;
  if (end >= width && Unit(content, 0, width, bigEndian) == 0xFEFF) {
    at = width;
  }
  while (at < end) {
    std::uint32_t c = Unit(content, at, width, bigEndian);
    at += width;
    const bool high = width == 2 && c >= 0xD800 && c <= 0xDBFF;
    if (high && at < end) {
      const std::uint32_t low = Unit(content, at, width, bigEndian);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        at += width;
      }
    }
    AppendCharacter(out, static_cast<char32_t>(c));
  }
  if (end != content.size()) {
    AppendCharacter(out, kReplacement);
  }
  return out;
}

}  // namespace kaltrovin
