#pragma once

#include <string>
#include <string_view>

namespace kaltrovin {

// Converts Windows-1252 text to UTF-8. Bytes that code page leaves undefined become U+FFFD.
std::string Cp1252ToUtf8(std::string_view text);

}  // namespace kaltrovin
