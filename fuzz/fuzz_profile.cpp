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

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view section = kaltrovin::fuzz::TakePart(input, '\n');
  std::string_view key = kaltrovin::fuzz::TakePart(input, '\n');
  std::optional<std::string> value = kaltrovin::KeptProfile(input, section).Find(key);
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
  return 0;
}
