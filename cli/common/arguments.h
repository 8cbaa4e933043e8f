// The command-line rule that every subcommand shares, as GNU tools read theirs: options may stand
// anywhere, "--" ends them, and "-" or an argument that does not start with '-' is an operand.
// Short options bundle ("-qt FILE") and take a value attached ("-tFILE"); a long option may be
// shortened to any beginning that no other shares ("--prev"), and takes its value behind '='
// ("--tools=FILE") or in the next argument. Where an option is given twice, the last one wins.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kaltrovin {

// What a command does with an option's value ("" for a flag); returns the usage error, if any.
using OptionAction = std::function<std::optional<std::string>(std::string_view value)>;

struct OptionSpec {
  std::string_view shortName;  // empty: long form only
  std::string_view longName;
  // What the value is, for the usage error when it is missing ("a file name"); empty: a flag,
  // which takes no value.
  std::string_view valueName;
  OptionAction action;
};

// Scans args in order, calling the action of each option and onOperand for each operand. Stops
// at the first usage error and returns it; an unknown option close to a known long one names that
// one, a beginning that several share names them all.
std::optional<std::string> ScanArguments(const std::vector<std::string_view>& args,
                                         std::span<const OptionSpec> options,
                                         const std::function<void(std::string_view)>& onOperand);

// The actions that keep the value, or set the flag.
OptionAction StoreValue(std::optional<std::string>& target);
OptionAction SetFlag(bool& flag);
// The action that keeps a whole number above 0; option names it in the usage error.
OptionAction StoreCount(std::string_view option, std::size_t& target);

// The fewest single-character insertions, deletions and replacements that turn a into b: how far
// a mistyped name lies from the one meant.
std::size_t EditDistance(std::string_view a, std::string_view b);

// Which of names a mistyped one was most likely meant to be: one at most two edits away, and
// fewer than half its letters (leading dashes not counted); none for a name under three letters.
std::optional<std::size_t> NearestName(std::span<const std::string_view> names,
                                       std::string_view name);

// An argument as usage errors quote it: 'text'.
std::string QuotedArgument(std::string_view text);

// What both commands print on standard error for a wrong command line: the fault in one line
// (none for a bare call), then the command's usage and where its help is. command is the name as
// the user types it ("kaltrovin check"); usage is its "Usage: ..." lines.
std::string UsageMessage(std::string_view command, std::string_view usage, std::string_view fault);

}  // namespace kaltrovin
