// The `kaltrovin` command: `kaltrovin check ...` diagnoses, `kaltrovin prepare ...` prepares a
// drill file for the conversion, everything else converts.
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/check/check.h"
#include "cli/common/arguments.h"
#include "cli/common/command_platform.h"
#include "cli/common/exit_status.h"
#include "cli/common/text_output.h"
#include "cli/convert/command.h"
#include "cli/convert/options.h"
#include "cli/prepare/prepare.h"

namespace {

struct Subcommand {
  std::string_view name;
  int (*main)(int argc, char** argv);
};

constexpr Subcommand kSubcommands[] = {
    {"check", kaltrovin::check::CheckMain},
    {"prepare", kaltrovin::prepare::PrepareMain},
};

// The subcommand that a first argument misspells or shortens ("prep"): never a file that is
// there, which converts.
std::optional<std::string_view> MisspeltSubcommand(std::string_view first) {
  std::error_code unknown;
  if (first.starts_with('-') || std::filesystem::exists(std::string(first), unknown)) {
    return std::nullopt;
  }
  std::vector<std::string_view> names;
  for (const Subcommand& subcommand : kSubcommands) {
    if (first.size() >= 3 && subcommand.name.starts_with(first)) {
      return subcommand.name;
    }
    names.push_back(subcommand.name);
  }
  std::optional<std::size_t> nearest = kaltrovin::NearestName(names, first);
  return nearest ? std::optional(names[*nearest]) : std::nullopt;
}

// Runs the subcommand that the first argument names, or the conversion.
int RunSubcommand(int argc, char** argv) {
  if (argc < 2) {
    return kaltrovin::CommandMain(argc, argv);
  }
  const std::string_view first = argv[1];
  for (const Subcommand& subcommand : kSubcommands) {
    if (first == subcommand.name) {
      return subcommand.main(argc - 1, argv + 1);
    }
  }
  if (std::optional<std::string_view> meant = MisspeltSubcommand(first)) {
    const std::string fault = "unknown command " + kaltrovin::QuotedArgument(first) +
                              "; did you mean " + std::string(*meant) + "?";
    kaltrovin::WriteText(stderr,
                         kaltrovin::UsageMessage("kaltrovin", kaltrovin::UsageText(), fault));
    return kaltrovin::kExitUsage;
  }
  return kaltrovin::CommandMain(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  // Memory runs out only on a hostile or broken input: an error, with every output left as it
  // was (they are put in place only when whole).
  try {
    return RunSubcommand(argc, argv);
  } catch (const std::bad_alloc&) {
    kaltrovin::WriteText(
        stderr,
        "kaltrovin: error: out of memory: nothing is written (--max-holes bounds the holes a "
        "drill file may expand to)\n");
    return kaltrovin::kExitFileFailed;
  }
}
