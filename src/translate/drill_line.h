// The literal reading of one drill data line: where its letters T, X and Y are, and the numbers
// behind them. The translation's loop and `kaltrovin check` read lines with these functions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/digits.h"
#include "text/scan.h"

namespace kaltrovin {

// Where the translation finds its letters in one drill data line (positions, or npos).
struct LineLetters {
  std::size_t tool = std::string_view::npos;  // the first "T": the line is a tool line
  std::optional<std::int32_t> toolNo;         // the number behind that "T", if one follows
  std::size_t x = std::string_view::npos;     // the first "X" and the first "Y", unless the
  std::size_t y = std::string_view::npos;     // line holds "XY"
};

// What the translation takes from one drill data line: its letters, and the coordinates behind
// letters.x and letters.y where it has them (DecodeCoord).
struct DrillLine {
  LineLetters letters;
  double x = 0;
  double y = 0;
};

// The coordinate written right behind an "X" or a "Y", and how many characters of text it was
// read from. With drillCoordFix 0 it is the leading decimal number; otherwise the leading run of
// up to drillCoordFix digits, padded with zeros on the right to drillCoordFix digits. Where there
// is none it is 0, read from nothing.
struct Coord {
  double value = 0;
  std::size_t length = 0;
};

// How many digits of a fixed-width coordinate come from text: its leading run of digits, at most
// width of them. Zeros fill the rest of the width.
std::size_t KeptDigits(std::string_view text, std::size_t width);

// The letters alone, as ReadDrillLine finds them.
LineLetters FindLineLetters(std::string_view line);

namespace drill_line_detail {

// A fixed-width coordinate of 20 digits or more; out of line, so that the reading of every line
// stays small. digitBuf holds the kept digits and the power of ten of the zeros that pad them.
Coord DecodeWideCoord(std::string_view text, std::size_t width, std::string& digitBuf);

// Reads the tool number behind the "T" that ends at from, if any; returns where the search for
// letters goes on.
inline std::size_t TakeToolNo(std::string_view line, std::size_t from, LineLetters& letters) {
  std::int32_t toolNo = 0;
  const char* end = line.data() + line.size();
  const char* numberEnd = ScanInt32(line.data() + from, end, toolNo);
  if (numberEnd == nullptr) {
    return from;
  }
  letters.toolNo = toolNo;
  return static_cast<std::size_t>(numberEnd - line.data());
}

}  // namespace drill_line_detail

// Inlined into the reading of every line: as a call it was measured at 834 instead of 789
// instructions per line (decimal), 764 instead of 721 (fixed width).
inline Coord DecodeCoord(std::string_view text, std::int16_t drillCoordFix, std::string& digitBuf) {
  if (drillCoordFix <= 0) {
    double value = 0;
    const char* end = ScanDecimal(text.data(), text.data() + text.size(), value);
    return {value, end == nullptr ? 0 : static_cast<std::size_t>(end - text.data())};
  }
  const auto width = static_cast<std::size_t>(drillCoordFix);
  if (width < kPowersOfTen.size()) {
    // The padded digits form an integer below 10^19: converting it rounds exactly as reading
    // its decimal text would.
    std::uint64_t value = 0;
    const char* first = text.data();
    const auto digits = static_cast<std::size_t>(
        TakeDigits(first, first + std::min(width, text.size()), value) - first);
    return {static_cast<double>(value * kPowersOfTen[width - digits]), digits};
  }
  return drill_line_detail::DecodeWideCoord(text, width, digitBuf);
}

// Reads a drill data line in one pass: each number is read where its letter is found, and the
// search for letters goes on behind it, as no number holds a "T", an "X" or a "Y". Inlined into
// the translation's loop, which keeps the fields in registers: as a call that returns them through
// memory it was measured at 835 instead of 789 instructions per line (decimal).
inline DrillLine ReadDrillLine(std::string_view line, std::int16_t drillCoordFix,
                               std::string& digitBuf) {
  constexpr std::size_t npos = std::string_view::npos;
  DrillLine result;
  LineLetters& letters = result.letters;
  std::size_t x = npos;
  std::size_t y = npos;
  bool xy = false;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i++];
    if (c < 'T' || c > 'Y') {
      continue;  // outside numbers, most bytes are other letters, signs and spaces
    }
    if (c == 'T' && letters.tool == npos) {
      letters.tool = i - 1;
      i = drill_line_detail::TakeToolNo(line, i, letters);
    } else if (c == 'X') {
      xy = xy || (i < line.size() && line[i] == 'Y');
      if (x == npos) {
        x = i - 1;
        const Coord coord = DecodeCoord(line.substr(i), drillCoordFix, digitBuf);
        result.x = coord.value;
        i += coord.length;
      }
    } else if (c == 'Y' && y == npos) {
      y = i - 1;
      const Coord coord = DecodeCoord(line.substr(i), drillCoordFix, digitBuf);
      result.y = coord.value;
      i += coord.length;
    }
  }
  if (!xy) {
    letters.x = x;
    letters.y = y;
  }
  return result;
}

}  // namespace kaltrovin
