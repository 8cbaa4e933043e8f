// The command line of `kaltrovin prepare`: the drill file, the profile it is prepared for, how it
// is read, where the holes go, and the two files it writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common/arguments.h"
#include "cli/prepare/placement.h"
#include "excellon/excellon.h"

namespace kaltrovin::prepare {

// The file name that stands for standard input (the drill file) or standard output.
inline constexpr std::string_view kStandardStream = "-";

struct PrepareOptions {
  std::string drillFile;                    // "-": standard input
  std::optional<std::string> settingsFile;  // none: every key takes its default
  std::optional<std::string> reportFile;
  std::string drillOut;  // "-": standard output
  std::string toolsOut;
  // --format, --units and --zeros; the report's text is added once it is read.
  excellon::ReadOptions reading;
  excellon::Units machineUnits = excellon::Units::Millimetre;
  Placement placement;
  bool optimise = false;
  bool quiet = false;
  bool strict = false;  // every warning is an error: nothing is written
};

enum class PrepareAction { Prepare, Help, UsageError };

struct PrepareCommandLine {
  PrepareAction action = PrepareAction::Prepare;
  PrepareOptions options;
  std::string error;  // for UsageError: what is wrong, in a few words
};

// The rows of the options that say how the drill file is read, placed and ordered (--report,
// --format, --units, --zeros, --machine-units, --mirror, --rotate, --origin, --slots,
// --slot-cusp, --max-holes, --optimise), which
// the conversion's --prepare takes as well; they set options, which must outlive them.
std::vector<OptionSpec> ReadingOptionSpecs(PrepareOptions& options);

// Parses the arguments that follow "prepare".
PrepareCommandLine ParsePrepareCommandLine(const std::vector<std::string_view>& args);

// The files written when -o or --tools-out is not given: NAME.prepared.drl and
// NAME.prepared-tools.txt beside the drill file, NAME being its name without the extension.
std::string DefaultDrillOut(std::string_view drillFile);
std::string DefaultToolsOut(std::string_view drillFile);

// The usage line, which a wrong command line shows and --help begins with.
std::string_view PrepareUsageText();

// The text of --help.
std::string PrepareHelpText();

}  // namespace kaltrovin::prepare
