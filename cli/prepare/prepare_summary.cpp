#include "cli/prepare/prepare_summary.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "cli/common/decimal_text.h"
#include "cli/common/words.h"

namespace kaltrovin::prepare {
namespace {

using excellon::Basis;
using excellon::Decided;
using excellon::FindingKind;

// A coordinate of the extent, in millimetres as MillimetreText gives them.
std::string Coordinate(double millimetres) {
  return DecimalText(millimetres, 3);
}

// ", 4 slots drilled as 61 hits", behind a tool's holes; empty for a tool without slots.
std::string SlotsText(const ToolUse& use) {
  if (use.slots == 0) {
    return {};
  }
  return ", " + Counted(use.slots, "slot") + " drilled as " + Counted(use.hits, "hit");
}

// "  T3  1.200 mm  2 holes, 1 slot drilled as 9 hits  (T101 in the drill file)", the columns
// aligned over all rows.
std::string ToolRows(const std::vector<ToolUse>& tools) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::size_t> widths(3, 0);
  for (const ToolUse& use : tools) {
    std::vector<std::string> row = {
        ToolName(use.tableNumber),
        use.diameter ? MillimetreText(*use.diameter) : std::string("no diameter"),
        Counted(use.holes, "hole")};
    for (std::size_t i = 0; i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].size());
    }
    rows.push_back(std::move(row));
  }
  std::string out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    out += "  " + Padded(row[0], widths[0]) + "  " + Padded(row[1], widths[1]) + "  " +
           std::string(widths[2] - row[2].size(), ' ') + row[2] + SlotsText(tools[r]);
    if (tools[r].fileNumber != tools[r].tableNumber) {
      out += "  (" + ToolName(tools[r].fileNumber) + " in the drill file)";
    }
    out += "\n";
  }
  return out;
}

std::string ExtentLine(const std::vector<excellon::Hole>& holes) {
  if (holes.empty()) {
    return {};
  }
  auto [minX, maxX] = std::ranges::minmax(holes, {}, &excellon::Hole::x);
  auto [minY, maxY] = std::ranges::minmax(holes, {}, &excellon::Hole::y);
  return "  X " + Coordinate(minX.x) + " to " + Coordinate(maxX.x) + ", Y " + Coordinate(minY.y) +
         " to " + Coordinate(maxY.y) + " mm\n";
}

// The evidence on one line, its runs of blanks and tabs as one space.
std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank) {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  return line;
}

// "inch (stated on line 3: INCH)".
template <typename T>
std::string DecidedText(const std::string& value, const Decided<T>& decided) {
  std::string text = value + " (" + std::string(excellon::BasisWording(decided.basis));
  if (decided.line > 0) {
    text += " on line " + std::to_string(decided.line);
  }
  if (!decided.evidence.empty()) {
    text += ": " + OneLine(decided.evidence);
  }
  return text + ")";
}

std::string ZerosName(excellon::Zeros zeros) {
  return zeros == excellon::Zeros::Leading ? "LZ" : "TZ";
}

std::string FormatName(excellon::DigitFormat format) {
  return std::to_string(format.integers) + "." + std::to_string(format.decimals);
}

// One part of the reading: its name, basis and text, and the option that overrides it.
struct ReadingPart {
  std::string name;
  Basis basis;
  std::string text;  // value and basis, as DecidedText gives them
  std::string_view option;
  bool changesNothing = false;  // either value gives the same holes
};

// The parts of the reading that the holes depend on: the units, and for coordinates without a
// decimal point the digit format and the zeros.
std::vector<ReadingPart> ReadingParts(const excellon::Reading& reading) {
  const std::string units(excellon::UnitName(reading.units.value));
  std::vector<ReadingPart> parts = {
      {"units", reading.units.basis, DecidedText(units, reading.units), "--units"}};
  if (reading.digitsOnly) {
    const std::string format = FormatName(reading.format.value);
    const std::string zeros = ZerosName(reading.zeros.value);
    parts.push_back(
        {"format", reading.format.basis, DecidedText(format, reading.format), "--format"});
    parts.push_back({"zeros", reading.zeros.basis, DecidedText(zeros, reading.zeros), "--zeros",
                     reading.zerosChangeNothing});
  }
  return parts;
}

std::string ReadingLine(const excellon::Reading& reading) {
  std::string out = "  read:";
  for (const ReadingPart& part : ReadingParts(reading)) {
    out += " " + part.name + " " + part.text + ";";
  }
  if (reading.decimalPoints) {
    out += " coordinates with decimal points;";
  }
  out.back() = '\n';
  return out;
}

// How the summary counts a kind of finding; empty: not counted.
std::string CountedFinding(FindingKind kind, std::size_t count) {
  switch (kind) {
    case FindingKind::Slot:
      return Counted(count, "slot") + " left out";
    case FindingKind::Route:
      return Counted(count, "line") + " of routed paths left out";
    case FindingKind::Unplunged:
      return Counted(count, "cutting move") + " without M15 cut all the same";
    case FindingKind::Repeat:
      return Counted(count, "hole") + " of repeat codes written out";
    case FindingKind::Pattern:
      return Counted(count, "line") + " of step-and-repeat patterns not expanded";
    case FindingKind::ZeroSet:
      return Counted(count, "zero set") + " (G93) taken into the positions";
    case FindingKind::Incremental:
      return Counted(count, "incremental line") + " made absolute";
    case FindingKind::Comment:
      return Counted(count, "comment line") + " left out";
    case FindingKind::Unknown:
      return Counted(count, "line") + " not understood, left out";
    case FindingKind::RedefinedTool:
      return Counted(count, "tool") + " defined again, given a number of its own";
    case FindingKind::UndefinedTool:
      break;  // told with the tools
  }
  return {};
}

std::string FindingsLine(const std::vector<excellon::Finding>& findings) {
  std::map<FindingKind, std::size_t> counts;
  for (const excellon::Finding& finding : findings) {
    counts[finding.kind] += finding.count;
  }
  std::string out;
  for (const auto& [kind, count] : counts) {
    if (std::string text = CountedFinding(kind, count); !text.empty()) {
      out += (out.empty() ? "  left out or changed: " : ", ") + text;
    }
  }
  return out.empty() ? out : out + "\n";
}

// What a warning says of a construct left out or changed; empty for the kinds only counted.
std::string LeftOutText(FindingKind kind) {
  switch (kind) {
    case FindingKind::Slot:
      return "slot left out (a drill program cannot mill it)";
    case FindingKind::Route:
      return "routed path left out (a drill program cannot mill it)";
    case FindingKind::Unplunged:
      return "a cutting move with the tool up (no M15 before it): drilled as a slot all the same";
    case FindingKind::Unknown:
      return "not understood, left out";
    case FindingKind::Pattern:
      return "step-and-repeat pattern not expanded: its repeats are not drilled, the pattern's "
             "own holes once";
    case FindingKind::RedefinedTool:
      return "tool defined again with another diameter";
    default:
      return {};
  }
}

// The hole farthest from 0,0, if any.
const excellon::Hole* FarthestHole(const std::vector<excellon::Hole>& holes) {
  const excellon::Hole* farthest = nullptr;
  double most = -1;
  for (const excellon::Hole& hole : holes) {
    const double distance = std::hypot(hole.x, hole.y);
    if (distance > most) {
      most = distance;
      farthest = &hole;
    }
  }
  return farthest;
}

// Holes farther from 0,0 than any machine's table reaches, once placed: the units, the origin or
// incremental steps are likely wrong.
std::optional<std::string> FarHoles(const std::vector<excellon::Hole>& holes) {
  constexpr double kFarthestReach = 2000;  // mm
  const auto far = std::ranges::count_if(holes, [](const excellon::Hole& hole) {
    return std::hypot(hole.x, hole.y) > kFarthestReach;
  });
  if (far == 0) {
    return std::nullopt;
  }
  const excellon::Hole& farthest = *FarthestHole(holes);
  return Counted(static_cast<std::size_t>(far), "hole") + (far == 1 ? " lies" : " lie") +
         " more than 2 m from 0,0 once placed, up to X " + MillimetreText(farthest.x) + ", Y " +
         MillimetreText(farthest.y) +
         " here: no machine's table reaches that (check the units, --origin and incremental "
         "steps)";
}

std::string Warning(std::string_view drillName, std::size_t line, const std::string& text) {
  std::string where(drillName);
  if (line > 0) {
    where += ":" + std::to_string(line);
  }
  return std::string(kWarningPrefix) + where + ": " + text + "\n";
}

// The reading the holes chose, for a file that states neither units nor digit format: its
// evidence, and the runner-up with the options that take it where it came close.
std::string ChosenReadingText(const excellon::Reading& reading) {
  std::string text = "read as " +
                     excellon::ChoiceText(excellon::ChoiceOf(reading), reading.digitsOnly) +
                     ", which the drill file does not state, by its holes: " + reading.evidence;
  if (reading.runnerUp) {
    return text + "; next comes " + excellon::ChoiceText(*reading.runnerUp, reading.digitsOnly) +
           " (" + reading.runnerUpEvidence + "), which kaltrovin prepare " +
           excellon::ChoiceOptions(*reading.runnerUp, reading.digitsOnly) + " takes";
  }
  return text + "; kaltrovin prepare --units, --format and --zeros set another";
}

}  // namespace

std::string FormatPrepareSummary(const PrepareReport& report, std::string_view drillOutName,
                                 std::string_view toolsOutName) {
  const MachineProfile& profile = report.profile;
  std::string out = std::string(drillOutName) + ": " + Counted(report.drill.holes.size(), "hole") +
                    " with " + Counted(report.files.tools.size(), "tool") + ", for unit " +
                    ShortestText(profile.unit) + " and drillCoordFix " +
                    std::to_string(profile.drillCoordFix) + ", machine units " +
                    std::string(excellon::UnitName(profile.machineUnits)) + "\n";
  out += ToolRows(report.files.tools);
  out += ExtentLine(report.drill.holes);
  out += ReadingLine(report.drill.reading);
  out += FindingsLine(report.drill.findings);
  if (report.travel) {
    out += "  travel " + MillimetreText(report.travel->before) + " before, " +
           MillimetreText(report.travel->after) + " after\n";
  }
  const auto tabled = std::ranges::count_if(
      report.files.tools, [](const ToolUse& use) { return use.diameter.has_value(); });
  out += std::string(toolsOutName) + ": " + Counted(static_cast<std::size_t>(tabled), "tool") +
         ", diameters for ddmUnit " + ShortestText(profile.ddmUnit) + "\n";
  return out;
}

std::vector<std::string> PrepareWarnings(const PrepareReport& report, std::string_view drillName) {
  std::vector<std::string> warnings;
  if (std::optional<std::string> far = FarHoles(report.drill.holes)) {
    warnings.push_back(Warning(drillName, FarthestHole(report.drill.holes)->line, *far));
  }
  if (!report.drill.holes.empty() && report.drill.reading.fromHoles) {
    warnings.push_back(Warning(drillName, 0, ChosenReadingText(report.drill.reading)));
  } else if (!report.drill.holes.empty()) {
    for (const ReadingPart& part : ReadingParts(report.drill.reading)) {
      if ((part.basis == Basis::Inferred || part.basis == Basis::Default) && !part.changesNothing) {
        warnings.push_back(Warning(drillName, 0,
                                   part.name + " " + part.text +
                                       ", not stated in the drill file; kaltrovin prepare " +
                                       std::string(part.option) + " sets it"));
      }
    }
  }
  for (const excellon::ReportDisagreement& disagreement : report.drill.reportDisagreements) {
    warnings.push_back(Warning(drillName, 0,
                               "the report gives the " + disagreement.part + " as " +
                                   disagreement.reportText + ", the drill file states " +
                                   disagreement.fileText + ": the drill file's is used"));
  }
  if (report.drill.holes.empty()) {
    warnings.push_back(Warning(drillName, 0, "gives no hole: the prepared file drills nothing"));
  }
  for (const excellon::Finding& finding : report.drill.findings) {
    if (std::string text = LeftOutText(finding.kind); !text.empty()) {
      if (finding.count > 1) {
        text += " (" + Counted(finding.count, "line") + " like it)";
      }
      warnings.push_back(Warning(drillName, finding.line, text + ": " + finding.text));
    }
  }
  for (const ToolUse& use : report.files.tools) {
    if (!use.diameter) {
      warnings.push_back(
          Warning(drillName, use.firstLine,
                  "tool " + std::to_string(use.fileNumber) + " drills " +
                      Counted(use.holes + use.hits, "hole") +
                      ", but the drill file gives no diameter for it: it is not in the tool table "
                      "(--report names a drill report that gives it)"));
    }
  }
  return warnings;
}

std::vector<std::string> PrepareNotes(const PrepareReport& report, std::string_view drillName) {
  std::vector<std::string> notes;
  if (report.drill.holes.empty()) {
    return notes;
  }
  for (const ReadingPart& part : ReadingParts(report.drill.reading)) {
    if (part.basis == Basis::Report) {
      notes.push_back(std::string(kNotePrefix) + std::string(drillName) + ": " + part.name + " " +
                      part.text + ": not stated in the drill file\n");
    } else if (part.changesNothing) {
      notes.push_back(std::string(kNotePrefix) + std::string(drillName) + ": " + part.name + " " +
                      part.text + ": either reading gives the same holes\n");
    }
  }
  constexpr double kLargestDrilled = 10;  // mm
  for (const ToolUse& use : report.files.tools) {
    if (use.diameter && *use.diameter > kLargestDrilled) {
      notes.push_back(std::string(kNotePrefix) + std::string(drillName) + ":" +
                      std::to_string(use.firstLine) + ": tool " + std::to_string(use.fileNumber) +
                      " is " + MillimetreText(*use.diameter) +
                      " across: holes this large are usually milled, not drilled\n");
    }
  }
  return notes;
}

}  // namespace kaltrovin::prepare
