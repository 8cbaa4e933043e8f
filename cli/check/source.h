// The lines of an input, read exactly as the conversion reads them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "translate/line_reader.h"

namespace kaltrovin::check {

// One line of an input.
struct SourceLine {
  std::size_t number = 0;  // from 1
  std::string_view text;   // at most 199 characters, without the line end
  std::size_t length = 0;  // the characters the line holds in the file, before any cut
  bool ended = true;       // a line feed ends it
};

// Calls visit with every line of the input's content.
template <typename Visit>
void ForEachLine(std::string_view content, Visit&& visit) {
  LineReader reader(content);
  SourceLine line;
  while (reader.ReadLine(line.text)) {
    ++line.number;
    line.length = reader.LastLineLength();
    line.ended = reader.LastLineEnded();
    visit(static_cast<const SourceLine&>(line));
  }
}

}  // namespace kaltrovin::check
