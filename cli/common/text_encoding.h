// The text encoding of an input that is read by meaning: single bytes (ASCII, Windows-1252,
// UTF-8), UTF-16 or UTF-32 by their byte order mark or by the pattern of their zero bytes, or no
// text at all.
#pragma once

#include <string>
#include <string_view>

namespace kaltrovin {

enum class Encoding { Bytes, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Binary };

// What the first bytes of content show it to be.
Encoding DetectEncoding(std::string_view content);

// "UTF-16LE", ...; "" for Bytes and Binary.
std::string_view EncodingName(Encoding encoding);

// Whether the encoding is one of the wide ones that DecodeWide reads.
inline bool IsWide(Encoding encoding) {
  return encoding != Encoding::Bytes && encoding != Encoding::Binary;
}

// The text of wide content in UTF-8, without its byte order mark; what is no character (a lone
// surrogate, a cut last unit) becomes U+FFFD.
std::string DecodeWide(std::string_view content, Encoding encoding);

}  // namespace kaltrovin
