// The command line of `kaltrovin`: its options, the drill files, and the target of each.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/prepare/prepare_options.h"

namespace kaltrovin {

// The target name that stands for standard output.
inline constexpr std::string_view kStandardOutput = "-";

struct PlannedConversion {
  std::string drillFile;
  std::string targetFile;  // kStandardOutput: standard output
};

struct Options {
  std::string toolTableFile;                // empty with prepare: the tools of each drill file
  std::optional<std::string> settingsFile;  // none: every key takes its default
  std::optional<std::string> previewFile;
  bool quiet = false;
  bool prepare = false;  // each drill file is read by meaning and prepared in memory first
  // With prepare: how each drill file is read, placed and ordered (prepare's reading options).
  prepare::PrepareOptions preparation;
  bool force = false;   // a prepared drill file converts under another profile, with a warning
  bool strict = false;  // every warning is an error: its program is not written
  std::vector<PlannedConversion> conversions;  // in the order of the command line
};

// Usage: a bare call, or the command line is wrong (then error says how).
enum class Action { Convert, Help, Version, Usage };

struct CommandLine {
  Action action = Action::Convert;
  Options options;    // what to convert, for Action::Convert
  std::string error;  // what is wrong, in a few words, for Action::Usage; empty for a bare call
};

// Parses the arguments that follow the command's name. Options may stand anywhere; "--" ends
// them, and a lone "-" is standard input, as the drill file or the tool table.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

// The target of a drill file when no -o is given: its name with the extension replaced by ".plv".
std::string DefaultTarget(std::string_view drillFile);

// The command's usage lines, which a wrong command line shows and --help begins with.
std::string_view UsageText();

// The text of --version: the command's version, the module's, and how it was built.
std::string VersionText();

// The text of --help.
std::string HelpText();

}  // namespace kaltrovin
