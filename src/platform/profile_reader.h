// Reading a profile (INI) file by the rules of the Windows profile reader.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kaltrovin {

// What the Windows profile reader trims from names and values: the bytes 0x09 to 0x0D, Ctrl-Z and
// the space. The no-break space 0xA0 is a character like any other.
bool IsProfileBlank(char c);
std::string_view TrimProfileBlanks(std::string_view s);
// Names compare with ASCII letters folded; every other byte must be equal.
bool SameProfileName(std::string_view a, std::string_view b);

// The text of a profile file, by the one rule for a byte-order mark: behind a UTF-8 mark, or
// decoded from UTF-16 behind its mark into UTF-8; any other file as its bytes stand.
class ProfileText {
 public:
  explicit ProfileText(std::string_view content);
  ProfileText(const ProfileText&) = delete;
  ProfileText& operator=(const ProfileText&) = delete;

  std::string_view Text() const { return text_; }
  // Whether the text lies behind a byte-order mark: it is UTF-8, and its characters are counted
  // as such. Any other file is one byte per character.
  bool Marked() const { return marked_; }
  // Whether the file was UTF-16: its text is not the file's bytes.
  bool FromUtf16() const { return utf16_; }

 private:
  std::string decoded_;
  std::string_view text_;
  bool marked_ = false;
  bool utf16_ = false;
};

// One line of a profile's text.
struct ProfileLine {
  std::size_t number = 0;  // counted from 1
  std::string_view raw;    // as the text holds it, without the characters that end it
  std::string_view text;   // raw without the profile blanks around it
};

// Calls visit with each line of the text, blank ones included, until it returns false. A CR, an
// LF, or a CR LF ends a line; so does the end of the text, where a line ends without one.
template <typename Visit>
void ForEachProfileLine(std::string_view text, Visit visit) {
  for (std::size_t number = 1; !text.empty(); ++number) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view raw = text.substr(0, end);
    const std::size_t next = text.substr(end).starts_with("\r\n") ? end + 2 : end + 1;
    text.remove_prefix(std::min(next, text.size()));
    if (!visit(ProfileLine{number, raw, TrimProfileBlanks(raw)})) {
      return;
    }
  }
}

// The name of a section header: a trimmed line that starts with "[" and holds a "]". The name
// runs to the last "]", the rest is ignored.
std::optional<std::string_view> SectionName(std::string_view line);

// One section of a profile file's content, read once and kept: each key then looks there.
class KeptProfile final : public Profile {
 public:
  // content: the bytes of the file; none where there is no file, or it could not be read.
  KeptProfile(std::optional<std::string_view> content, std::string_view section);

  std::string ReadString(const char* key, const char* defaultText,
                         std::size_t maxCharacters) override;
  bool Readable() const override { return readable_; }

  // The value of the key in the kept section, or nullopt where the key is missing or has no
  // value.
  std::optional<std::string> Find(std::string_view key) const;

 private:
  bool readable_;
  bool marked_ = false;  // the file's text lies behind a byte-order mark (ProfileText::Marked)
  std::string lines_;    // the lines of the first section of that name, as the file holds them
};

}  // namespace kaltrovin
