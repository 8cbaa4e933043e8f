#include "cli/check/check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/check/check_run.h"
#include "cli/check/drill_check.h"
#include "cli/check/profile_findings.h"
#include "cli/check/report.h"
#include "cli/check/rules.h"
#include "cli/check/silent_platform.h"
#include "cli/check/tool_findings.h"
#include "cli/common/arguments.h"
#include "cli/common/exit_policy.h"
#include "cli/common/input_file.h"
#include "cli/common/standard_input.h"
#include "cli/common/text_output.h"
#include "excellon/prepared_mark.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/drill_settings.h"

namespace kaltrovin {
namespace check {
namespace {

constexpr std::string_view kUsage =
    "Usage: kaltrovin check [-t TOOLS] [-s SETTINGS] [--output-format=json] DRILLFILE...\n"
    "       kaltrovin check --list\n";

constexpr std::string_view kHelp = R"(
Reads the drill files, and the tool table and profile when given, converts nothing, and reports
where the conversion will not mean what a drill file means.

  -t, --tools FILE     the tool table: checked, and the drill files checked against it
  -s, --settings FILE  the profile whose [Drill] section the conversion would use;
                       without it every key takes its default
      --output-format=FORMAT
                       text (the default): FILE:LINE: warning: TEXT, the line and a
                       caret; json: one JSON object per finding and line
                       (--format=FORMAT, its former name, is still read)
      --list           lists every kind of finding: code, severity, input, summary
      --max-holes N    gives up on a drill file that expands to more than N holes
                       (repeats, patterns, slots; default 10000000)
  -v, --verbose        also the notes that hold for nearly every file (a header's tool
                       lines, a "T" without a number); JSON always has them
      --strict         every warning is an error: status 2
  -h, --help           shows this help

"-" reads standard input, as a drill file or the tool table (one of them).

)";

// The inputs as files, and "-" as standard input.
class FileSource final : public CheckSource {
 public:
  InputContent Read(const std::string& name, std::string_view what) const override {
    return ReadInputBytes(name, what);
  }
  File ReadAhead(const std::string& name) const override {
    std::error_code ignored;
    return File(std::filesystem::is_regular_file(name, ignored) ? OpenForReading(name.c_str())
                                                                : nullptr);
  }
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
  constexpr std::string_view kFileName = "a file name";
  auto setFormat = [&options](std::string_view name) { return SetFormat(name, options.format); };
  const OptionSpec specs[] = {
      {"-t", "--tools", kFileName, StoreValue(options.tools)},
      {"-s", "--settings", kFileName, StoreValue(options.settings)},
      {"", "--output-format", "a value", setFormat},
      {"", "--format", "a value", setFormat},  // its former name, kept for scripts
      {"-h", "--help", {}, SetFlag(options.help)},
      {"", "--list", {}, SetFlag(options.list)},
      {"-v", "--verbose", {}, SetFlag(options.verbose)},
      {"", "--strict", {}, SetFlag(options.strict)},
      {"", "--max-holes", "a value", StoreCount("--max-holes", options.maxHoles)},
  };
  if (std::optional<std::string> error = ScanArguments(
          args, specs, [&](std::string_view file) { options.drillFiles.emplace_back(file); })) {
    return error;
  }
  if (!options.help && !options.list && options.drillFiles.empty()) {
    return "no drill file given";
  }
  std::vector<std::string_view> inputs(options.drillFiles.begin(), options.drillFiles.end());
  if (options.tools) {
    inputs.push_back(*options.tools);
  }
  return StandardInputTwice(inputs);
}

void PrintError(std::FILE* err, const std::string& text) {
  WriteText(err, "kaltrovin check: error: " + text + "\n");
}

// An input read whole, once, so that a pipe gives what a file gives; the passes read that
// memory. Tells why not.
struct CheckedInput {
  std::string content;
  Encoding encoding = Encoding::Bytes;
};
std::optional<CheckedInput> ReadCheckedInput(const CheckSource& source, const std::string& file,
                                             std::string_view what, std::FILE* err) {
  InputContent input = source.Read(file, what);
  if (!input.text) {
    PrintError(err, input.failure);
    return std::nullopt;
  }
  const Encoding encoding = DetectEncoding(*input.text);
  if (encoding == Encoding::Binary) {
    PrintError(err, QuotedArgument(file) + " holds binary data: it is not a " + std::string(what));
    return std::nullopt;
  }
  return CheckedInput{std::move(*input.text), encoding};
}

// The finding for an input in UTF-16 or UTF-32, which the conversion reads byte by byte: none of
// its lines means anything there, so nothing else is checked in it.
FindingList WideInput(Encoding encoding, std::string_view what) {
  FindingList findings;
  findings.Add(FileFinding(KindOf("encoding"),
                           "the " + std::string(what) + " is " +
                               std::string(EncodingName(encoding)) +
                               " text, which the conversion reads byte by byte and finds "
                               "nothing in: save it as ASCII (kaltrovin prepare reads it as it "
                               "is)"));
  return findings;
}

// Appends text and blanks up to width, and at least one blank.
void AppendColumn(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  out.append(std::max<std::size_t>(width, text.size() + 1) - text.size(), ' ');
}

// The rules, one line each: code, severity, the input it is found in, summary.
std::string RuleList() {
  std::string list;
  for (const Kind& kind : kRules) {
    AppendColumn(list, kind.code, 26);
    AppendColumn(list, SeverityText(kind.severity), 8);
    AppendColumn(list, FinderText(kind.finder), 11);
    list += kind.summary;
    list += '\n';
  }
  return list;
}

// Writes the findings of each file as they come, and keeps what the exit status needs.
class Report {
 public:
  Report(std::FILE* out, OutputFormat format, bool verbose = false)
      : out_(out), format_(format), verbose_(verbose) {}
  void Write(const std::string& file, const FindingList& findings) {
    std::vector<const Finding*> shown = findings.Sorted();
    if (format_ == OutputFormat::Text && !verbose_) {
      std::erase_if(shown, [](const Finding* finding) { return IsCommonNote(finding->kind); });
    }
    written_ = WriteFindings(out_, file, shown, format_) && written_;
    warnings_ = warnings_ || findings.HasWarnings();
  }
  void Write(std::string_view text) { written_ = WriteText(out_, text) && written_; }
  bool Warnings() const { return warnings_; }
  // Whether every byte of the report reached its file.
  bool Finish() { return std::fflush(out_) == 0 && !std::ferror(out_) && written_; }

 private:
  std::FILE* out_;
  OutputFormat format_;
  bool verbose_;
  bool written_ = true;
  bool warnings_ = false;
};

// The settings as the conversion reads them from the profile: on Windows through the system's
// profile reader, elsewhere from the content already read, so that a profile that can be read
// only once (a pipe) gives its values here too.
DrillSettings SettingsOf(const std::string& path, [[maybe_unused]] std::string_view content) {
#ifdef _WIN32
  return ReadDrillSettings(NativePlatform(), CommandLineProfilePath(path).c_str());
#else
  SilentPlatform kept(content);
  return ReadDrillSettings(kept, path.c_str());
#endif
}

// The settings the conversion would use, and the findings about them.
std::optional<DrillSettings> CheckSettings(const CheckOptions& options, const CheckSource& source,
                                           Report& report, std::FILE* err) {
  if (!options.settings) {
    SilentPlatform defaults;
    report.Write("", CheckDefaults());
    return ReadDrillSettings(defaults, nullptr);
  }
  InputContent input = source.Read(*options.settings, "settings file");
  if (!input.text) {
    PrintError(err, input.failure);
    return std::nullopt;
  }
  const std::string& content = *input.text;
  DrillSettings settings = SettingsOf(*options.settings, content);
  report.Write(*options.settings, CheckProfile(content, settings));
  return settings;
}

// The units of the program: inches where a drill file that prepare wrote says its machine works
// in them, else millimetres, as check takes every program. Files that can be read only once (a
// pipe) are left to the check itself.
excellon::Units ProgramUnits(const std::vector<std::string>& drillFiles,
                             const CheckSource& source) {
  for (const std::string& drillFile : drillFiles) {
    const File drill = source.ReadAhead(drillFile);
    const std::optional<excellon::PreparedFor> mark =
        drill ? excellon::FindPreparedMark(drill.get()) : std::nullopt;
    if (mark && mark->machineUnits == excellon::Units::Inch) {
      return excellon::Units::Inch;
    }
  }
  return excellon::Units::Millimetre;
}

// The exit status, once the report is finished.
int Finished(Report& report, std::FILE* err, int status) {
  if (!report.Finish()) {
    WriteText(err, "kaltrovin check: error: cannot write the report\n");
    return kExitFileFailed;
  }
  return status;
}

// Prints a text such as the help; a failed write is an error.
int Printed(std::FILE* out, std::FILE* err, std::string_view text) {
  Report report(out, OutputFormat::Text);
  report.Write(text);
  return Finished(report, err, kExitDone);
}

}  // namespace

int RunCheck(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err) {
  CheckOptions options;
  if (std::optional<std::string> error = ParseArguments(args, options)) {
    WriteText(err, UsageMessage("kaltrovin check", kUsage, *error));
    return kExitUsage;
  }
  if (options.help) {
    return Printed(out, err, std::string(kUsage) + std::string(kHelp) + ExitStatusHelp());
  }
  if (options.list) {
    return Printed(out, err, RuleList());
  }
  return RunCheck(options, FileSource(), out, err);
}

int RunCheck(const CheckOptions& options, const CheckSource& source, std::FILE* out,
             std::FILE* err) {
  std::optional<CheckedInput> tableFile;
  if (options.tools) {
    tableFile = ReadCheckedInput(source, *options.tools, "tool table", err);
    if (!tableFile) {
      return kExitFileFailed;
    }
  }
  Report report(out, options.format, options.verbose);
  std::optional<DrillSettings> settings = CheckSettings(options, source, report, err);
  if (!settings) {
    return Finished(report, err, kExitFileFailed);
  }
  std::optional<ToolTableFacts> table;
  if (tableFile && IsWide(tableFile->encoding)) {
    report.Write(*options.tools, WideInput(tableFile->encoding, "tool table"));
  } else if (tableFile) {
    FindingList findings;
    table = ReadToolTableFacts(tableFile->content, settings->ddmUnit,
                               ProgramUnits(options.drillFiles, source), findings);
    report.Write(*options.tools, findings);
  }
  bool unreadable = false;
  for (const std::string& drillFile : options.drillFiles) {
    std::optional<CheckedInput> drill = ReadCheckedInput(source, drillFile, "drill file", err);
    if (!drill) {
      unreadable = true;
      continue;
    }
    if (IsWide(drill->encoding)) {
      report.Write(drillFile, WideInput(drill->encoding, "drill file"));
      continue;
    }
    CheckNames names{drillFile, options.settings};
    std::optional<FindingList> findings = CheckDrillFile(
        drill->content, *settings, table ? &*table : nullptr, names, options.maxHoles);
    if (!findings) {
      PrintError(err, drillFile + ": " + excellon::HoleLimitText(options.maxHoles));
      unreadable = true;
      continue;
    }
    report.Write(drillFile, *findings);
  }
  StatusTally status(options.strict);
  status.Add(unreadable          ? Situation::FileFailed
             : report.Warnings() ? Situation::MustLook
                                 : Situation::AllRight);
  return Finished(report, err, status.Status());
}

int CheckMain(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return RunCheck(args, stdout, stderr);
}

}  // namespace check
}  // namespace kaltrovin
