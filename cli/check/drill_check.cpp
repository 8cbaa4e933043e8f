#include "cli/check/drill_check.h"

#include "cli/check/coordinates.h"
#include "cli/check/declarations.h"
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
                           const ToolTableFacts* table) {
  FindingList findings;
  HeaderTracker header;
  FileDeclarations declared;
  CoordinateCollector coordinates(settings.drillCoordFix);
  DrillTools tools;
  HeaderToolLines headerTools;
  SpuriousToolChanges spurious;
  LiteralHoles literal(settings);
  Extent extent;
  ForEachLine(drill, [&](const SourceLine& line) {
    const LineView view = ViewOf(line);
    if (std::optional<LiteralHole> hole = literal.Read(line.text)) {
      extent.Add(*hole, line.number);
    }
    bool inHeader = header.InHeader(line.text);
    declared.Add(line, ReadDeclarations(line.text));
    CheckLetters(view, findings);
    spurious.Add(view);
    CheckConstructs(view, findings);
    CheckText(view, findings);
    CheckLineEnd(line, findings);
    if (view.letters.toolNo) {
      tools.ToolChanged(line, view.letters.tool, *view.letters.toolNo);
    }
    if (view.toolSelection) {
      spurious.NoHoleFollows(findings);
      tools.ToolLine(line, view.letters.tool, *view.letters.toolNo, declared.Current());
      if (inHeader) {
        headerTools.Add(line, view.letters.tool);
      }
    }
    if (view.comment) {
      return;
    }
    for (std::size_t at : {view.letters.x, view.letters.y}) {
      if (std::optional<CoordinateWord> word = CoordinateWordAt(line.text, at)) {
        coordinates.Add(line, at, *word);
      }
    }
    if (view.hole && !inHeader) {
      spurious.Hole(findings);
      tools.Hole(line, findings);
    }
  });
  spurious.NoHoleFollows(findings);
  CheckEarlyEnd(drill, findings);
  if (std::optional<std::string> problem = extent.Problem()) {
    findings.Add(FileFinding(KindOf("extent"), std::move(*problem)));
  }
  NeededReading reading = InferReading(coordinates.Shapes(), declared);
  CheckCoordinates(coordinates.Shapes(), reading, declared, settings, findings);
  tools.Finish(table, declared.First(), findings);
  headerTools.Finish(findings);
  return findings;
}

}  // namespace kaltrovin::check
