// The one rule for "an output is one of the inputs": two names are one file where they reach the
// same existing file (its device and inode, or the Windows file index: hard and symbolic links
// included), or, while neither exists, where they name the same place.
#pragma once

#include <span>
#include <string>

namespace kaltrovin {

bool SameFile(const std::string& a, const std::string& b);

// The first of the others that names the same file as file, if any; null entries are skipped.
const std::string* SameFileAmong(const std::string& file,
                                 std::span<const std::string* const> others);

}  // namespace kaltrovin
