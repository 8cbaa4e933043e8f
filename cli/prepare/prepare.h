// `kaltrovin prepare`: reads a drill file as the EDA tool that wrote it meant it, and writes a
// drill file and a tool table that the literal conversion, under the user's profile, turns into
// the right program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/common/exit_policy.h"
#include "cli/common/text_encoding.h"
#include "cli/prepare/literal_form.h"
#include "cli/prepare/placement.h"
#include "cli/prepare/prepare_options.h"
#include "cli/prepare/prepare_summary.h"
#include "cli/prepare/prepared_files.h"
#include "excellon/excellon.h"
#include "platform/platform.h"

namespace kaltrovin::prepare {

// A drill file read and prepared: its holes placed and ordered as written. Its slots stay where
// the drill file has them: the holes name them for their paths, and the holes alone are placed.
struct PreparedDrill {
  excellon::Drill drill;
  Preparation preparation;
  std::optional<Travel> travel;  // with optimisation only
};

// Places the holes, orders them when asked, and writes the two files for the profile.
PreparedDrill PrepareDrill(excellon::Drill drill, const MachineProfile& profile,
                           const Placement& placement, bool optimise, std::string_view drillName);

// What of the profile in settingsFile (none: the defaults), as the platform reads it, decides
// the writing.
MachineProfile ReadMachineProfile(Platform& platform, const char* settingsFile,
                                  excellon::Units machineUnits);

// Why the report named stops the reading, and the situation that gives its status.
struct ReportFailure {
  std::string text;
  Situation situation = Situation::FileFailed;
};

// Reads the report, where one is named, into the reading's options; returns why not: it cannot
// be read, or it is none of the reports the reader knows.
std::optional<ReportFailure> ReadReport(PrepareOptions& options);

// A drill file as read: its drill, or why there is none.
struct DrillInput {
  std::optional<excellon::Drill> drill;
  std::string failure;  // names the file
  Encoding encoding = Encoding::Bytes;
};

// Reads the drill file ("-": standard input) whole; fails where a read fails, where the file is
// not text, or where its holes exceed the limit of the options.
DrillInput ReadDrillFile(const std::string& file, const excellon::ReadOptions& options);

// Runs `kaltrovin prepare` (argv[0] is "prepare"); returns the exit status.
int PrepareMain(int argc, char** argv);

}  // namespace kaltrovin::prepare
