// The length unit of a program's coordinates, which the profile's factors decide and the program
// does not say: found by measuring the program's holes against the drill file's own, which the
// Excellon reader gives in millimetres.
#pragma once

#include <string_view>
#include <vector>

#include "cli/convert/drill_record.h"
#include "excellon/excellon.h"

namespace kaltrovin {

enum class LengthUnit { Millimetre, Inch, Unknown };

// The unit in which the program's extent spans what the drill file's holes span (within 2 %);
// Unknown where neither mm nor inch does, or where either side has no extent to measure.
LengthUnit ProgramUnit(const Extent& program, const std::vector<excellon::Hole>& meant);

// "mm", "in", or "units" for Unknown.
std::string_view UnitSymbol(LengthUnit unit);

}  // namespace kaltrovin
