#include "cli/check/drill_check.h"

#include "cli/check/line_findings.h"
#include "cli/check/literal_holes.h"
#include "cli/check/literal_words.h"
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

// The passes over one drill file, fed its lines in order.
class DrillFileCheck {
 public:
  DrillFileCheck(std::string_view drill, const excellon::Drill& meant,
                 const DrillSettings& settings, const ToolTableFacts* table,
                 const CheckNames& names)
      : meant_(meant),
        table_(table),
        literal_(settings),
        meaning_(drill, meant, settings, names),
        meantHoles_(meant) {}

  void Line(const SourceLine& line) {
    const std::size_t warningsBefore = findings_.WarningsAdded();
    const LineView view = ViewOf(line);
    std::optional<LiteralHole> hole = literal_.Read(line.text);
    std::span<const excellon::Hole> meantHere = meantHoles_.OnLine(line.number);
    if (hole) {
      extent_.Add(*hole, line.number);
      ++literalHoles_;
    }
    const bool inHeader = header_.InHeader(line.text);
    CheckLetters(view, findings_);
    spurious_.Add(view);
    CheckConstructs(view, findings_);
    CheckSlot(view, NoLength(meantHere), findings_);
    CheckText(view, findings_);
    CheckLineEnd(line, findings_);
    FollowTools(view, inHeader);
    meaning_.Line(line, hole, meantHere, findings_.WarningsAdded() != warningsBefore, spuriousTool_,
                  findings_);
  }

  // The findings that need the whole file: its content, for the early end.
  FindingList Finish(std::string_view content) {
    spurious_.NoHoleFollows(findings_);
    CheckEarlyEnd(content, findings_);
    if (literalHoles_ == 0 && meant_.holes.empty()) {
      findings_.Add(FileFinding(KindOf("no-holes"),
                                "the drill file gives no hole: the program would drill nothing"));
    }
    if (std::optional<std::string> problem = extent_.Problem()) {
      findings_.Add(FileFinding(KindOf("extent"), std::move(*problem)));
    }
    meaning_.Finish(findings_);
    tools_.Finish(table_, meant_, findings_);
    headerTools_.Finish(findings_);
    return std::move(findings_);
  }

 private:
  // The tool changes, selections and holes of the line, for the findings about tools.
  void FollowTools(const LineView& view, bool inHeader) {
    const SourceLine& line = view.line;
    if (view.letters.toolNo) {
      tools_.ToolChanged(line, view.letters.tool, *view.letters.toolNo);
      spuriousTool_ = !view.toolSelection;
    }
    if (view.toolSelection) {
      spurious_.NoHoleFollows(findings_);
      tools_.ToolLine(line, view.letters.tool, *view.letters.toolNo);
      if (inHeader) {
        headerTools_.Add(line, view.letters.tool);
      }
    }
    if (view.hole && !inHeader) {
      spurious_.Hole(findings_);
      tools_.Hole(line, findings_);
    }
  }

  // Whether the holes meant on a line are the one hit of a slot that ends where it starts.
  bool NoLength(std::span<const excellon::Hole> meant) const {
    if (meant.size() != 1 || meant.front().slot == excellon::kNoSlot) {
      return false;
    }
    const excellon::Slot& slot = meant_.slots.at(meant.front().slot);
    return slot.start.x == slot.end.x && slot.start.y == slot.end.y;
  }

  const excellon::Drill& meant_;
  const ToolTableFacts* table_;
  FindingList findings_;
  HeaderTracker header_;
  DrillTools tools_;
  HeaderToolLines headerTools_;
  SpuriousToolChanges spurious_;
  LiteralHoles literal_;
  Extent extent_;
  MeaningCheck meaning_;
  MeantHoles meantHoles_;
  bool spuriousTool_ = false;  // the conversion's tool comes from a comment or time stamp
  std::size_t literalHoles_ = 0;
};

}  // namespace

std::optional<FindingList> CheckDrillFile(std::string_view content, const DrillSettings& settings,
                                          const ToolTableFacts* table, const CheckNames& names,
                                          std::size_t maxHoles) {
  excellon::ReadOptions reading;
  reading.maxHoles = maxHoles;
  const excellon::Drill meant = excellon::ReadExcellon(content, reading);
  if (meant.holeLimitExceeded) {
    return std::nullopt;
  }
  DrillFileCheck check(content, meant, settings, table, names);
  ForEachLine(content, [&check](const SourceLine& line) { check.Line(line); });
  return check.Finish(content);
}

}  // namespace kaltrovin::check
