// The words of one line of a drill file, letter by letter, and the G and M codes the reader
// follows; what the line means is the reader's to decide.
#pragma once

#include <cstddef>
#include <string_view>

#include "excellon/numbers.h"
#include "excellon/program.h"

namespace kaltrovin::excellon {

// The G codes the reader follows. G00 to G03 move in a routed path (rapid, linear, arcs).
enum GCode : int {
  kRapidMove = 0,
  kLinearCut = 1,
  kClockwiseArc = 2,
  kAnticlockwiseArc = 3,
  kDrillMode = 5,
  kInchMode = 70,
  kMetricMode = 71,
  kCannedDrill = 81,
  kSlot = 85,
  kAbsolute = 90,
  kIncremental = 91,
  kZeroSet = 93,
};

// The M codes the reader follows besides the quiet ones.
enum MCode : int {
  kPatternEnd = 1,
  kPatternAtOffset = 2,  // with coordinates; without, an old end of program
  kStepAndRepeatEnd = 8,
  kPatternStart = 25,
  kPatternStartToo = 31,  // as some machines write M25
  kPlunge = 15,           // the router's tool down: the moves that follow cut
  kRetract = 16,          // tool up
  kRetractAndEnd = 17,    // tool up, at the end of a path
  kHeaderStart = 48,
  kMetric = 71,
  kInch = 72,
  kHeaderEnd = 95,
};

// The G or M codes of one line; lines carry one or two.
struct Codes {
  static constexpr std::size_t kMost = 4;
  int codes[kMost] = {};
  std::size_t count = 0;
  const int* begin() const { return codes; }
  const int* end() const { return codes + count; }
  bool Add(int code) {
    if (count == kMost) {
      return false;
    }
    codes[count++] = code;
    return true;
  }
};

// What one line says, word by word.
struct LineWords {
  bool understood = true;
  int tool = -1;
  bool toolDiameter = false;
  Number diameter;
  Codes gCodes;
  Codes mCodes;
  int repeats = -1;
  Number x, y;          // the coordinates (behind G85: the slot's end)
  Number slotX, slotY;  // before G85: the slot's start
  bool slot = false;
  bool arc = false;  // A, I or J: an arc of a route
  ArcWords arcWords;
};

// Reads the words of a line, in either case; they end at a comment (';') or a carriage return.
// understood is false for a letter the reader does not know, a letter without a number, or too
// many codes.
LineWords ReadWords(std::string_view line);

// The words of a line of coordinates alone, X, Y or X then Y, each letter with its number right
// behind it ("X12.5Y-3", "y4 ;hole"), as ReadWords reads them; false for any other line, which
// ReadWords then reads. Most lines are such: without a LineWords to fill, their reading was
// measured at about 100 instructions fewer per line.
inline bool ReadPlainCoordinates(std::string_view line, Number& x, Number& y) {
  const char* p = line.data();
  const char* const end = p + line.size();
  x = Number{};
  y = Number{};
  const auto at = [&](char letter) {
    return p != end && (*p == letter || *p == letter - 'A' + 'a');
  };
  if (at('X')) {
    p = ScanNumber(p + 1, end, x);
    if (!x.present) {
      return false;
    }
  }
  if (at('Y')) {
    p = ScanNumber(p + 1, end, y);
    if (!y.present) {
      return false;
    }
  }
  while (p != end && (*p == ' ' || *p == '\t')) {
    ++p;
  }
  return (x.present || y.present) && (p == end || *p == ';' || *p == '\r');
}

// Whether the line gives the code.
inline bool HasCode(const Codes& codes, int code) {
  for (int given : codes) {
    if (given == code) {
      return true;
    }
  }
  return false;
}

// A line of step and repeat: the start or end of a pattern, a repeat of it at an offset (with
// M70, M80 or M90 behind, swapped or mirrored), or the end of them all.
bool IsPattern(const LineWords& words);

// A header or setup line, or an operator message (M47), that places no hole and changes nothing
// the reader keeps: "FMAT,2", "VER,1", "M47,ALIGN".
bool IsSetupLine(std::string_view line);

// A setting of the drilling machine in the header, such as "ICI,OFF" or "BLKD,1": a word, a comma
// and its value.
bool IsHeaderSetting(std::string_view line);

}  // namespace kaltrovin::excellon
