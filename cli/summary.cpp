/*
 * Turns a drill record into plain text for the user: a summary block and, separately, warning
 * lines. The summary makes one row per entry of the record's tools, lays the rows out in columns
 * and adds the extent; the warnings walk the same entries and pick out tools that the tool table
 * does not define. Both only read the record and return strings whose lines end in a newline, so
 * printing is left to the caller.
 */
#include "cli/summary.h"

#include <algorithm>
#include <vector>

#include "cli/decimal_text.h"

namespace kaltrovin {
namespace {

constexpr int kDecimals = 3;

// One line of the tool list.
struct ToolRow {
  std::string label;
  std::string radius;
  std::size_t holes;
};

ToolRow RowOf(const ToolKey& tool, const ToolUse& use) {
  if (!tool) {
    // The empty radius is padded to blanks later, so the hole counts still line up.
    return {"no tool", "", use.holes};
  }
  return {ToolName(*tool), "radius " + DecimalText(use.radius, kDecimals), use.holes};
}

// width must be at least text.size(): the subtraction is unsigned and would wrap to a huge count.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// The rows in columns: labels and radii padded to the widest, hole counts aligned right.
std::string ToolList(const std::vector<ToolRow>& rows) {
  // Widths need a full pass over the rows before the first line can be written.
  std::size_t labelWidth = 0;
  std::size_t radiusWidth = 0;
  std::size_t countWidth = 0;
  for (const ToolRow& row : rows) {
    labelWidth = std::max(labelWidth, row.label.size());
    radiusWidth = std::max(radiusWidth, row.radius.size());
    countWidth = std::max(countWidth, std::to_string(row.holes).size());
  }
  std::string out;
  for (const ToolRow& row : rows) {
    // With counts 5 and 12, countWidth is 2, so the 5 gets one blank before it.
    out += "  " + Padded(row.label, labelWidth) + "  " + Padded(row.radius, radiusWidth) + "  " +
           std::string(countWidth - std::to_string(row.holes).size(), ' ') +
           Counted(row.holes, "hole") + "\n";
  }
  return out;
}

std::string ExtentLine(const Extent& e) {
  return "  X " + DecimalText(e.minX, kDecimals) + " to " + DecimalText(e.maxX, kDecimals) +
         ", Y " + DecimalText(e.minY, kDecimals) + " to " + DecimalText(e.maxY, kDecimals) + "\n";
}

}  // namespace

std::string Counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string ToolName(std::int32_t toolNo) {
  return "T" + std::to_string(toolNo);
}

std::string FormatSummary(const DrillRecord& record, std::string_view targetName) {
  const auto& tools = record.Tools();
  // Holes drilled with no tool have an entry too, which gets a row but is not counted as a tool.
  std::size_t numbered = static_cast<std::size_t>(
      std::ranges::count_if(tools, [](const auto& entry) { return entry.first.has_value(); }));
  std::string out = std::string(targetName) + ": " + Counted(record.HoleCount(), "hole") +
                    " with " + Counted(numbered, "tool") + "\n";
  std::vector<ToolRow> rows;
  rows.reserve(tools.size());
  for (const auto& [tool, use] : tools) {
    rows.push_back(RowOf(tool, use));
  }
  out += ToolList(rows);
  if (const std::optional<Extent>& extent = record.HoleExtent()) {
    out += ExtentLine(*extent);
  }
  return out;
}

std::string FormatWarnings(const DrillRecord& record, std::string_view targetName,
                           std::string_view toolTableName) {
  std::string out;
  for (const auto& [tool, use] : record.Tools()) {
    // Without a tool number there is nothing to look up in the table.
    if (!tool || record.IsDefined(*tool)) {
      continue;
    }
    out += std::string(kWarningPrefix) + std::string(targetName) + ": tool " +
           std::to_string(*tool) + " drills " + Counted(use.holes, "hole") +
           " but is not in the tool table '" + std::string(toolTableName) + "': ";
    out += use.radius == 0 ? "its radius is 0\n"
                           : "its radius " + DecimalText(use.radius, kDecimals) +
                                 " is left from an earlier conversion\n";
  }
  return out;
}

}  // namespace kaltrovin
