// What the command tells about each program it wrote, made from the run's events alone.
#pragma once

#include <string>
#include <string_view>

#include "cli/common/early_end.h"
#include "cli/common/words.h"
#include "cli/convert/drill_record.h"

namespace kaltrovin {

// A short block: the holes, one line per tool with its radius and holes, the extent.
std::string FormatSummary(const DrillRecord& record, std::string_view targetName);

// The files a program's warnings name, as given.
struct ProgramNames {
  std::string_view target;  // or "standard output"
  std::string_view drillFile;
  std::string_view toolTable;
};

// The warning lines about a program: every tool that drills holes without a radius from the tool
// table, or with one no drill has; holes from lines whose X or Y has no number; an extent that no
// board has; a drill file whose input ends early.
std::string FormatWarnings(const DrillRecord& record, const std::optional<EarlyEnd>& earlyEnd,
                           const ProgramNames& names);

// The note lines about a program, facts that change no status: every tool whose radius from the
// tool table is of a hole usually milled.
std::string FormatNotes(const DrillRecord& record, const ProgramNames& names);

// Whether a tool outside the tool table's range drills holes: they get radius 0 whatever the
// table says.
bool HasToolOutsideTable(const DrillRecord& record);

// The warning about a program that holds no hole.
std::string EmptyWarning(const ProgramNames& names);

}  // namespace kaltrovin
