/*
 * Formats counts, columns and tool names for messages.
 */
#include "cli/common/words.h"

#include <algorithm>

namespace kaltrovin {

std::string Counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string_view Agreeing(std::size_t count, std::string_view one, std::string_view many) {
  return count == 1 ? one : many;
}

std::string Padded(const std::string& text, std::size_t width) {
  // The min keeps the unsigned subtraction from wrapping: at width 8, 3 characters gain 5 blanks
  // and 10 gain none, uncut.
  return text + std::string(width - std::min(width, text.size()), ' ');
}

std::string ToolName(std::int32_t toolNo) {
  return "T" + std::to_string(toolNo);
}

}  // namespace kaltrovin
