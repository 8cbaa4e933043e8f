// Reading a profile (INI) file by the rules of the Windows profile reader.
#pragma once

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
  // Whether the file was decoded (UTF-8 or UTF-16 behind a byte-order mark): its text is UTF-8,
  // and its characters are counted as such. Any other file is one byte per character.
  bool decoded_ = false;
  std::string lines_;  // the lines of the first section of that name, as the file holds them
};

}  // namespace kaltrovin
