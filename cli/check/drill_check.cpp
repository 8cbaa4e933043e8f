#include "cli/check/drill_check.h"

#include "cli/check/drill_line.h"
#include "cli/check/line_findings.h"
#include "cli/check/literal_holes.h"
#include "cli/check/rules.h"
#include "cli/check/tool_findings.h"
#include "settings/drill_settings.h"

namespace kaltrovin::check {
namespace {

// Tool changes that the conversion reads in comments and time stamps. Whether one spoils a hole
// shows at what follows it: a hole is drilled with its tool, a real tool selection overrides it.
class SpuriousToolChanges {
 public:
  void Add(const LineView& view) { CheckToolChange(view, pending_); }
  void Hole(FindingList& findings) {
    Resolve(findings, KindOf("tool-change"), ": the holes behind it are drilled with that tool");
  }
  void NoHoleFollows(FindingList& findings) {
    Resolve(findings, KindOf("spurious-tool-change"),
            ": an extra tool change in the program, with which no hole is drilled");
  }

 private:
  void Resolve(FindingList& findings, Kind kind, std::string_view consequence) {
    if (!pending_.Empty()) {
      findings.AddAll(pending_, kind, consequence);
      pending_ = FindingList();
    }
  }
  FindingList pending_;
};

}  // namespace

FindingList CheckDrillFile(std::FILE* drill, const DrillSettings& settings,
                           const ToolTableFacts* table, const CheckNames& names) {
  const excellon::Drill meant = excellon::ReadExcellon(drill);
  std::rewind(drill);
  FindingList findings;
  HeaderTracker header;
  DrillTools tools;
  HeaderToolLines headerTools;
  SpuriousToolChanges spurious;
  LiteralHoles literal(settings);
  Extent extent;
  MeaningCheck meaning(drill, meant, settings, names);
  MeantHoles meantHoles(meant);
  bool spuriousTool = false;  // the conversion's tool comes from a comment or time stamp
  ForEachLine(drill, [&](const SourceLine& line) {
    const std::size_t warningsBefore = findings.WarningsAdded();
    const LineView view = ViewOf(line);
    std::optional<LiteralHole> hole = literal.Read(line.text);
    std::span<const excellon::Hole> meantHere = meantHoles.OnLine(line.number);
    if (hole) {
      extent.Add(*hole, line.number);
    }
    bool inHeader = header.InHeader(line.text);
    CheckLetters(view, findings);
    spurious.Add(view);
    CheckConstructs(view, findings);
    CheckText(view, findings);
    CheckLineEnd(line, findings);
    if (view.letters.toolNo) {
      tools.ToolChanged(line, view.letters.tool, *view.letters.toolNo);
      spuriousTool = !view.toolSelection;
    }
    if (view.toolSelection) {
      spurious.NoHoleFollows(findings);
      tools.ToolLine(line, view.letters.tool, *view.letters.toolNo);
      if (inHeader) {
        headerTools.Add(line, view.letters.tool);
      }
    }
    if (view.hole && !inHeader) {
      spurious.Hole(findings);
      tools.Hole(line, findings);
    }
    meaning.Line(line, hole, meantHere, findings.WarningsAdded() != warningsBefore, spuriousTool,
                 findings);
  });
  spurious.NoHoleFollows(findings);
  CheckEarlyEnd(drill, findings);
  if (std::optional<std::string> problem = extent.Problem()) {
    findings.Add(FileFinding(KindOf("extent"), std::move(*problem)));
  }
  meaning.Finish(findings);
  tools.Finish(table, meant, findings);
  headerTools.Finish(findings);
  return findings;
}

}  // namespace kaltrovin::check
