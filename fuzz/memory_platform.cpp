#include "fuzz/memory_platform.h"

#include <algorithm>

#include "platform/profile_reader.h"

namespace kaltrovin::fuzz {
namespace {

// What GetPrivateProfileStringA places in a buffer of 199 bytes.
constexpr std::size_t kProfileValueLength = 198;

}  // namespace

std::string MemoryPlatform::ReadProfileString(const char* section, const char* key,
                                              const char* defaultText, const char* /*file*/) {
  std::string text = FindProfileValue(profile_, section, key).value_or(defaultText);
  text.resize(std::min(text.size(), kProfileValueLength));
  return text;
}

}  // namespace kaltrovin::fuzz
