// What `kaltrovin prepare` tells about the files it wrote: the summary, and a warning for each
// thing left out or inferred.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/prepare/literal_form.h"
#include "cli/prepare/prepared_files.h"
#include "excellon/excellon.h"

namespace kaltrovin::prepare {

// The travel from hole to hole in the file's order and in the optimised one (millimetres).
struct Travel {
  double before = 0;
  double after = 0;
};

// What the summary and the warnings are made from.
struct PrepareReport {
  const excellon::Drill& drill;  // as read, its holes placed and ordered as written
  const PreparedFiles& files;
  const MachineProfile& profile;
  std::optional<Travel> travel;
};

// The holes and tools written, the extent, how the file was read, what was left out or
// changed, the travel.
std::string FormatPrepareSummary(const PrepareReport& report, std::string_view drillOutName,
                                 std::string_view toolsOutName);

// One line for each construct left out, each part of the reading that is inferred or assumed,
// each tool without a diameter, each disagreement of the report with the file, a file without
// holes, and holes farther than 2 m from 0,0 once placed.
std::vector<std::string> PrepareWarnings(const PrepareReport& report, std::string_view drillName);

// One note for each part of the reading taken from the named report, for kept zeros that change
// no hole, and for each tool above 10 mm across (usually milled): facts, not warnings.
std::vector<std::string> PrepareNotes(const PrepareReport& report, std::string_view drillName);

}  // namespace kaltrovin::prepare
