// The profile reader on any file content. The input's first line is the section name, its
// second line the key, and the rest the content of the profile file.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz/take_part.h"
#include "platform/profile_reader.h"

namespace {

bool IsUtf16(std::string_view content) {
  return content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF");
}

// Whether the reader decodes the file: UTF-16, or UTF-8 behind its byte-order mark.
bool IsDecoded(std::string_view content) {
  return IsUtf16(content) || content.starts_with("\xEF\xBB\xBF");
}

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view section = kaltrovin::fuzz::TakePart(input, '\n');
  std::string_view key = kaltrovin::fuzz::TakePart(input, '\n');
  if (key.find('\0') != std::string_view::npos) {
    return 0;  // keys are C strings
  }
  kaltrovin::KeptProfile profile(input, section);
  std::optional<std::string> value = profile.Find(key);
  if (!value) {
    return 0;
  }
  // A value lies within one line, and a zero byte ends it.
  if (value->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    Fail("the value holds a line break or a zero byte");
  }
  // Bytes are taken from the file, never made up (UTF-16 files are decoded first).
  if (!IsUtf16(input) && input.find(*value) == std::string_view::npos) {
    Fail("the value is not a piece of the file");
  }
  // A cut value is the start of the value, and a decoded file's value is cut between characters.
  std::string cut =
      profile.ReadString(std::string(key).c_str(), "", kaltrovin::kProfileValueLength);
  if (!value->starts_with(cut)) {
    Fail("the cut value is not the start of the value");
  }
  if (IsDecoded(input) && cut.size() < value->size() && IsUtf8Continuation((*value)[cut.size()])) {
    Fail("the value is cut inside a character");
  }
  return 0;
}
