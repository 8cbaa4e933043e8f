/*
 * Turns the finished preparation into text for the user: a summary, a list of warnings and a list
 * of notes, all returned as strings and none printed here. The three public functions read the
 * same PrepareReport, keep no state between calls and can run in any order, but what the report
 * refers to must outlive the call. How a file was read goes through ReadingParts for all three, so
 * the basis of a part decides whether it is told as a warning, as a note or in the summary alone.
 * Rows of the tools written are joined to the board's tools by the program's tool number, not by
 * the number in the tool table.
 */
#include "cli/prepare/prepare_summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "cli/common/decimal_text.h"
#include "cli/common/words.h"

namespace kaltrovin::prepare {
namespace {

using excellon::Basis;
using excellon::Decided;
using excellon::FindingKind;

// A coordinate of the extent, in millimetres as MillimetreText gives them.
std::string Coordinate(double millimetres) {
  // Three decimals and no unit, since ExtentLine writes "mm" once behind all four numbers.
  return DecimalText(millimetres, 3);
}

// ", 4 slots drilled as 61 hits", behind a tool's holes; empty for a tool without slots.
std::string SlotsText(const ToolUse& use) {
  // Without this test, a tool that drills only round holes would read ", 0 slots drilled as 0
  // hits".
  if (use.slots == 0) {
    return {};
  }
  return ", " + Counted(use.slots, "slot") + " drilled as " + Counted(use.hits, "hit");
}

// What the rows say of a program tool's plating: with one file tool, its plating and what that
// rests on; with several, the kinds among them ("unstated and non-plated").
std::map<int, std::string> PlatingNotes(const std::vector<BoardTool>& tools) {
  // Keyed by the program's tool number, so board tools that share a number gather in one entry,
  // and their file tools are described together in one row.
  std::map<int, std::vector<PlatingOfTool>> platings;
  for (const BoardTool& tool : tools) {
    for (const ToolSource& source : tool.sources) {
      // A tool left out gets no part in a note, or its plating would colour the row of a tool that
      // is drilled.
      if (!tool.leftOut) {
        platings[tool.number].push_back(source.plating);
      }
    }
  }
  std::map<int, std::string> notes;
  for (const auto& [number, of] : platings) {
    if (of.size() == 1) {
      notes[number] = PlatingText(of.front());
      continue;
    }
    // The set drops repeats and puts the kinds in the order of the enum's values: three file tools
    // of which two are non-plated and one unstated give two words, whatever order the files came
    // in.
    std::set<Plating> kinds;
    for (const PlatingOfTool& one : of) {
      kinds.insert(one.plating);
    }
    std::string note;
    for (Plating kind : kinds) {
      const std::string_view name = kind == Plating::Unknown ? "unstated" : PlatingName(kind);
      note += (note.empty() ? "" : " and ") + std::string(name);
    }
    // Where nothing is known of several tools, the note is left empty, and ToolRows then writes
    // none. A mixture keeps the word "unstated", because there it tells the tools apart.
    notes[number] = kinds == std::set<Plating>{Plating::Unknown} ? std::string() : note;
  }
  return notes;
}

// "  T3  1.200 mm  2 holes, 1 slot drilled as 9 hits  plated (stated on line 4)  (T101 in the
// drill file)", the columns aligned over all rows.
std::string ToolRows(const std::vector<ToolUse>& tools, const std::map<int, std::string>& notes) {
  std::vector<std::vector<std::string>> rows;
  // Widths of the three aligned columns: name, diameter and hole count. The slots, the plating and
  // the other number follow unaligned, as many rows have none of them.
  std::vector<std::size_t> widths(3, 0);
  for (const ToolUse& use : tools) {
    std::vector<std::string> row = {
        ToolName(use.tableNumber),
        use.diameter ? MillimetreText(*use.diameter) : std::string("no diameter"),
        Counted(use.holes, "hole")};
    // Every row has to be measured before the first is written, hence the two passes.
    for (std::size_t i = 0; i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].size());
    }
    rows.push_back(std::move(row));
  }
  std::string out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    // The hole count is padded in front, so that the counts end in the same column: beside "12
    // holes", "1 hole" gets two blanks. The subtraction cannot wrap below zero, since the width is
    // the largest size over these same rows.
    out += "  " + Padded(row[0], widths[0]) + "  " + Padded(row[1], widths[1]) + "  " +
           std::string(widths[2] - row[2].size(), ' ') + row[2] + SlotsText(tools[r]);
    // The notes are looked up by fileNumber, the key PlatingNotes used; tableNumber would find the
    // wrong tool wherever the tools were renumbered.
    if (auto note = notes.find(tools[r].fileNumber); note != notes.end() && !note->second.empty()) {
      out += "  " + note->second;
    }
    // Shown only where the table's number differs, so that a reader can find the tool in the drill
    // file again.
    if (tools[r].fileNumber != tools[r].tableNumber) {
      out += "  (" + ToolName(tools[r].fileNumber) + " in the drill file)";
    }
    out += "\n";
  }
  return out;
}

// "+0.010 mm", "-0.016 mm", "0.000 mm": a difference of sizes, signed where it shows.
std::string DifferenceText(double millimetres) {
  // The size is taken without its sign, which is put in front at the end, so that a positive
  // difference can show a "+".
  std::string size = MillimetreText(std::abs(millimetres));
  // Compares the rounded texts, not the numbers: -0.0004 rounds to "0.000 mm" and is given without
  // a sign, where a test against 0 would print "-0.000 mm".
  if (size == MillimetreText(0)) {
    return size;
  }
  return (millimetres < 0 ? "-" : "+") + size;
}

// The rack's map: per board tool its files' tools, the size to drill, the drill and how far that
// is from the size, the holes.
std::string RackMap(const PreparedBoard& board, const BoardOptions& options, std::size_t boards,
                    bool severalFiles) {
  // Needs options.rack to be set; FormatPrepareSummary calls this only where it is.
  const Rack& rack = *options.rack;
  // The headings are the first row, so they are measured and padded together with the rest.
  std::vector<std::vector<std::string>> rows = {
      {"board tool", "diameter", "drill", "difference", "holes"}};
  for (const BoardTool& tool : board.tools) {
    std::string sources;
    for (const ToolSource& source : tool.sources) {
      // With several files a bare T1 could mean a tool in more than one of them, so the file is
      // named as well.
      sources += (sources.empty() ? "" : ", ") +
                 (severalFiles ? SourceName(source, board.sources) : ToolName(source.number));
    }
    std::string diameter = tool.finished ? MillimetreText(*tool.finished) : "none";
    // The size to drill differs from the finished diameter by the plating added to it: finished
    // 1.000 mm and size 1.100 mm read "1.000 mm + 0.100 mm plating".
    if (tool.size && tool.finished && *tool.size != *tool.finished) {
      diameter += " + " + MillimetreText(*tool.size - *tool.finished) + " plating";
    }
    // tool.drill is an index into the rack, not a drill number; the number printed is the one the
    // rack gives that drill.
    const std::string drill = tool.drill ? ToolName(rack[*tool.drill].number) + " " +
                                               MillimetreText(rack[*tool.drill].diameter)
                                         : std::string("none: left out");
    // Drill minus size, so "+" means the drill is larger than asked: a 1.100 mm drill for 1.116 mm
    // reads "-0.016 mm". A tool that has a drill must have a size too, as it is read here without
    // a test.
    const std::string difference =
        tool.drill ? DifferenceText(rack[*tool.drill].diameter - *tool.size) : std::string("-");
    // tool.holes counts one board, so it is multiplied by the boards of the panel: 12 holes on 6
    // boards are 72.
    rows.push_back({sources, diameter, drill, difference, Counted(tool.holes * boards, "hole")});
  }
  std::vector<std::size_t> widths(5, 0);
  for (const std::vector<std::string>& row : rows) {
    for (std::size_t i = 0; i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].size());
    }
  }
  std::string out = "  rack map:\n";
  for (const std::vector<std::string>& row : rows) {
    out += "   ";
    // Stops before the last column, which is added unpadded below, so that no line ends in blanks.
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
      out += " " + Padded(row[i], widths[i]) + " ";
    }
    out += " " + row.back() + "\n";
  }
  return out;
}

// The X and Y range of the positions written, or no line at all without holes, as there is then no
// smallest or largest coordinate to give.
std::string ExtentLine(const HoleSpread& spread) {
  if (spread.Holes() == 0) {
    return {};
  }
  return "  X " + Coordinate(spread.MinX()) + " to " + Coordinate(spread.MaxX()) + ", Y " +
         Coordinate(spread.MinY()) + " to " + Coordinate(spread.MaxY()) + " mm\n";
}

// The evidence on one line, its runs of blanks and tabs as one space.
std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank) {
      // A blank is added only behind a character that is not one, which drops the blanks at the
      // start and shortens each later run: "  INCH,\t LZ" becomes "INCH, LZ".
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

// The words an Excellon header uses, as in INCH,LZ. LZ says that leading zeros are kept, TZ that
// trailing ones are.
std::string ZerosName(excellon::Zeros zeros) {
  return zeros == excellon::Zeros::Leading ? "LZ" : "TZ";
}

// Integer digits, a point, decimal digits: 2 and 4 give "2.4".
std::string FormatName(excellon::DigitFormat format) {
  return std::to_string(format.integers) + "." + std::to_string(format.decimals);
}

// One part of the reading: its name, basis and text, and the option that overrides it.
struct ReadingPart {
  std::string name;
  // FileWarnings picks out Inferred and Default by this, PrepareNotes picks out Report.
  Basis basis;
  std::string text;  // value and basis, as DecidedText gives them
  // A view of a string literal in ReadingParts, so it stays valid for as long as the program runs.
  std::string_view option;
  bool changesNothing = false;  // either value gives the same holes
};

// The parts of the reading that the holes depend on: the units, and for coordinates without a
// decimal point the digit format and the zeros.
std::vector<ReadingPart> ReadingParts(const excellon::Reading& reading) {
  const std::string units(excellon::UnitName(reading.units.value));
  std::vector<ReadingPart> parts = {
      {"units", reading.units.basis, DecidedText(units, reading.units), "--units"}};
  // A written decimal point fixes a coordinate's value by itself, so format and zeros matter only
  // if some coordinates are bare digits. Left in otherwise, they would raise warnings about values
  // that move no hole.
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
  // The last semicolon becomes the line end. There is always one to replace, because ReadingParts
  // gives the units in every case.
  out.back() = '\n';
  return out;
}

// How the summary counts a kind of finding; empty: not counted.
std::string CountedFinding(FindingKind kind, std::size_t count) {
  // Without a default, a compiler that checks enum switches can point here when a kind is added.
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

// Sums the findings by kind into one line, the kinds in the order of their enum values; empty
// where no kind gives a text.
std::string FindingsLine(const std::vector<excellon::Finding>& findings) {
  std::map<FindingKind, std::size_t> counts;
  for (const excellon::Finding& finding : findings) {
    // One finding can stand for several like it, so its count is added rather than 1.
    counts[finding.kind] += finding.count;
  }
  std::string out;
  for (const auto& [kind, count] : counts) {
    if (std::string text = CountedFinding(kind, count); !text.empty()) {
      // The heading goes in with the first text, so findings that are not counted here never leave
      // a heading with nothing behind it.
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
    // Repeat codes, zero sets, incremental lines and comments appear in the summary's count alone.
    // An undefined tool is warned of by PrepareWarnings, through the board's tools.
    default:
      return {};
  }
}

// Holes farther from 0,0 than any machine's table reaches, once placed: the units, the origin or
// incremental steps are likely wrong.
std::optional<std::string> FarHoles(const HoleSpread& spread) {
  if (spread.Far() == 0) {
    return std::nullopt;
  }
  // Read only after the test above: HoleSpread::Merge takes over a farthest hole only where some
  // hole is far, so without one it means nothing.
  const excellon::Hole& farthest = spread.Farthest();
  return Counted(spread.Far(), "hole") + (spread.Far() == 1 ? " lies" : " lie") +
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
  // A runner-up is named with the very options that select it, so the user can try the other
  // reading directly; without one, only the three options are named.
  if (reading.runnerUp) {
    return text + "; next comes " + excellon::ChoiceText(*reading.runnerUp, reading.digitsOnly) +
           " (" + reading.runnerUpEvidence + "), which kaltrovin prepare " +
           excellon::ChoiceOptions(*reading.runnerUp, reading.digitsOnly) + " takes";
  }
  return text + "; kaltrovin prepare --units, --format and --zeros set another";
}

// The warnings of one file, which gives holes or none: the parts of its reading it does not
// state, what its report says otherwise, what was left out; alone on the board, that it gives
// no hole.
void FileWarnings(const BoardFile& file, bool givesHoles, bool alone,
                  std::vector<std::string>& warnings) {
  const excellon::Drill& drill = file.drill;
  // Where the holes decided, one warning covers the whole reading with its evidence, in place of
  // one for each part. A file without holes gets neither, since its reading places nothing.
  if (givesHoles && drill.reading.fromHoles) {
    warnings.push_back(Warning(file.name, 0, ChosenReadingText(drill.reading)));
  } else if (givesHoles) {
    for (const ReadingPart& part : ReadingParts(drill.reading)) {
      // Parts stated in the file need no warning, and those from a report become notes. Zeros that
      // give the same holes either way are left to PrepareNotes as well.
      if ((part.basis == Basis::Inferred || part.basis == Basis::Default) && !part.changesNothing) {
        warnings.push_back(Warning(file.name, 0,
                                   part.name + " " + part.text +
                                       ", not stated in the drill file; kaltrovin prepare " +
                                       std::string(part.option) + " sets it"));
      }
    }
  }
  for (const excellon::ReportDisagreement& disagreement : drill.reportDisagreements) {
    warnings.push_back(Warning(file.name, 0,
                               "the report gives the " + disagreement.part + " as " +
                                   disagreement.reportText + ", the drill file states " +
                                   disagreement.fileText + ": the drill file's is used"));
  }
  // With several files a single empty one is only a note, and PrepareWarnings itself warns when
  // the whole board is empty.
  if (!givesHoles && alone) {
    warnings.push_back(Warning(file.name, 0, "gives no hole: the prepared file drills nothing"));
  }
  for (const excellon::Finding& finding : drill.findings) {
    if (std::string text = LeftOutText(finding.kind); !text.empty()) {
      // The warning shows the line and text of one finding, and the count tells how many it stands
      // for.
      if (finding.count > 1) {
        text += " (" + Counted(finding.count, "line") + " like it)";
      }
      warnings.push_back(Warning(file.name, finding.line, text + ": " + finding.text));
    }
  }
}

// Where --plating is given: per file, the tools whose plating nothing states, which it is not
// added to.
void UnstatedPlatingWarnings(const PrepareReport& report, std::vector<std::string>& warnings) {
  // With no allowance nothing would have been added to any diameter, so unstated plating makes no
  // difference.
  if (report.options.platingAllowance == 0) {
    return;
  }
  // Keyed by the file's index in report.files, which gives one warning for each file, in the
  // files' order, instead of one for each tool.
  std::map<std::size_t, std::string> unstated;  // by file: "T1, T2"
  for (const BoardTool& tool : report.board.tools) {
    for (const ToolSource& source : tool.sources) {
      if (source.plating.plating == Plating::Unknown) {
        std::string& tools = unstated[source.file];
        tools += (tools.empty() ? "" : ", ") + ToolName(source.number);
      }
    }
  }
  for (const auto& [file, tools] : unstated) {
    warnings.push_back(Warning(report.files[file].name, 0,
                               "neither the file nor its name states whether " + tools +
                                   " are plated: --plating is not added to their diameters"));
  }
}

}  // namespace

// The counts come from what was written, the readings and findings from the files as read. The
// report must be of a preparation that succeeded, as written has to hold the files' tools and
// spread.
std::string FormatPrepareSummary(const PrepareReport& report, std::string_view drillOutName,
                                 std::string_view toolsOutName) {
  const MachineProfile& profile = report.profile;
  const HoleSpread& spread = report.written.spread;
  // The spread counts each position drilled, a slot's hits included, so this can be more than the
  // holes in the rows: 2 holes and a slot of 9 hits make 11.
  std::string out = std::string(drillOutName) + ": " + Counted(spread.Holes(), "hole") + " with " +
                    Counted(report.written.tools.size(), "tool") + ", for unit " +
                    ShortestText(profile.unit) + " and drillCoordFix " +
                    std::to_string(profile.drillCoordFix) + ", machine units " +
                    std::string(excellon::UnitName(profile.machineUnits)) + "\n";
  out += ToolRows(report.written.tools, PlatingNotes(report.board.tools));
  out += ExtentLine(spread);
  for (const BoardFile& file : report.files) {
    // With one file, the lines need not name it.
    const std::string name = report.files.size() > 1 ? "  " + file.name + ":" : std::string();
    std::string read = ReadingLine(file.drill.reading);
    std::string findings = FindingsLine(file.drill.findings);
    // ReadingLine begins with two blanks; behind a file name one of them is cut, which gives "
    // board.drl: read: ...".
    out += (name.empty() ? read : name + read.substr(1));
    // The test for empty must come first, since substr(1) throws on an empty string and a file
    // without findings gives one.
    out += findings.empty() || name.empty() ? findings : name + findings.substr(1);
  }
  const std::size_t boards = report.options.panel.Boards();
  if (report.options.rack) {
    out += RackMap(report.board, report.options, boards, report.files.size() > 1);
  }
  if (report.board.pitch) {
    out += "  panel of " + std::to_string(report.options.panel.columns) + " x " +
           std::to_string(report.options.panel.rows) + " boards at a pitch of X " +
           MillimetreText(report.board.pitch->x) + ", Y " + MillimetreText(report.board.pitch->y) +
           "\n";
  }
  if (report.board.travel) {
    out += "  travel " + MillimetreText(report.board.travel->before) + " before, " +
           MillimetreText(report.board.travel->after) + " after\n";
  }
  // Counts the tools with a diameter, just those for which AddToolTable writes a line; the others
  // drill holes but are missing from the table.
  const auto tabled = std::ranges::count_if(
      report.written.tools, [](const ToolUse& use) { return use.diameter.has_value(); });
  out += std::string(toolsOutName) + ": " + Counted(static_cast<std::size_t>(tabled), "tool") +
         ", diameters for ddmUnit " + ShortestText(profile.ddmUnit) + "\n";
  return out;
}

// The order is fixed: far holes, then each file, the empty board, tools without a diameter,
// unstated plating, and last the warnings the board brought along.
std::vector<std::string> PrepareWarnings(const PrepareReport& report) {
  std::vector<std::string> warnings;
  const HoleSpread& spread = report.written.spread;
  if (std::optional<std::string> far = FarHoles(spread)) {
    // The hole's line number counts through the board's sources together, and Where turns it into
    // a place in one of them; hence the 0 for Warning's own line.
    warnings.push_back(Warning(report.board.sources.Where(spread.Farthest().line), 0, *far));
  }
  // fileHoles runs parallel to files, one count for each index. It is asked because the files' own
  // holes were moved into the board's program, so counting them here would find none.
  for (std::size_t i = 0; i < report.files.size(); ++i) {
    FileWarnings(report.files[i], report.board.fileHoles[i] > 0, report.files.size() == 1,
                 warnings);
  }
  if (report.files.size() > 1 && !GivesHoles(report.board)) {
    warnings.push_back(
        Warning(report.board.sources.Names(), 0, "give no hole: the prepared file drills nothing"));
  }
  const SourceLines& sources = report.board.sources;
  for (const BoardTool& tool : report.board.tools) {
    // A tool with a diameter is in the tool table, and one left out drills nothing, so neither
    // needs this warning.
    if (tool.finished || tool.leftOut) {
      continue;
    }
    // One warning for each file tool, as each has to be given its diameter in its own file or
    // report.
    for (const ToolSource& source : tool.sources) {
      warnings.push_back(Warning(
          sources.Where(source.firstLine), 0,
          "tool " + std::to_string(source.number) + " drills " + Counted(source.holes, "hole") +
              ", but the drill file gives no diameter for it: it is not in the tool table "
              "(--report names a drill report that gives it)"));
    }
  }
  UnstatedPlatingWarnings(report, warnings);
  warnings.insert(warnings.end(), report.board.warnings.begin(), report.board.warnings.end());
  return warnings;
}

std::vector<std::string> PrepareNotes(const PrepareReport& report) {
  std::vector<std::string> notes;
  for (std::size_t i = 0; i < report.files.size(); ++i) {
    const BoardFile& file = report.files[i];
    const std::string prefix = std::string(kNotePrefix) + file.name + ": ";
    // How a file without holes was read changes nothing, so its other notes are skipped. If it is
    // the only file, FileWarnings has already said that it is empty.
    if (report.board.fileHoles[i] == 0) {
      // Of a board's several files, one may well have none: KiCad's NPTH file, say.
      if (report.files.size() > 1) {
        notes.push_back(prefix + "gives no hole\n");
      }
      continue;
    }
    for (const ReadingPart& part : ReadingParts(file.drill.reading)) {
      // Tested first, so zeros that a report gives and that change no hole get one note, the one
      // naming the report.
      if (part.basis == Basis::Report) {
        notes.push_back(prefix + part.name + " " + part.text + ": not stated in the drill file\n");
      } else if (part.changesNothing) {
        notes.push_back(prefix + part.name + " " + part.text +
                        ": either reading gives the same holes\n");
      }
    }
  }
  constexpr double kLargestDrilled = 10;  // mm
  for (const BoardTool& tool : report.board.tools) {
    // Exactly 10 mm gives no note. Written as a negated "greater than", the test also skips a
    // diameter that is not a number, which compares false with everything. It is the finished
    // diameter that counts, without plating: 9.950 mm stays below the limit even if drilled at
    // 10.050 mm.
    if (!tool.finished || !(*tool.finished > kLargestDrilled)) {
      continue;
    }
    for (const ToolSource& source : tool.sources) {
      notes.push_back(std::string(kNotePrefix) + report.board.sources.Where(source.firstLine) +
                      ": tool " + std::to_string(source.number) + " is " +
                      MillimetreText(*tool.finished) +
                      " across: holes this large are usually milled, not drilled\n");
    }
  }
  return notes;
}

}  // namespace kaltrovin::prepare
