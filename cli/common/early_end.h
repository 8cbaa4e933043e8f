// Where an input ends early: the conversion, as the module, stops at a Ctrl-Z byte (0x1A), as
// text mode on Windows does.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace kaltrovin {

struct EarlyEnd {
  std::size_t line = 0;       // the line that holds the first Ctrl-Z, counted from 1
  std::size_t at = 0;         // the byte's position in its line
  std::string text;           // the line up to the byte, cut as the conversion cuts lines
  bool restOfLine = false;    // text follows the byte on its line
  std::size_t linesLeft = 0;  // the lines after it, which the conversion does not read
};

// Reads the stream from its start to find its first Ctrl-Z; none where there is none.
std::optional<EarlyEnd> FindEarlyEnd(std::FILE* stream);

// Reads the file anew to find its first Ctrl-Z; none where there is none, or where it is no
// regular file that can be read again (a pipe, a terminal).
std::optional<EarlyEnd> FindEarlyEnd(const char* path);

}  // namespace kaltrovin
