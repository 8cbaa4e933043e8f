/*
 * Compares two names by the identity of the files they reach, and by their normalized paths only
 * when neither has one.
 */
#include "cli/common/same_file.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/files.h"

namespace kaltrovin {

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileIdentity> identityA = IdentifyFile(a.c_str());
  const std::optional<FileIdentity> identityB = IdentifyFile(b.c_str());
  // With just one identity found, the optionals differ and the answer is false.
  if (identityA || identityB) {
    return identityA == identityB;
  }
  // Here "x/../out" and "out" compare equal.
  std::error_code ignored;
  return std::filesystem::absolute(a, ignored).lexically_normal() ==
         std::filesystem::absolute(b, ignored).lexically_normal();
}

const std::string* SameFileAmong(const std::string& file,
                                 std::span<const std::string* const> others) {
  for (const std::string* other : others) {
    if (other && SameFile(file, *other)) {
      return other;
    }
  }
  return nullptr;
}

}  // namespace kaltrovin
