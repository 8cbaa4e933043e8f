// The command line of `kaltrovin`: its options, the drill files, and the target of each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaltrovin {

// The target name that stands for standard output.
inline constexpr std::string_view kStandardOutput = "-";

struct PlannedConversion {
  std::string drillFile;
  std::string targetFile;  // kStandardOutput: standard output
};

struct Options {
  std::string toolTableFile;
  std::optional<std::string> settingsFile;  // none: every key takes its default
  std::optional<std::string> previewFile;
  bool quiet = false;
  std::vector<PlannedConversion> conversions;  // in the order of the command line
};

enum class Action { Convert, Help, Version, UsageError };

struct CommandLine {
  Action action = Action::Convert;
  Options options;    // what to convert, for Action::Convert
  std::string error;  // what is wrong, in a few words, for Action::UsageError
};

// Parses the arguments that follow the command's name. Options may stand anywhere; "--" ends
// them, and a lone "-" is a drill file name.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

// The target of a drill file when no -o is given: its name with the extension replaced by ".plv".
std::string DefaultTarget(std::string_view drillFile);

// The text of --help.
std::string_view HelpText();

}  // namespace kaltrovin
