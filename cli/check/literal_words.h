// The Excellon words of a drill file line, as far as the diagnosis needs them.
#pragma once

#include <cstddef>
#include <string_view>

namespace kaltrovin::check {

// The position of the line's first character that is no blank, or its length.
std::size_t FirstNonBlank(std::string_view line);

// A comment line: its first character that is no blank is ";".
bool IsComment(std::string_view line);

// Whether the line begins, after blanks, with word, and the word ends there (at the end of the
// line, or before a character that is no letter or digit).
bool StartsWithWord(std::string_view line, std::string_view word);

// Whether the "X" or "Y" at position at has a number right behind it: an optional sign, then
// digits with an optional decimal point. None does at a position outside the line (npos).
bool CoordinateAt(std::string_view line, std::size_t at);

// The position of the first code word letter + number with the number in [first, last], such as
// G00 to G03 (the number may have leading zeros); npos if there is none.
std::size_t FindCode(std::string_view line, char letter, int first, int last);

// The end of the text of the tool number behind the "T" at position at, or at + 1 if none follows.
std::size_t ToolNumberEnd(std::string_view line, std::size_t at);

// Follows the header, from "M48" to "%" or "M95".
class HeaderTracker {
 public:
  // Whether the line lies inside the header (the lines that open and close it do not).
  bool InHeader(std::string_view line);

 private:
  bool inHeader_ = false;
};

}  // namespace kaltrovin::check
