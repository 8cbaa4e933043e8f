#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaltrovin {

class LineReader;
class ProgramWriter;
class RunObserver;
struct DrillSettings;
struct ModuleState;

// Writes the program's body: a tool line for every drill data line with a "T", and a coordinate
// line for every line that gives an X or a Y (and holds no "XY"). Tool and coordinates are modal.
void TranslateDrillData(LineReader& drillData, ProgramWriter& target, const DrillSettings& settings,
                        ModuleState& state, RunObserver* observer);

// The coordinate written right behind an "X" or a "Y". With drillCoordFix 0 it is the leading
// decimal number; otherwise the leading run of up to drillCoordFix digits, padded with zeros on
// the right to drillCoordFix digits (in digitBuf, which holds drillCoordFix + 1 characters).
double DecodeCoord(std::string_view text, std::int16_t drillCoordFix, std::string& digitBuf);

}  // namespace kaltrovin
