// The diagnosis of one drill file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/check/finding.h"
#include "cli/check/meaning.h"

namespace kaltrovin {
struct DrillSettings;
}

namespace kaltrovin::check {

struct ToolTableFacts;

// Reads the drill file's content by its meaning, and literally as the conversion does; finds
// where the conversion, with these settings and this tool table (none: not given), will not drill
// what the file means. None where the file expands to more than maxHoles holes.
std::optional<FindingList> CheckDrillFile(std::string_view content, const DrillSettings& settings,
                                          const ToolTableFacts* table, const CheckNames& names,
                                          std::size_t maxHoles);

}  // namespace kaltrovin::check
