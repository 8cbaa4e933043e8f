// The diagnosis of one drill file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>

#include "cli/check/finding.h"
#include "cli/check/meaning.h"

namespace kaltrovin {
struct DrillSettings;
}

namespace kaltrovin::check {

struct ToolTableFacts;

// Reads the drill file from the start of the stream, literally as the conversion does and by
// its meaning, and finds where the conversion, with these settings and this tool table (none:
// not given), will not drill what the file means. None where the file expands to more than
// maxHoles holes.
std::optional<FindingList> CheckDrillFile(std::FILE* drill, const DrillSettings& settings,
                                          const ToolTableFacts* table, const CheckNames& names,
                                          std::size_t maxHoles);

}  // namespace kaltrovin::check
