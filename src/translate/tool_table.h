#pragma once

#include "translate/module_state.h"

namespace kaltrovin {

class LineReader;
class Platform;
class RunObserver;

// Reads "T<number> <diameter>" lines into toolRadius as diameter x ddmUnit x 0.5. A tool number
// outside 0 to 100 shows an error box and changes nothing; the reading goes on.
void ReadToolTable(LineReader& toolTable, double ddmUnit, ToolRadii& toolRadius, Platform& platform,
                   RunObserver* observer);

}  // namespace kaltrovin
