// The number of tool and coordinate lines a program's body must hold, counted from the drill data
// alone, independently of the translation's code.
#pragma once

#include <cstdint>
#include <string_view>

namespace kaltrovin::fuzz {

struct BodyCounts {
  std::uint64_t toolLines = 0;
  std::uint64_t coordinateLines = 0;
  friend bool operator==(const BodyCounts&, const BodyCounts&) = default;
};

// One tool line for every line with a "T"; one coordinate line for every line with an "X" or a
// "Y" that holds no "XY". Lines end at line feeds (the last one may lack it), a Ctrl-Z ends the
// data, and a line's text ends at a zero byte and after 199 characters.
BodyCounts ExpectedBody(std::string_view drillData);

}  // namespace kaltrovin::fuzz
