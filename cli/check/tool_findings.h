// Tools: the tool table as the conversion reads it, the tools a drill file defines and uses,
// and the findings where the two do not fit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "cli/check/finding.h"
#include "excellon/excellon.h"
#include "translate/module_state.h"

namespace kaltrovin::check {

// A diameter as a file writes it.
struct WrittenDiameter {
  double value = 0;
  std::string text;
  Mark mark;
};

struct ToolTableFacts {
  double ddmUnit = 1;
  ToolRadii radius{};                               // as the conversion fills toolRadius
  std::set<std::int32_t> defined;                   // the tools the conversion gives a radius
  std::map<std::int32_t, WrittenDiameter> written;  // the last line with a diameter, per tool
};

// Reads the tool table's content, as check and as the conversion does, and adds the findings
// about it, for a program in programUnits.
ToolTableFacts ReadToolTableFacts(std::string_view content, double ddmUnit,
                                  excellon::Units programUnits, FindingList& findings);

// The tools of one drill file.
class DrillTools {
 public:
  // The conversion changes to toolNo at position at of the line.
  void ToolChanged(const SourceLine& line, std::size_t at, std::int32_t toolNo);
  // A line that the file means as a hole and the conversion drills.
  void Hole(const SourceLine& line, FindingList& findings);
  // A line that selects or defines toolNo with the "T" at position at.
  void ToolLine(const SourceLine& line, std::size_t at, std::int32_t toolNo);
  // The findings that need the whole file and the tool table (if one is given).
  void Finish(const ToolTableFacts* table, const excellon::Drill& meant,
              FindingList& findings) const;

 private:
  struct Use {
    Mark mark;  // where the tool became current, or the first hole before any tool line
    bool beforeToolLines;
  };
  void TellToolsNotInTable(const ToolTableFacts& table, FindingList& findings) const;
  std::optional<Mark> changedAt_;  // where the current tool became current
  std::int32_t tool_ = 0;
  bool outOfRangeTold_ = false;       // the current tool is beyond the limit, and that is told
  std::map<std::int32_t, Use> used_;  // the tools that drill, each at its first use
  std::map<std::int32_t, WrittenDiameter> definitions_;  // the first definition of each tool
};

}  // namespace kaltrovin::check
