// The program's body: a tool line and a coordinate line for each drill data line that asks for
// one.
#pragma once

#include "translate/module_state.h"

namespace kaltrovin {

class LineReader;
class ProgramWriter;
class RunObserver;
struct DrillSettings;

// Writes the program's body: a tool line for every drill data line with a "T", and a coordinate
// line for every line that gives an X or a Y (and holds no "XY"). Tool and coordinates are modal.
void TranslateDrillData(LineReader& drillData, ProgramWriter& target, const DrillSettings& settings,
                        const ToolRadii& toolRadius, RunObserver* observer);

}  // namespace kaltrovin
