#include "cli/check/drill_check.h"

#include "cli/check/coordinates.h"
#include "cli/check/declarations.h"
#include "cli/check/line_findings.h"
#include "cli/check/tool_findings.h"
#include "settings/drill_settings.h"

namespace kaltrovin::check {

FindingList CheckDrillFile(std::FILE* drill, const DrillSettings& settings,
                           const ToolTableFacts* table) {
  FindingList findings;
  HeaderTracker header;
  FileDeclarations declared;
  CoordinateCollector coordinates(settings.drillCoordFix);
  DrillTools tools;
  HeaderToolLines headerTools;
  ForEachLine(drill, [&](const SourceLine& line) {
    const LineView view = ViewOf(line);
    bool inHeader = header.InHeader(line.text);
    declared.Add(line, ReadDeclarations(line.text));
    CheckLetters(view, findings);
    CheckConstructs(view, findings);
    CheckText(view, findings);
    CheckLineEnd(line, findings);
    if (view.letters.toolNo) {
      tools.ToolChanged(line, view.letters.tool, *view.letters.toolNo);
    }
    if (view.toolSelection) {
      tools.ToolLine(line, view.letters.tool, *view.letters.toolNo, declared.Current(), findings);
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
      tools.Hole(line);
    }
  });
  NeededReading reading = InferReading(coordinates.Shapes(), declared);
  CheckCoordinates(coordinates.Shapes(), reading, declared, settings, findings);
  tools.Finish(table, declared.First(), findings);
  headerTools.Finish(findings);
  return findings;
}

}  // namespace kaltrovin::check
