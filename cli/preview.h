// The drill map of a program as SVG: one mark per hole at its output coordinates, Y up as on the
// machine table, one colour per tool, a legend and a scale bar.
#pragma once

#include <string>

#include "cli/drill_record.h"

namespace kaltrovin {

// The picture of the holes a record kept. A hole is a circle with its tool's radius, or a small
// cross where that radius is 0; a hole whose coordinates are not finite cannot be placed.
std::string RenderPreview(const DrillRecord& record);

}  // namespace kaltrovin
