#include "cli/check/check.h"

#include <cstdio>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/check/check_run.h"
#include "cli/check/drill_check.h"
#include "cli/check/report.h"
#include "cli/check/silent_platform.h"
#include "cli/check/tool_findings.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/drill_settings.h"

namespace kaltrovin {
namespace check {
namespace {

constexpr std::string_view kUsage =
    "Usage: kaltrovin check [-t TOOLS] [-s SETTINGS] [--format=json] DRILLFILE...\n";

constexpr std::string_view kHelp = R"(
Reads the drill files, and the tool table and profile when given, converts nothing, and reports
where the conversion will not mean what a drill file means.

  -t, --tools FILE     the tool table: checked, and the drill files checked against it
  -s, --settings FILE  the profile whose [Drill] section the conversion would use;
                       without it every key takes its default
      --format=FORMAT  text (the default): FILE:LINE: warning: TEXT, the line and a caret;
                       json: one JSON object per finding and line
      --help           shows this help

Exit status: 0 nothing above a note; 1 warnings; 2 a file cannot be read; 64 the command line
is wrong.
)";

struct CheckOptions {
  std::optional<std::string> tools;
  std::optional<std::string> settings;
  OutputFormat format = OutputFormat::Text;
  bool help = false;
  std::vector<std::string> drillFiles;
};

// Sets format to the one named; returns the usage error, if any.
std::optional<std::string> SetFormat(std::string_view name, OutputFormat& format) {
  if (name == "text") {
    format = OutputFormat::Text;
  } else if (name == "json") {
    format = OutputFormat::Json;
  } else {
    return "unknown format " + QuotedArgument(name) + " (text or json)";
  }
  return std::nullopt;
}

// Reads the arguments into options; returns the usage error, if any.
std::optional<std::string> ParseArguments(const std::vector<std::string_view>& args,
                                          CheckOptions& options) {
  constexpr std::string_view kValue = "a value";
  auto setFormat = [&options](std::string_view name) { return SetFormat(name, options.format); };
  const OptionSpec specs[] = {
      {"-t", "--tools", kValue, StoreValue(options.tools)},
      {"-s", "--settings", kValue, StoreValue(options.settings)},
      {"", "--format", kValue, setFormat},
      {"-h", "--help", {}, SetFlag(options.help)},
  };
  if (std::optional<std::string> error = ScanArguments(
          args, specs, [&](std::string_view file) { options.drillFiles.emplace_back(file); })) {
    return error;
  }
  if (!options.help && options.drillFiles.empty()) {
    return "no drill file given";
  }
  return std::nullopt;
}

void CannotRead(std::FILE* err, const std::string& file) {
  Print(err, "kaltrovin check: error: cannot read '" + file + "'\n");
}

// The settings the conversion would use: the profile's, or the defaults.
std::optional<DrillSettings> ReadSettings(const CheckOptions& options, std::FILE* err) {
  if (!options.settings) {
    SilentPlatform defaults;
    return ReadDrillSettings(defaults, nullptr);
  }
  if (!CanRead(options.settings->c_str())) {
    CannotRead(err, *options.settings);
    return std::nullopt;
  }
  return ReadDrillSettings(NativePlatform(), CommandLineProfilePath(*options.settings).c_str());
}

}  // namespace

int RunCheck(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err) {
  CheckOptions options;
  if (std::optional<std::string> error = ParseArguments(args, options)) {
    Print(err, UsageMessage("kaltrovin check", kUsage, *error));
    return kExitUsage;
  }
  if (options.help) {
    Print(out, kUsage);
    Print(out, kHelp);
    return kExitClean;
  }
  std::optional<DrillSettings> settings = ReadSettings(options, err);
  if (!settings) {
    return kExitUnreadable;
  }
  bool warnings = false;
  auto report = [&](const std::string& file, const FindingList& findings) {
    WriteFindings(out, file, findings.Sorted(), options.format);
    warnings = warnings || findings.HasWarnings();
  };
  std::optional<ToolTableFacts> table;
  if (options.tools) {
    File tableFile(OpenForReading(options.tools->c_str()));
    if (!tableFile) {
      CannotRead(err, *options.tools);
      return kExitUnreadable;
    }
    FindingList findings;
    table = ReadToolTableFacts(tableFile.get(), settings->ddmUnit, findings);
    report(*options.tools, findings);
  }
  bool unreadable = false;
  for (const std::string& drillFile : options.drillFiles) {
    File drill(OpenForReading(drillFile.c_str()));
    if (!drill) {
      CannotRead(err, drillFile);
      unreadable = true;
      continue;
    }
    report(drillFile, CheckDrillFile(drill.get(), *settings, table ? &*table : nullptr));
  }
  std::fflush(out);
  if (unreadable) {
    return kExitUnreadable;
  }
  return warnings ? kExitWarnings : kExitClean;
}

}  // namespace check

int CheckMain(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return check::RunCheck(args, stdout, stderr);
}

}  // namespace kaltrovin
