// What the command tells about each program it wrote, made from the run's events alone.
#pragma once

#include <string>
#include <string_view>

#include "cli/drill_record.h"

namespace kaltrovin {

// What every warning line of the command starts with.
inline constexpr std::string_view kWarningPrefix = "kaltrovin: warning: ";

// "1 hole", "2 holes".
std::string Counted(std::size_t count, std::string_view noun);

// "T12": how the summary and the preview name a tool.
std::string ToolName(std::int32_t toolNo);

// A short block: the holes, one line per tool with its radius and holes, the extent.
std::string FormatSummary(const DrillRecord& record, std::string_view targetName);

// One warning line for every tool that drills holes but that the tool table does not define.
std::string FormatWarnings(const DrillRecord& record, std::string_view targetName,
                           std::string_view toolTableName);

}  // namespace kaltrovin
