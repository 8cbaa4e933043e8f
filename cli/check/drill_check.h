// The diagnosis of one drill file.
#pragma once

#include <cstdio>

#include "cli/check/finding.h"

namespace kaltrovin {
struct DrillSettings;
}

namespace kaltrovin::check {

struct ToolTableFacts;

// Reads the drill file from the start of the stream and finds where the translation, with these
// settings and this tool table (none: not given), will not mean what the file means.
FindingList CheckDrillFile(std::FILE* drill, const DrillSettings& settings,
                           const ToolTableFacts* table);

}  // namespace kaltrovin::check
