#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kaltrovin {

class LineReader;
class ProgramWriter;
class RunObserver;
struct DrillSettings;
struct ModuleState;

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

// Reads a drill data line in one pass: each number is read where its letter is found, and the
// search for letters goes on behind it, as no number holds a "T", an "X" or a "Y".
DrillLine ReadDrillLine(std::string_view line, std::int16_t drillCoordFix, std::string& digitBuf);

// The letters alone, as ReadDrillLine finds them.
LineLetters FindLineLetters(std::string_view line);

// Writes the program's body: a tool line for every drill data line with a "T", and a coordinate
// line for every line that gives an X or a Y (and holds no "XY"). Tool and coordinates are modal.
void TranslateDrillData(LineReader& drillData, ProgramWriter& target, const DrillSettings& settings,
                        ModuleState& state, RunObserver* observer);

// The coordinate written right behind an "X" or a "Y", and how many characters of text it was
// read from. With drillCoordFix 0 it is the leading decimal number; otherwise the leading run of
// up to drillCoordFix digits, padded with zeros on the right to drillCoordFix digits (in digitBuf,
// which holds drillCoordFix + 1 characters). Where there is none it is 0, read from nothing.
struct Coord {
  double value = 0;
  std::size_t length = 0;
};
Coord DecodeCoord(std::string_view text, std::int16_t drillCoordFix, std::string& digitBuf);

// How many digits of a fixed-width coordinate come from text: its leading run of digits, at most
// width of them. Zeros fill the rest of the width.
std::size_t KeptDigits(std::string_view text, std::size_t width);

}  // namespace kaltrovin
