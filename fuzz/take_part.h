// Splitting one fuzz input into the parts a target needs.
#pragma once

#include <string_view>

namespace kaltrovin::fuzz {

// The input up to the first delimiter (or all of it), which is taken off the input with it.
inline std::string_view TakePart(std::string_view& input, char delimiter) {
  const std::size_t end = input.find(delimiter);
  const std::string_view part = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return part;
}

}  // namespace kaltrovin::fuzz
