// The encodings of the inputs read by meaning: recognised by their mark or the pattern of their
// zero bytes, decoded to UTF-8, and binary data told from text.
#include "cli/common/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace kaltrovin {
namespace {

using namespace std::string_literals;

TEST(TextEncoding, IsRecognisedByItsMarkOrItsZeros) {
  // The s suffix keeps the zero bytes, at which a plain literal would end. Literals are split
  // before a digit because \0 followed by 4 would be read as the single octal escape \04.
  const struct {
    std::string what;
    std::string bytes;
    Encoding encoding;
  } cases[] = {
      {"ASCII", "M48\r\nMETRIC\r\n", Encoding::Bytes},
      {"Windows-1252 with a degree sign", "; 90\xB0 rotated\nX1Y1\n", Encoding::Bytes},
      {"UTF-8 with its mark", "\xEF\xBB\xBFM48\n", Encoding::Bytes},
      {"a Ctrl-Z, form feed and escape are text", "M48\n\f\x1B\nM30\n\x1A", Encoding::Bytes},
      {"UTF-16LE by its mark",
       "\xFF\xFE"
       "M\0"
       "4\0"s,
       Encoding::Utf16Le},
      {"UTF-16BE by its mark", "\xFE\xFF\0M"s, Encoding::Utf16Be},
      {"UTF-16LE by its zeros",
       "M\0"
       "4\0"
       "8\0"
       "\n\0"s,
       Encoding::Utf16Le},
      {"UTF-16BE by its zeros",
       "\0M\0"
       "4\0"
       "8\0\n"s,
       Encoding::Utf16Be},
      {"UTF-32LE by its mark", "\xFF\xFE\0\0M\0\0\0"s, Encoding::Utf32Le},
      {"UTF-32BE by its zeros",
       "\0\0\0M\0\0\0"
       "4"s,
       Encoding::Utf32Be},
      {"a zip archive", "PK\x03\x04\x14\0\0\0\x08\0"s, Encoding::Binary},
      {"one zero byte in a short text", "M48\nX1\0Y1\n"s, Encoding::Binary},
  };
  // The UTF-32LE mark begins with the two bytes of the UTF-16LE mark, so the longer one has to be
  // recognised first. Bytes covers ASCII, Windows-1252 and UTF-8 alike, even with the UTF-8 mark.
  for (const auto& c : cases) {
    EXPECT_EQ(DetectEncoding(c.bytes), c.encoding) << c.what;
  }
  // One stray control byte in a long text is no binary data.
  EXPECT_EQ(DetectEncoding(std::string(1000, 'X') + "\x01" + std::string(1000, 'Y')),
            Encoding::Bytes);
}

TEST(TextEncoding, WideTextDecodesToUtf8) {
  // What cannot be decoded becomes U+FFFD, the bytes EF BF BD, and the text around it is kept: the
  // A after a lone surrogate survives. The surrogate pair is D83D DE00 in little-endian order:
  // 0x10000 + (0x3D << 10) + 0x200 gives U+1F600, four bytes in UTF-8. The UTF-32 case holds
  // 0x110000, one past the last code point.
  const struct {
    std::string what;
    std::string bytes;
    Encoding encoding;
    std::string text;
  } cases[] = {
      {"the mark is dropped",
       "\xFF\xFE"
       "T\0"
       "1\0"s,
       Encoding::Utf16Le, "T1"},
      {"a degree sign", "\0\xB0\0\n"s, Encoding::Utf16Be, "\xC2\xB0\n"},
      {"a surrogate pair", "\x3D\xD8\x00\xDE"s, Encoding::Utf16Le, "\xF0\x9F\x98\x80"},
      {"a lone surrogate",
       "\x00\xD8"
       "A\0"s,
       Encoding::Utf16Le,
       "\xEF\xBF\xBD"
       "A"},
      {"a cut last unit",
       "A\0"
       "B"s,
       Encoding::Utf16Le, "A\xEF\xBF\xBD"},
      {"UTF-32 beyond U+10FFFF", "\0\0\x11\0"s, Encoding::Utf32Le, "\xEF\xBF\xBD"},
      {"UTF-32BE",
       "\0\0\0X\0\0\0"
       "1"s,
       Encoding::Utf32Be, "X1"},
  };
  for (const auto& c : cases) {
    // The case is named by its description, as the raw bytes would be hard to read in a failure
    // message.
    EXPECT_EQ(DecodeWide(c.bytes, c.encoding), c.text) << c.what;
  }
}

}  // namespace
}  // namespace kaltrovin
