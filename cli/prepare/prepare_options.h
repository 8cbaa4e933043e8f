// The command line of `kaltrovin prepare`: the board's drill files, the profile they are prepared
// for, how they are read, the rack, where the holes go, and the two files it writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common/arguments.h"
#include "cli/prepare/board.h"
#include "excellon/excellon.h"

namespace kaltrovin::prepare {

// The file name that stands for standard input (the drill file) or standard output.
inline constexpr std::string_view kStandardStream = "-";

// A drill file of the board, and the report that belongs to it: a --report stands behind its
// drill file (one before every drill file belongs to the first).
struct DrillArgument {
  std::string file;  // "-": standard input
  std::optional<std::string> reportFile;
};

struct PrepareOptions {
  std::vector<DrillArgument> drills;
  std::optional<std::string> settingsFile;  // none: every key takes its default
  std::optional<std::string> rackFile;
  std::string drillOut;  // "-": standard output
  std::string toolsOut;
  // --format, --units and --zeros, for every file; a report's text is added once it is read.
  excellon::ReadOptions reading;
  excellon::Units machineUnits = excellon::Units::Millimetre;
  BoardOptions board;  // the rack is added once it is read
  bool quiet = false;
  bool strict = false;  // every warning is an error: nothing is written
};

enum class PrepareAction { Prepare, Help, UsageError };

struct PrepareCommandLine {
  PrepareAction action = PrepareAction::Prepare;
  PrepareOptions options;
  std::string error;  // for UsageError: what is wrong, in a few words
};

// The rows of the options that say how each drill file is read, placed and ordered (--format,
// --units, --zeros, --machine-units, --mirror, --rotate, --origin, --slots, --slot-cusp,
// --max-holes, --optimise), which the conversion's --prepare takes as well; they set options,
// which must outlive them.
std::vector<OptionSpec> ReadingOptionSpecs(PrepareOptions& options);

// Parses the arguments that follow "prepare".
PrepareCommandLine ParsePrepareCommandLine(const std::vector<std::string_view>& args);

// The files written when -o or --tools-out is not given: NAME.prepared.drl beside the drill
// file, NAME being its name without the extension; the tool table beside the drill file written,
// named after it (board.prepared.drl: board.prepared-tools.txt; -o out/x.drl: out/x-tools.txt),
// or beside the drill file read where that is written to standard output.
std::string DefaultDrillOut(std::string_view drillFile);
std::string DefaultToolsOut(std::string_view drillOut, std::string_view drillFile);

// The usage line, which a wrong command line shows and --help begins with.
std::string_view PrepareUsageText();

// The text of --help.
std::string PrepareHelpText();

}  // namespace kaltrovin::prepare
