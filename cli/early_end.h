// Where a drill file's input ends early: the conversion, as the module, stops at a Ctrl-Z byte
// (0x1A), as text mode on Windows does.
#pragma once

#include <cstddef>
#include <optional>

namespace kaltrovin {

struct EarlyEnd {
  std::size_t line;       // the line that holds the first Ctrl-Z, counted from 1
  std::size_t linesLeft;  // the lines after it, which the conversion does not read
};

// Reads the file anew to find its first Ctrl-Z; none where there is none, or where it is no
// regular file that can be read again (a pipe, a terminal).
std::optional<EarlyEnd> FindEarlyEnd(const char* path);

}  // namespace kaltrovin
