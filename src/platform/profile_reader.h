// Reading a profile (INI) file by the rules of the Windows profile reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaltrovin {

// The value of key in the first section named section of a profile file's content, or nullopt
// where the section or the key is missing.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key);

}  // namespace kaltrovin
