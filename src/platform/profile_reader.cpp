#include "platform/profile_reader.h"

#include <algorithm>
#include <cstdint>

#include "text/utf8.h"

namespace kaltrovin {
namespace {

char FoldAsciiLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool IsProfileBlank(char c) {
  return (c >= '\t' && c <= '\r') || c == '\x1A' || c == ' ';
}

std::string_view TrimProfileBlanks(std::string_view s) {
  while (!s.empty() && IsProfileBlank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsProfileBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

bool SameProfileName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, FoldAsciiLetter, FoldAsciiLetter);
}

namespace {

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

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first maxCharacters characters of text; a UTF-8 text is cut only between characters.
std::string CutToCharacters(std::string_view text, std::size_t maxCharacters, bool utf8) {
  if (!utf8) {
    return std::string(text.substr(0, maxCharacters));
  }
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsUtf8Continuation(text[i]) && characters++ == maxCharacters) {
      return std::string(text.substr(0, i));
    }
  }
  return std::string(text);
}

}  // namespace

ProfileText::ProfileText(std::string_view content) : text_(content) {
  if (content.starts_with("\xEF\xBB\xBF")) {
    text_ = content.substr(3);
    marked_ = true;
  } else if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
    decoded_ = Utf16ToUtf8(content.substr(2), content.front() == '\xFE');
    text_ = decoded_;
    marked_ = true;
    utf16_ = true;
  }
}

std::optional<std::string_view> SectionName(std::string_view line) {
  std::size_t close = line.rfind(']');
  if (!line.starts_with('[') || close == std::string_view::npos) {
    return std::nullopt;
  }
  return TrimProfileBlanks(line.substr(1, close - 1));
}

KeptProfile::KeptProfile(std::optional<std::string_view> content, std::string_view section)
    : readable_(content.has_value()) {
  if (!content) {
    return;
  }
  const ProfileText text(*content);
  marked_ = text.Marked();
  section = TrimProfileBlanks(section);
  // Lines before the first header belong to a section with the empty name.
  bool inSection = section.empty();
  ForEachProfileLine(text.Text(), [&](const ProfileLine& line) {
    if (line.text.empty()) {
      return true;  // a blank line holds nothing
    }
    if (std::optional<std::string_view> name = SectionName(line.text)) {
      // Only the first section of a name is kept: its end is the end of the reading.
      if (inSection) {
        return false;
      }
      inSection = SameProfileName(*name, section);
    } else if (inSection) {
      lines_.append(line.text).push_back('\n');
    }
    return true;
  });
}

std::optional<std::string> KeptProfile::Find(std::string_view key) const {
  key = TrimProfileBlanks(key);
  std::optional<std::string> value;
  // The key is the text before the first "=", the value all behind it; a line without "=" names
  // a key without a value. There are no comments: ";" and "#" are bytes like any other, so
  // ";fmtTool=x" holds the key ";fmtTool". The first occurrence of the key wins.
  ForEachProfileLine(lines_, [&](const ProfileLine& kept) {
    std::string_view line = kept.text;
    std::size_t equals = line.find('=');
    if (!SameProfileName(TrimProfileBlanks(line.substr(0, equals)), key)) {
      return true;
    }
    if (equals != std::string_view::npos) {
      // A zero byte ends the value; the rest of its line is ignored.
      std::string_view text = line.substr(equals + 1);
      value = std::string(Unquote(TrimProfileBlanks(text.substr(0, text.find('\0')))));
    }
    return false;
  });
  return value;
}

std::string KeptProfile::ReadString(const char* key, const char* defaultText,
                                    std::size_t maxCharacters) {
  std::optional<std::string> value = Find(key);
  return CutToCharacters(value ? *value : std::string_view(defaultText),
                         std::min(maxCharacters, kProfileValueLength), marked_);
}

}  // namespace kaltrovin
