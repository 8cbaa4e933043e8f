#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "translate/module_state.h"

namespace kaltrovin {

class LineReader;
class Platform;
class RunObserver;

// What one tool table line supplies, scanned with "T%d %lf": only a line that begins with "T"
// supplies anything, and a diameter only behind a tool number.
struct ToolTableLine {
  std::optional<std::int32_t> toolNo;
  std::optional<double> diameter;
  std::size_t diameterEnd = 0;  // where the diameter's text ends in the line
};
ToolTableLine ScanToolTableLine(std::string_view line);

// Reads "T<number> <diameter>" lines into toolRadius as diameter x ddmUnit x 0.5. A tool number
// outside 0 to 100 shows an error box and changes nothing; the reading goes on. Returns how many
// such boxes were shown.
std::size_t ReadToolTable(LineReader& toolTable, double ddmUnit, ToolRadii& toolRadius,
                          Platform& platform, RunObserver* observer);

}  // namespace kaltrovin
