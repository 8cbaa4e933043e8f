// What `kaltrovin prepare` tells about the files it wrote: the summary, and a warning for each
// thing left out or inferred.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/prepare/board.h"
#include "cli/prepare/literal_form.h"
#include "cli/prepare/prepared_files.h"

namespace kaltrovin::prepare {

// What the summary and the warnings are made from.
struct PrepareReport {
  const std::vector<BoardFile>& files;  // as read, their holes moved into the board's program
  const PreparedBoard& board;
  const PreparedFiles& written;
  const MachineProfile& profile;
  const BoardOptions& options;
};

// The holes and tools written, the extent, how each file was read, what was left out or
// changed, the rack's map, the panel, the travel.
std::string FormatPrepareSummary(const PrepareReport& report, std::string_view drillOutName,
                                 std::string_view toolsOutName);

// One line for each construct left out, each part of a reading that is inferred or assumed,
// each tool without a diameter, each disagreement of a report with its file, a file (or, of
// several, the board) without holes, holes farther than 2 m from 0,0 once placed, each pair of
// files that drill the same holes and each tool left out for want of a drill.
std::vector<std::string> PrepareWarnings(const PrepareReport& report);

// One note for each part of a reading taken from its file's report, for kept zeros that change
// no hole, for a file of several that gives no hole, and for each tool above 10 mm across
// (usually milled): facts, not warnings.
std::vector<std::string> PrepareNotes(const PrepareReport& report);

}  // namespace kaltrovin::prepare
