// What the command tells about each program it wrote, made from the run's events alone.
#pragma once

#include <string>
#include <string_view>

#include "cli/drill_record.h"
#include "cli/early_end.h"

namespace kaltrovin {

// What every warning line of the command starts with.
inline constexpr std::string_view kWarningPrefix = "kaltrovin: warning: ";

// "1 hole", "2 holes".
std::string Counted(std::size_t count, std::string_view noun);

// The text and blanks up to width, for columns.
std::string Padded(const std::string& text, std::size_t width);

// "T12": how the summary and the preview name a tool.
std::string ToolName(std::int32_t toolNo);

// A short block: the holes, one line per tool with its radius and holes, the extent.
std::string FormatSummary(const DrillRecord& record, std::string_view targetName);

// The files a program's warnings name, as given.
struct ProgramNames {
  std::string_view target;  // or "standard output"
  std::string_view drillFile;
  std::string_view toolTable;
};

// The warning lines about a program: every tool that drills holes without a radius from the tool
// table; holes from lines whose X or Y has no number; an extent that no board has; a drill file
// whose input ends early.
std::string FormatWarnings(const DrillRecord& record, const std::optional<EarlyEnd>& earlyEnd,
                           const ProgramNames& names);

}  // namespace kaltrovin
