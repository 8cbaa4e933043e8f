/*
 * Checks tool numbers and diameters, in the tool table alone and against the drill file.
 * ReadToolTableFacts goes through the table twice: line by line for what is written and where,
 * then with the conversion's own reader for the radii and the defined tools. DrillTools collects
 * definitions, tool changes and holes as the drill file's lines are fed to it. Finish then
 * compares both sides in millimetres, so it must come after the last line. Where one wrong ddmUnit
 * explains every difference, a single finding replaces one per tool.
 */
#include "cli/check/tool_findings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cli/check/line_findings.h"
#include "cli/check/literal_words.h"
#include "cli/check/meaning.h"
#include "cli/check/rules.h"
#include "cli/check/silent_platform.h"
#include "cli/check/text_util.h"
#include "text/scan.h"
#include "translate/line_reader.h"
#include "translate/module_state.h"
#include "translate/run_observer.h"
#include "translate/tool_table.h"

namespace kaltrovin::check {
namespace {

// A unit written behind a diameter, and the ddmUnit that turns it into millimetres.
struct DiameterUnit {
  // In lower case, as UnitBehind lowers the word from the line before it compares: "MM" finds
  // "mm".
  std::string_view written;
  std::string_view name;
  double millimetres;
};
// Whole words are compared, so "in" does not catch "inch" and the order of the rows does not
// matter.
constexpr DiameterUnit kDiameterUnits[] = {
    {"mm", "millimetres", 1}, {"in", "inches", 25.4},  {"inch", "inches", 25.4},
    {"mil", "mil", 0.0254},   {"mils", "mil", 0.0254},
};

// A factor near a usual one (a power of ten, or one of inches or mil to millimetres) is that one.
double SnappedFactor(double factor) {
  // Two percent, as the factor comes from diameters that were rounded when written.
  constexpr double kNear = 0.02;
  for (double base : {1.0, 25.4}) {
    // The nearest power of ten for this base. For 25.3, base 1 gives 10, which is far off; base
    // 25.4 gives exponent 0, and 25.3 / 25.4 is within two percent, so the result is 25.4. Mil is
    // covered as 25.4 times ten to the power -3.
    double exponent = std::round(std::log10(factor / base));
    double usual = base * std::pow(10.0, exponent);
    if (std::abs(factor / usual - 1) < kNear) {
      return usual;
    }
  }
  // Nothing usual is near. A negative factor also ends here: its logarithm is NaN, and every
  // comparison with NaN is false.
  return factor;
}

// The tolerance is relative, so 0.0254 is held to the same precision as 25.4. Two zeros are equal
// because the test is "<=".
bool SameFactor(double a, double b) {
  return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

std::string ToolText(std::int32_t toolNo) {
  return "tool " + std::to_string(toolNo);
}

// The unit word right behind a diameter (blanks between are allowed), if it is one we know.
const DiameterUnit* UnitBehind(std::string_view line, std::size_t at, std::size_t& unitAt) {
  // Written even when the result is null, and then possibly npos, so a caller may use it only with
  // a unit in hand.
  unitAt = line.find_first_not_of(" \t", at);
  if (unitAt == std::string_view::npos) {
    return nullptr;
  }
  // The word ends at the first character that is no letter: "mm;" gives "mm", and a digit or sign
  // gives an empty word, which matches no row.
  std::size_t end = unitAt;
  std::string word;
  while (end < line.size() && IsLetter(line[end])) {
    word += Lower(line[end++]);
  }
  for (const DiameterUnit& unit : kDiameterUnits) {
    if (word == unit.written) {
      return &unit;
    }
  }
  return nullptr;
}

// Half a unit of the last written digit: how far a written diameter may lie from the one it
// rounds.
double RoundingOf(std::string_view number) {
  // "0.8" has one decimal and gives 0.05, "0.800" gives 0.0005, and "3", without a point, gives
  // 0.5. This is why the diameter's text is kept beside its value.
  std::size_t point = number.find('.');
  std::size_t decimals = point == std::string_view::npos ? 0 : number.size() - point - 1;
  return 0.5 * std::pow(10.0, -static_cast<double>(decimals));
}

// Notes which tools ReadToolTable defines while it runs. The radius is ignored here, as
// ReadToolTable writes the radii into the array it is given.
class DefinedTools final : public RunObserver {
 public:
  explicit DefinedTools(std::set<std::int32_t>& defined) : defined_(defined) {}
  void ToolDefined(std::int32_t toolNo, double /*radius*/) override { defined_.insert(toolNo); }

 private:
  // A reference, so the caller's set must outlive the observer.
  std::set<std::int32_t>& defined_;
};

// Where a diameter, in millimetres, is none a drill has, or (where its unit is known) one that is
// usually milled.
void CheckPlausibleDiameter(std::int32_t toolNo, const WrittenDiameter& diameter,
                            double millimetres, bool unitKnown, FindingList& findings) {
  constexpr double kLargestDrilled = 10;  // mm
  // The millimetres are added only where they say something new: "0.8" at 0.8 mm stays "tool 1 is
  // 0.8", while "0.0315" in inches becomes "tool 1 is 0.0315 (0.8001 mm)".
  const std::string size =
      ToolText(toolNo) + " is " + diameter.text +
      (diameter.text == NumberText(millimetres) ? std::string()
                                                : " (" + NumberText(millimetres) + " mm)");
  // Written as "not greater than 0" so that NaN is caught too; "<= 0" would let it through. Zero
  // and negative sizes are wrong in any unit, so unitKnown is not asked here.
  if (!(millimetres > 0) || !std::isfinite(millimetres)) {
    findings.Add(FindingAt(KindOf("implausible-diameter"), diameter.mark,
                           size + ": no drill has that diameter, and the program carries it "
                                  "as it stands"));
  } else if (unitKnown && millimetres > kLargestDrilled) {
    findings.Add(FindingAt(KindOf("large-diameter"), diameter.mark,
                           size + ": holes this large are usually milled, not drilled"));
  }
}

// The line must hold a tool number: scanned.toolNo is read without a test, which CheckTableLine
// has made before.
void CheckDefinition(const SourceLine& line, const ToolTableLine& scanned, ToolTableFacts& facts,
                     FindingList& findings) {
  std::int32_t toolNo = *scanned.toolNo;
  // Returns before anything is recorded, so facts.written only ever holds numbers within the
  // radius table.
  if (!InRadiusTable(toolNo)) {
    findings.Add(FindingAt(KindOf("tool-number-range"), line, 1,
                           ToolText(toolNo) +
                               " is beyond the module's limit of 100: the conversion shows an "
                               "error box for this line, and for each line after it up to the "
                               "next tool number"));
    return;
  }
  // A tool number alone leaves no entry in facts.written, so there is no written diameter to
  // compare later.
  if (!scanned.diameter) {
    return;
  }
  // Steps over the tool number and the blanks behind it: in "T01 0.8" the number ends at 3 and the
  // diameter starts at 4. The text up to diameterEnd is kept exactly as written, for messages and
  // for RoundingOf.
  std::size_t numberAt = line.text.find_first_not_of(" \t", ToolNumberEnd(line.text, 0));
  WrittenDiameter diameter{*scanned.diameter,
                           std::string(line.text.substr(numberAt, scanned.diameterEnd - numberAt)),
                           MarkOf(line, numberAt)};
  CheckPlausibleDiameter(toolNo, diameter, diameter.value * facts.ddmUnit, true, findings);
  // Compares values, not texts: "0.8" and then "0.80" for one tool is no finding.
  if (auto earlier = facts.written.find(toolNo);
      earlier != facts.written.end() && earlier->second.value != diameter.value) {
    findings.Add(FindingAt(KindOf("table-duplicate"), line, numberAt,
                           ToolText(toolNo) + " is defined again with " + diameter.text + ", and " +
                               LineText(earlier->second.mark.line) + " gave " +
                               earlier->second.text + ": the later line wins"));
  }
  std::size_t unitAt = 0;
  // "0.8 mm" fits ddmUnit 1 and is silent; the same line under ddmUnit 25.4 is told. A diameter
  // with no known unit behind it is not judged here.
  if (const DiameterUnit* unit = UnitBehind(line.text, scanned.diameterEnd, unitAt);
      unit && !SameFactor(facts.ddmUnit, unit->millimetres)) {
    findings.Add(FindingAt(KindOf("table-unit"), line, unitAt,
                           "the diameter is written in " + std::string(unit->name) +
                               ", which need ddmUnit " + NumberText(unit->millimetres) +
                               " for a program in millimetres; ddmUnit is " +
                               NumberText(facts.ddmUnit)));
  }
  // Must stay last: the messages above still need the earlier entry and the text that is moved
  // away here. Overwriting keeps the later line's diameter and mark, in line with the
  // table-duplicate message.
  facts.written[toolNo] = std::move(diameter);
}

void CheckTableLine(const SourceLine& line, ToolTableFacts& facts, FindingList& findings) {
  CheckLineEnd(line, findings);
  ToolTableLine scanned = ScanToolTableLine(line.text);
  if (scanned.toolNo) {
    CheckDefinition(line, scanned, facts, findings);
    return;
  }
  std::size_t start = FirstNonBlank(line.text);
  // Reads the line again without its leading blanks. Only one that then gives both a number and a
  // diameter is told, as "  T1 0.8" does, so that indented remarks stay silent.
  ToolTableLine indented = ScanToolTableLine(line.text.substr(start));
  if (start > 0 && indented.toolNo && indented.diameter) {
    findings.Add(FindingAt(KindOf("table-not-first-column"), line, start,
                           "this line does not begin with \"T\" in its first column, so it "
                           "defines no tool"));
  }
}

// Diameters that count 1, 2, 3... down the table: an index column, where the blanks that set
// it apart from the diameters were removed.
void CheckIndexColumn(const ToolTableFacts& facts, FindingList& findings) {
  constexpr std::size_t kFewestCounted = 3;
  std::vector<const WrittenDiameter*> byLine;
  for (const auto& [toolNo, diameter] : facts.written) {
    byLine.push_back(&diameter);
  }
  // The count runs down the table, so the order of the lines matters and not that of the tool
  // numbers.
  std::sort(byLine.begin(), byLine.end(), [](const WrittenDiameter* a, const WrittenDiameter* b) {
    return a->mark.line < b->mark.line;
  });
  for (std::size_t i = 0; i < byLine.size(); ++i) {
    // Tests the diameter as written, before ddmUnit. The comparison can be exact, as small whole
    // numbers have exact doubles.
    if (byLine[i]->value != static_cast<double>(i + 1)) {
      return;
    }
  }
  // Also stops an empty table, which passes the loop above untested; front() below needs an
  // element.
  if (byLine.size() < kFewestCounted) {
    return;
  }
  findings.Add(FindingAt(KindOf("table-index-column"), byLine.front()->mark,
                         "the diameters count 1, 2, 3 ... " + std::to_string(byLine.size()) +
                             " down the table: this column looks like an index, and the "
                             "conversion reads it as each tool's diameter"));
}

// A table of inch sizes under a ddmUnit that keeps them: drills run from about 0.2 to 6 mm, or
// 0.008 to 0.25 inch, so a middle diameter below this is inches.
void CheckInchTable(const ToolTableFacts& facts, excellon::Units programUnits,
                    FindingList& findings) {
  constexpr double kLargestInchMiddle = 0.3;
  std::vector<double> diameters;
  // Uses the radii of the conversion's reading, with ddmUnit already applied, and leaves out those
  // of 0 or less, which would pull the middle down.
  for (const std::int32_t toolNo : facts.defined) {
    if (facts.radius[toolNo] > 0) {
      diameters.push_back(2 * facts.radius[toolNo]);
    }
  }
  // A unit written behind the diameters has its own finding.
  if (programUnits == excellon::Units::Inch || diameters.empty() || facts.written.empty() ||
      findings.Has(KindOf("table-unit"))) {
    // A program in inches wants inch sizes, and front-to-back order matters for the last test:
    // table-unit findings must already be in the list, so the lines are checked before this runs.
    return;
  }
  // Only the element in the middle has to be in its place, so a full sort is not needed. With an
  // even count it is the upper of the two: 0.028, 0.031, 0.039 and 0.125 give index 2, so 0.039,
  // which is below 0.3 and is told.
  std::nth_element(diameters.begin(), diameters.begin() + diameters.size() / 2, diameters.end());
  const double middle = diameters[diameters.size() / 2];
  if (middle >= kLargestInchMiddle) {
    return;
  }
  const double inch = excellon::MillimetresPer(excellon::Units::Inch);
  Finding finding = FindingAt(
      KindOf("table-inch"), facts.written.begin()->second.mark,
      "the tool table's diameters are inch sizes (the middle one is " + NumberText(middle) +
          " after ddmUnit " + NumberText(facts.ddmUnit) +
          "): for a machine in millimetres every radius is 25.4 times too small; ddmUnit " +
          NumberText(facts.ddmUnit * inch) + " gives millimetres");
  // Scales the present ddmUnit instead of replacing it, as the radii already contain it: 1 becomes
  // 25.4.
  finding.advice.push_back({"ddmUnit", NumberText(facts.ddmUnit * inch)});
  findings.Add(std::move(finding));
}

// One tool whose two diameters disagree. The pointers lead into the drill file's definitions and
// the table's written entries, so both maps must stay alive and unchanged while a mismatch is in
// use.
struct DiameterMismatch {
  std::int32_t toolNo;
  excellon::Units units;
  const WrittenDiameter* here;   // in the drill file
  const WrittenDiameter* table;  // in the tool table
  double millimetres;            // the drill file's diameter
  // In millimetres too, whatever unit the program is in, so that it compares directly with the
  // field above.
  double program;                // the diameter the program carries
};

// One cause for every mismatch: the tool table's diameters all differ from the drill file's by
// one factor, which a right ddmUnit removes. Returns whether that is so and told.
bool CheckDdmUnit(const std::vector<DiameterMismatch>& mismatches, double ddmUnit,
                  FindingList& findings) {
  constexpr double kSameFactor = 0.02;
  // Needs at least one mismatch, which Finish ensures. The divisor is above 0, as
  // DiameterMismatches skips tools without a positive diameter.
  double factor = mismatches.front().program / mismatches.front().millimetres;
  for (const DiameterMismatch& m : mismatches) {
    // The negated "<" also rejects NaN: if the program's diameters are all 0, the factor is 0 and
    // 0 / 0 gives NaN, so no ddmUnit is suggested.
    if (!(std::abs(m.program / m.millimetres / factor - 1) < kSameFactor)) {
      return false;
    }
  }
  // If the file says 0.8 mm and the table 0.0315 under ddmUnit 1, the factor is 0.0394 and 1 /
  // 0.0394 is about 25.4, which snaps to exactly that.
  double suggested = SnappedFactor(ddmUnit / factor);
  std::string tools;
  for (const DiameterMismatch& m : mismatches) {
    tools += (tools.empty() ? "" : ", ") + std::to_string(m.toolNo);
  }
  // Worked out from the snapped value, so that the message agrees with its advice: 1 / 25.4 is
  // below 1 and reads "25.4 times too small".
  double shown = ddmUnit / suggested;
  std::string scale = shown > 1 ? NumberText(shown) + " times too large"
                                : NumberText(1 / shown) + " times too small";
  Finding finding =
      FindingAt(KindOf("ddm-unit"), mismatches.front().here->mark,
                "ddmUnit " + NumberText(ddmUnit) + " makes every tool " + scale +
                    " against the drill file's definitions (tools " + tools + "): ddmUnit " +
                    NumberText(suggested) + " gives the file's diameters");
  finding.advice.push_back({"ddmUnit", NumberText(suggested)});
  findings.Add(std::move(finding));
  return true;
}

// The tools whose definition in the drill file and diameter in the tool table differ by more
// than their writings' rounding; compared counts the tools both give a diameter.
std::vector<DiameterMismatch> DiameterMismatches(
    const std::map<std::int32_t, WrittenDiameter>& definitions, const ToolTableFacts& table,
    const excellon::Drill& meant, std::size_t& compared) {
  const excellon::Units units = meant.reading.units.value;
  const double perUnit = excellon::MillimetresPer(units);
  const double programMillimetres = ProgramMillimetres(meant);
  std::vector<DiameterMismatch> mismatches;
  for (const auto& [toolNo, here] : definitions) {
    auto written = table.written.find(toolNo);
    auto tool =
        std::find_if(meant.tools.begin(), meant.tools.end(),
                     [number = toolNo](const excellon::Tool& t) { return t.number == number; });
    // Tools that lack a usable diameter on either side are left out before they are counted;
    // counting them would keep Finish from seeing that every comparable tool differs.
    if (tool == meant.tools.end() || !(tool->diameter > 0) || !table.defined.contains(toolNo) ||
        written == table.written.end()) {
      continue;
    }
    ++compared;
    double millimetres = tool->diameter;
    double program = 2 * table.radius[toolNo] * programMillimetres;
    // Two writings of one diameter differ by at most the coarser of their roundings.
    double tolerance =
        std::max(RoundingOf(here.text) * perUnit,
                 RoundingOf(written->second.text) * std::abs(table.ddmUnit) * programMillimetres) +
        1e-9;
    // "0.8" mm in the file against "0.0315" under ddmUnit 25.4 gives 0.8001 for a program in
    // millimetres. The coarser rounding allows 0.05, so this is no mismatch.
    if (std::abs(millimetres - program) > tolerance) {
      // The address of here is that of the map's own element, as the loop binds by reference; a
      // copy would leave a dangling pointer.
      mismatches.push_back({toolNo, units, &here, &written->second, millimetres, program});
    }
  }
  return mismatches;
}

void TellDiameterMismatch(const DiameterMismatch& m, double ddmUnit, FindingList& findings) {
  std::string size = m.here->text + " " + std::string(excellon::UnitName(m.units));
  // The other side of the message is in millimetres, so an inch size is given in both units.
  if (m.units == excellon::Units::Inch) {
    size += " (" + NumberText(m.millimetres) + " mm)";
  }
  findings.Add(FindingAt(KindOf("tool-diameter"), m.here->mark,
                         ToolText(m.toolNo) + " is " + size + " here, but the tool table's " +
                             m.table->text + " (" + LineText(m.table->mark.line) +
                             ") times ddmUnit " + NumberText(ddmUnit) + " gives " +
                             NumberText(m.program) + " mm"));
}

}  // namespace

ToolTableFacts ReadToolTableFacts(std::string_view content, double ddmUnit,
                                  excellon::Units programUnits, FindingList& findings) {
  ToolTableFacts facts;
  // Set before the first line is read, as CheckDefinition already multiplies by it.
  facts.ddmUnit = ddmUnit;
  ForEachLine(content, [&](const SourceLine& line) { CheckTableLine(line, facts, findings); });
  CheckEarlyEnd(content, findings);
  CheckIndexColumn(facts, findings);
  // The radii come from the conversion's own reading of the table.
  LineReader reader(content);
  // Swallows the error boxes the reading would show, so that a diagnosis opens none.
  SilentPlatform platform;
  DefinedTools defined(facts.defined);
  // Fills facts.radius and, through the observer, facts.defined. CheckInchTable and the test for
  // an empty table need both, so they follow.
  ReadToolTable(reader, ddmUnit, facts.radius, platform, &defined);
  CheckInchTable(facts, programUnits, findings);
  if (facts.defined.empty()) {
    findings.Add(FileFinding(KindOf("table-empty"),
                             "the tool table defines no tool: every tool change carries the radius "
                             "0, or one left from an earlier conversion"));
  }
  return facts;
}

// Only remembers the change. Nothing is told until a hole follows, so a tool that is selected but
// never drills gives no finding.
void DrillTools::ToolChanged(const SourceLine& line, std::size_t at, std::int32_t toolNo) {
  tool_ = toolNo;
  changedAt_ = MarkOf(line, at);
  // Each change to a number out of range may be told once more.
  outOfRangeTold_ = false;
}

void DrillTools::Hole(const SourceLine& line, FindingList& findings) {
  if (!InRadiusTable(tool_)) {
    if (changedAt_ && !outOfRangeTold_) {
      findings.Add(FindingAt(KindOf("tool-number-range"), *changedAt_,
                             ToolText(tool_) +
                                 " is beyond the module's limit of 100: its holes are drilled "
                                 "with the radius 0; kaltrovin prepare renumbers tools above "
                                 "100 into free numbers of the table"));
      // A hundred holes behind one such tool change give one finding, not a hundred.
      outOfRangeTold_ = true;
    }
    return;
  }
  // Only a tool's first hole is recorded, with the tool change that led to it. Without any change
  // so far, the mark is the hole's own line and the flag selects the other wording in
  // TellToolsNotInTable.
  if (!used_.contains(tool_)) {
    used_.emplace(tool_, changedAt_ ? Use{*changedAt_, false} : Use{MarkOf(line, 0), true});
  }
}

void DrillTools::ToolLine(const SourceLine& line, std::size_t at, std::int32_t toolNo) {
  if (!InRadiusTable(toolNo)) {
    return;  // told where it drills a hole
  }
  // A definition gives the diameter behind "C", among the other parameters of the tool.
  std::size_t numberEnd = ToolNumberEnd(line.text, at);
  std::size_t c = line.text.find('C', numberEnd);
  // A "C" behind a semicolon is part of a comment: "T01C0.8" defines a diameter, "T01 ;C0.8" does
  // not. Without a semicolon find returns npos, which is larger than any position, so the test
  // lets the line pass.
  if (c == std::string_view::npos || line.text.find(';', numberEnd) < c) {
    return;
  }
  double diameter = 0;
  const char* diameterEnd =
      ScanDecimal(line.text.data() + c + 1, line.text.data() + line.text.size(), diameter);
  // The first definition of a tool stays, unlike in the tool table, where the later line wins. A
  // null end means that no number follows the "C".
  if (diameterEnd && !definitions_.contains(toolNo)) {
    std::string text(line.text.data() + c + 1, diameterEnd);
    definitions_.emplace(toolNo, WrittenDiameter{diameter, text, MarkOf(line, c)});
  }
}

void DrillTools::TellToolsNotInTable(const ToolTableFacts& table, FindingList& findings) const {
  for (const auto& [toolNo, use] : used_) {
    if (!InRadiusTable(toolNo) || table.defined.contains(toolNo)) {
      continue;
    }
    std::string missing = ToolText(toolNo) + ", which the tool table does not define";
    findings.Add(FindingAt(KindOf("tool-not-in-table"), use.mark,
                           use.beforeToolLines
                               ? "holes before any tool change are drilled with " + missing
                               : "holes from here on are drilled with " + missing +
                                     ": its tool changes carry the radius 0, or one left from an "
                                     "earlier conversion"));
  }
}

void DrillTools::Finish(const ToolTableFacts* table, const excellon::Drill& meant,
                        FindingList& findings) const {
  const double scale = excellon::MillimetresPer(meant.reading.units.value);
  // Under a mere default the unit is a guess, and a size in millimetres with it, so no tool is
  // called large on that ground.
  const bool unitKnown = meant.reading.units.basis != excellon::Basis::Default;
  for (const auto& [toolNo, diameter] : definitions_) {
    CheckPlausibleDiameter(toolNo, diameter, diameter.value * scale, unitKnown, findings);
  }
  if (!table || table->defined.empty()) {
    return;  // without a tool table there is nothing to compare; an empty one has its finding
  }
  // Comes before the test of the unit, as whether a tool is in the table does not depend on any
  // diameter.
  TellToolsNotInTable(*table, findings);
  if (meant.reading.units.basis == excellon::Basis::Default) {
    return;  // a diameter without a unit compares with nothing
  }
  std::size_t compared = 0;
  const std::vector<DiameterMismatch> mismatches =
      DiameterMismatches(definitions_, *table, meant, compared);
  // One differing tool may be a single wrong entry, and one that agrees speaks against a wrong
  // ddmUnit, so at least two must differ and none may agree. If their factors vary, CheckDdmUnit
  // returns false and each tool is told by itself below.
  if (mismatches.size() >= 2 && mismatches.size() == compared &&
      CheckDdmUnit(mismatches, table->ddmUnit, findings)) {
    return;
  }
  for (const DiameterMismatch& m : mismatches) {
    TellDiameterMismatch(m, table->ddmUnit, findings);
  }
}

}  // namespace kaltrovin::check
