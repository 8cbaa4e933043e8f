// A drill prepared for a profile and converted with the module's run, as a user runs
// `kaltrovin prepare` and then the conversion: the program's holes beside the prepared ones.
#pragma once

#include <cstddef>
#include <string>

#include "cli/prepare/placement.h"
#include "excellon/excellon.h"

namespace kaltrovin::test {

struct RoundTrip {
  std::string failure;  // why prepare refused to write; empty when it wrote
  std::size_t holes = 0;
  std::size_t programHoles = 0;  // coordinate lines of the program
  double worstPosition = 0;      // the largest distance of a program hole from its hole, mm
  double worstDiameter = 0;      // the largest difference of a tool diameter, mm
  std::size_t holesWithoutDiameter = 0;
  std::size_t messages = 0;  // error boxes of the conversion
  // The program of the prepared file with its mark lines taken out: the marks must change no
  // byte of it.
  bool sameWithoutMark = false;
  // The largest distance of a hole the reader reads from the prepared file from its hole, mm:
  // the reader reads a prepared file as the conversion does. Infinite where the counts differ.
  double worstReread = 0;
};

// The prepared text without the lines that mark it: the units line and the mark.
std::string WithoutMark(const std::string& preparedDrill);

// Prepares the drill for the profile (a profile file's text), converts the prepared files, and
// compares: each coordinate line, less the profile's ofs, with its hole, and each tool line's
// radius with the hole's diameter.
RoundTrip PrepareAndConvert(const excellon::Drill& drill, const std::string& profileText,
                            excellon::Units machineUnits = excellon::Units::Millimetre,
                            const prepare::Placement& placement = {}, bool optimise = false);

}  // namespace kaltrovin::test
