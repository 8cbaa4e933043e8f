/*
 * Turns the record of a conversion into text for the user: a summary block, warning lines and note
 * lines. The functions only read the record and return strings, so printing is left to the caller.
 * Warnings and notes come back empty where there is nothing to tell. The two share the test for an
 * impossible radius, which keeps a tool that has been warned about out of the notes.
 */
#include "cli/convert/summary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cli/common/decimal_text.h"
#include "cli/prepare/literal_form.h"
#include "translate/module_state.h"

namespace kaltrovin {
namespace {

constexpr int kDecimals = 3;

// One line of the tool list.
struct ToolRow {
  std::string label;
  std::string radius;
  std::size_t holes;
};

// Holes drilled without a tool get a row of their own; its empty radius is padded like the others,
// so the hole counts stay in line.
ToolRow RowOf(const ToolKey& tool, const ToolUse& use) {
  if (!tool) {
    return {"no tool", "", use.holes};
  }
  return {ToolName(*tool), "radius " + DecimalText(use.radius, kDecimals), use.holes};
}

// The rows in columns: labels and radii padded to the widest, hole counts aligned right.
std::string ToolList(const std::vector<ToolRow>& rows) {
  // The widths need a pass of their own, since no row can be padded before the widest is known.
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
    // With counts of 5 and 120 the width is 3, so the 5 gets two spaces in front. This lines up as
    // long as Counted begins with the same digits as std::to_string.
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

// What the warnings about a drill file's meaning point to.
constexpr std::string_view kCheckAdvice =
    "; kaltrovin check shows the lines, and --prepare converts the file as its EDA tool meant it\n";

// Wider than a metre, if the program is in millimetres, as the usual profile makes it.
constexpr double kWidestBoard = 1000;

// Expects a tool that the record does not hold as defined. The number's range is tested first,
// because an entry in the table helps only a tool that the table can hold; the others are pointed
// to renumbering instead.
std::string ToolWithoutRadius(std::int32_t toolNo, const ToolUse& use, std::string_view toolTable) {
  std::string text = "tool " + std::to_string(toolNo) + " drills " + Counted(use.holes, "hole");
  if (!InRadiusTable(toolNo)) {
    const bool above = toolNo > kMaxToolNo;
    return text + ", but " +
           (above ? "it is beyond the tool table's limit of " + std::to_string(kMaxToolNo)
                  : std::string("it is below the tool table's first number, 0")) +
           ": the module cannot give it a radius; kaltrovin prepare renumbers tools " +
           (above ? "above " + std::to_string(kMaxToolNo) : std::string("into the table's range")) +
           " (--prepare converts a renumbered copy)";
  }
  text += " but is not in the tool table '" + std::string(toolTable) + "': ";
  // The table gave this tool no radius, so a value other than 0 is explained as a leftover, not as
  // a size the user chose.
  return text + (use.radius == 0 ? "its radius is 0"
                                 : "its radius " + DecimalText(use.radius, kDecimals) +
                                       " is left from an earlier conversion");
}

// A tool that drills with a radius from the tool table, as the lines about its radius name it.
std::string RadiusFromTable(std::int32_t toolNo, const ToolUse& use, const ProgramNames& names) {
  // The radius is not cut to three decimals here: 0.0004 would read as 0.000 and hide the value
  // the message is about.
  return "tool " + std::to_string(toolNo) + " drills " + Counted(use.holes, "hole") +
         " with the radius " + prepare::ShortestText(use.radius) + " from the tool table '" +
         std::string(names.toolTable) + "'";
}

// Whether no drill has the radius: 0 or less, or no number.
bool ImpossibleRadius(const ToolUse& use) {
  // The negated comparison is true for NaN as well; the second test is there for infinity, which
  // is greater than 0.
  return !(use.radius > 0) || !std::isfinite(use.radius);
}

// The warning about an extent that no board has: wider than a metre, or every hole on one point.
std::optional<std::string> ImplausibleExtent(const DrillRecord& record) {
  const std::optional<Extent>& e = record.HoleExtent();
  if (!e) {
    return std::nullopt;
  }
  double width = e->maxX - e->minX;
  double height = e->maxY - e->minY;
  // One side over the limit is enough, and a side of exactly 1000 still passes.
  if (width > kWidestBoard || height > kWidestBoard) {
    return "the holes span " + DecimalText(width, kDecimals) + " by " +
           DecimalText(height, kDecimals) +
           ": wider than any board (1000 is a metre, if the program is in millimetres)";
  }
  // A single hole has no width or height either, so only two or more holes on one point are
  // reported.
  if (width == 0 && height == 0 && record.HoleCount() > 1) {
    return "all " + Counted(record.HoleCount(), "hole") + " lie on one point, X " +
           DecimalText(e->minX, kDecimals) + " Y " + DecimalText(e->minY, kDecimals);
  }
  return std::nullopt;
}

}  // namespace

std::string FormatSummary(const DrillRecord& record, std::string_view targetName) {
  const auto& tools = record.Tools();
  // The entry for holes without a tool has no number and is not counted: T1, T2 and such an entry
  // give "2 tools" above three rows, while the hole total comes from the record.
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

std::string FormatWarnings(const DrillRecord& record, const std::optional<EarlyEnd>& earlyEnd,
                           const ProgramNames& names) {
  // Each warning is one line that begins with this text. kCheckAdvice brings its own line feed, so
  // the branches that end with it must not add another.
  std::string start = std::string(kWarningPrefix) + std::string(names.target) + ": ";
  std::string out;
  for (const auto& [tool, use] : record.Tools()) {
    // The order of the tests matters: an undefined tool with radius 0 is told that it is missing
    // from the table, not that its size is impossible. Holes without a tool get neither warning.
    if (tool && !record.IsDefined(*tool)) {
      out += start + ToolWithoutRadius(*tool, use, names.toolTable) + "\n";
    } else if (tool && ImpossibleRadius(use)) {
      out += start + RadiusFromTable(*tool, use, names) + ": no drill has that size\n";
    }
  }
  // A count of 0 converts to false, so the line appears only where there are such holes.
  if (std::size_t holes = record.HolesFromLettersWithoutNumber()) {
    out += start + Counted(holes, "hole") +
           (holes == 1 ? " comes from a line" : " come from lines") +
           " whose X or Y has no number (such as a comment ;TYPE=PLATED), drilled at 0 on that "
           "axis" +
           std::string(kCheckAdvice);
  }
  if (std::size_t lines = record.SlotOrPathLines()) {
    const std::string first = std::to_string(record.FirstSlotOrPathLine());
    out += start +
           (lines == 1 ? "line " + first +
                             " of the drill file cuts a slot (G85) or a routed path (G00 to G03), "
                             "which the conversion drills as a single hole: the program lacks "
                             "that slot"
                       : Counted(lines, "line") + " of the drill file (the first is line " + first +
                             ") cut slots (G85) or routed paths (G00 to G03), which the conversion "
                             "drills as single holes: the program lacks those slots") +
           std::string(kCheckAdvice);
  }
  if (std::optional<std::string> extent = ImplausibleExtent(record)) {
    out += start + *extent + std::string(kCheckAdvice);
  }
  if (earlyEnd) {
    out += start + "the drill file '" + std::string(names.drillFile) +
           "' ends early at a Ctrl-Z byte (0x1A) on line " + std::to_string(earlyEnd->line) +
           ": the rest of that line" +
           (earlyEnd->linesLeft == 0
                ? std::string(" is")
                : " and the " + Counted(earlyEnd->linesLeft, "line") + " after it are") +
           " not converted\n";
  }
  return out;
}

bool HasToolOutsideTable(const DrillRecord& record) {
  return std::ranges::any_of(record.Tools(), [](const auto& entry) {
    // Entries without a tool number or without holes do not count. Whether the table defines the
    // tool is not asked, since the range alone decides.
    return entry.first && !InRadiusTable(*entry.first) && entry.second.holes > 0;
  });
}

// Tests nothing itself: the caller must know that the program holds no hole.
std::string EmptyWarning(const ProgramNames& names) {
  return std::string(kWarningPrefix) + std::string(names.target) + ": the drill file '" +
         std::string(names.drillFile) + "' gives no hole: the program drills nothing\n";
}

std::string FormatNotes(const DrillRecord& record, const ProgramNames& names) {
  constexpr double kLargestDrilledRadius = 5;  // 10 mm across, if the program is in millimetres
  std::string out;
  for (const auto& [tool, use] : record.Tools()) {
    // RadiusFromTable names the table as the source, so the tool must be defined there. An
    // infinite radius would pass the comparison, but FormatWarnings reports it already. A radius
    // of exactly 5 gives no note, while 5.5, which is 11 across, does.
    if (tool && record.IsDefined(*tool) && use.radius > kLargestDrilledRadius &&
        !ImpossibleRadius(use)) {
      out += std::string(kNotePrefix) + std::string(names.target) + ": " +
             RadiusFromTable(*tool, use, names) +
             ": more than 10 across (10 mm, if the program is in millimetres); holes this large "
             "are usually milled, not drilled\n";
    }
  }
  return out;
}

}  // namespace kaltrovin
