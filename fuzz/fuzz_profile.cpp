// The profile reader on any file content. The input's first line is the section name, its
// second line the key, and the rest the content of the profile file.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/profile_reader.h"

namespace {

std::string_view TakeLine(std::string_view& input) {
  std::size_t lf = input.find('\n');
  std::string_view line = input.substr(0, lf);
  input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
  return line;
}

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
  std::string_view section = TakeLine(input);
  std::string_view key = TakeLine(input);
  std::optional<std::string> value = kaltrovin::FindProfileValue(input, section, key);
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
