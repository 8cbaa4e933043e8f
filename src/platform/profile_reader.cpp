#include "platform/profile_reader.h"

#include <algorithm>
#include <cstdint>

#include "text/utf8.h"

namespace kaltrovin {
namespace {

// What the Windows profile reader trims from names and values: the bytes 0x09 to 0x0D, Ctrl-Z and
// the space. The no-break space 0xA0 is a character like any other.
bool IsBlank(char c) {
  return (c >= '\t' && c <= '\r') || c == '\x1A' || c == ' ';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// Names compare with ASCII letters folded; every other byte must be equal.
char FoldAsciiLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, FoldAsciiLetter, FoldAsciiLetter);
}

// A value of at least two characters that starts and ends with the same quote loses that pair,
// once: "a"b" gives a"b.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// UTF-16 text as UTF-8. A surrogate without its partner becomes U+FFFD; an odd last byte is
// dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  auto unitAt = [&](std::size_t i) -> char32_t {
    auto high = static_cast<std::uint8_t>(bytes[bigEndian ? i : i + 1]);
    auto low = static_cast<std::uint8_t>(bytes[bigEndian ? i + 1 : i]);
    return char32_t{high} << 8 | low;
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = unitAt(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      char32_t next = unitAt(i + 2);
      if (next >= 0xDC00 && next < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, c >= 0xD800 && c < 0xE000 ? char32_t{0xFFFD} : c);
  }
  return out;
}

// The file's text: behind a UTF-8 byte-order mark, or decoded from UTF-16 behind its byte-order
// mark into decoded; any other file as its bytes stand.
std::string_view ProfileText(std::string_view content, std::string& decoded) {
  if (content.starts_with("\xEF\xBB\xBF")) {
    return content.substr(3);
  }
  if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
    decoded = Utf16ToUtf8(content.substr(2), content.front() == '\xFE');
    return decoded;
  }
  return content;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key) {
  std::string decoded;
  std::string_view text = ProfileText(content, decoded);
  section = Trim(section);
  key = Trim(key);
  // Lines before the first header belong to a section with the empty name.
  bool inSection = section.empty();
  while (!text.empty()) {
    // Any CR or LF ends a line, and so does the end of the file; blank lines hold nothing.
    std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));

    // A header starts with "[" and holds a "]"; the name runs to the last "]", the rest is ignored.
    std::size_t close = line.rfind(']');
    if (line.starts_with('[') && close != std::string_view::npos) {
      // Only the first section of a name is searched: its end is the end of the search.
      if (inSection) {
        return std::nullopt;
      }
      inSection = SameName(Trim(line.substr(1, close - 1)), section);
      continue;
    }

    // The key is the text before the first "=", the value all behind it. A line without "=" is
    // no key. There are no comments: ";" and "#" are bytes like any other, so ";fmtTool=x" holds
    // the key ";fmtTool". The first occurrence of the key wins.
    std::size_t equals = line.find('=');
    if (!inSection || equals == std::string_view::npos ||
        !SameName(Trim(line.substr(0, equals)), key)) {
      continue;
    }
    // A zero byte ends the value; the rest of its line is ignored.
    std::string_view value = line.substr(equals + 1);
    value = value.substr(0, value.find('\0'));
    return std::string(Unquote(Trim(value)));
  }
  return std::nullopt;
}

}  // namespace kaltrovin
