#include "cli/convert/command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common/arguments.h"
#include "cli/common/command_platform.h"
#include "cli/common/early_end.h"
#include "cli/common/exit_policy.h"
#include "cli/common/input_file.h"
#include "cli/common/progress.h"
#include "cli/common/same_file.h"
#include "cli/common/standard_input.h"
#include "cli/common/text_output.h"
#include "cli/common/whole_file.h"
#include "cli/convert/conversion_checks.h"
#include "cli/convert/drill_record.h"
#include "cli/convert/options.h"
#include "cli/convert/preview.h"
#include "cli/convert/program_slots.h"
#include "cli/convert/program_unit.h"
#include "cli/convert/summary.h"
#include "cli/prepare/conversion_input.h"
#include "cli/prepare/prepare.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "run/run.h"
#include "settings/drill_settings.h"

namespace kaltrovin {
namespace {

constexpr char kPreviewNotWritten[] = "Preview '%s' cannot be written";
constexpr char kSettingsNotRead[] = "Settings file '%s' cannot be read: nothing is converted";
constexpr char kOutputIncomplete[] = "Output to %s could not be written completely";
constexpr char kTargetIsInput[] =
    "Output '%s' is one of the inputs of this run: it is not written over, nothing is converted";

// The command's platform for a run that writes its program under a temporary name: the messages
// name the target the user gave.
class TargetNamed final : public Platform {
 public:
  TargetNamed(CommandPlatform& platform, std::string_view temporary, std::string_view target)
      : platform_(platform), temporary_(temporary), target_(target) {}
  std::shared_ptr<Profile> OpenProfile(const char* section, const char* file) override {
    return platform_.OpenProfile(section, file);
  }
  void ShowError(const ErrorMessage& message) override {
    platform_.ShowError({message.text, message.argument == temporary_ ? target_ : message.argument,
                         message.failure});
  }

 private:
  CommandPlatform& platform_;
  std::string_view temporary_;
  std::string_view target_;
};

// What the preview would overwrite, if it names an input or a program of the run.
std::optional<std::string_view> PreviewOverwrites(const Options& options) {
  const std::string& preview = *options.previewFile;
  for (const PlannedConversion& conversion : options.conversions) {
    if (SameFile(preview, conversion.drillFile)) {
      return "the drill file";
    }
    if (conversion.targetFile != kStandardOutput && SameFile(preview, conversion.targetFile)) {
      return "the program";
    }
  }
  if (SameFile(preview, options.toolTableFile)) {
    return "the tool table";
  }
  if (options.settingsFile && SameFile(preview, *options.settingsFile)) {
    return "the settings file";
  }
  return std::nullopt;
}

// The input of the run that a program would overwrite, if any.
const std::string* ProgramOverwrites(const Options& options) {
  for (const PlannedConversion& conversion : options.conversions) {
    if (conversion.targetFile == kStandardOutput) {
      continue;
    }
    const std::string* inputs[] = {&conversion.drillFile,
                                   options.toolTableFile.empty() ? nullptr : &options.toolTableFile,
                                   options.settingsFile ? &*options.settingsFile : nullptr};
    if (SameFileAmong(conversion.targetFile, inputs)) {
      return &conversion.targetFile;
    }
  }
  return nullptr;
}

// The files a run may not start with: a settings file it cannot read, a program or a preview
// that would overwrite one of its files. Shows why; whether the run may start.
bool MayStart(const Options& options, CommandPlatform& platform) {
  // Read once for all conversions: a pipe can be read only once.
  if (!platform.ReadSettingsOnce(options.settingsFile ? options.settingsFile->c_str() : nullptr)) {
    platform.ShowError({kSettingsNotRead, *options.settingsFile, Failure::FileAccess});
    return false;
  }
  if (const std::string* target = ProgramOverwrites(options)) {
    platform.ShowError({kTargetIsInput, *target, Failure::FileAccess});
    return false;
  }
  if (!options.previewFile) {
    return true;
  }
  if (std::optional<std::string_view> overwritten = PreviewOverwrites(options)) {
    std::string text =
        "Preview '%s' would overwrite " + std::string(*overwritten) + ": nothing is converted";
    platform.ShowError({text, *options.previewFile, Failure::FileAccess});
    return false;
  }
  return true;
}

// The unit of the program's lengths: the machine's, for a drill file prepared for it; else as
// the program's holes measure against the drill file's, where it can be read again.
LengthUnit PreviewUnit(const PlannedConversion& conversion, const Options& options,
                       const DrillRecord& record) {
  if (options.prepare) {
    return options.preparation.machineUnits == excellon::Units::Inch ? LengthUnit::Inch
                                                                     : LengthUnit::Millimetre;
  }
  if (conversion.drillFile == kStandardInput || !record.HoleExtent()) {
    return LengthUnit::Unknown;
  }
  File drill(OpenForReading(conversion.drillFile.c_str()));
  return drill ? ProgramUnit(*record.HoleExtent(), excellon::ReadExcellon(drill.get()).holes)
               : LengthUnit::Unknown;
}

// Whether the preview was written whole; a message says where not.
bool WritePreviewFile(const PlannedConversion& conversion, const Options& options,
                      const DrillRecord& record, std::span<const SlotShape> slots,
                      CommandPlatform& platform) {
  const std::string& file = *options.previewFile;
  const PreviewLabels labels{conversion.drillFile, PreviewUnit(conversion, options, record)};
  const bool written = WriteWhole(
      file, [&](std::FILE* stream) { return WritePreview(record, labels, stream, slots); });
  if (!written) {
    platform.ShowError({kPreviewNotWritten, file, Failure::FileAccess});
  }
  return written;
}

// Copies what the stream holds to the target ("-": standard output), a file whole; whether all
// arrived.
bool CopyToTarget(std::FILE* from, const std::string& target) {
  std::rewind(from);
  const auto copy = [from](std::FILE* to) {
    char buffer[1 << 16];
    bool copied = true;
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, from)) > 0;) {
      copied = std::fwrite(buffer, 1, got, to) == got && copied;
    }
    return std::fflush(to) == 0 && !std::ferror(from) && copied;
  };
  return target == kStandardOutput ? copy(stdout) : WriteWhole(target, copy);
}

// How warnings name the profile.
std::string SettingsName(const Options& options) {
  return options.settingsFile ? *options.settingsFile : "the defaults (no -s)";
}

// What a prepared drill file tells before the run: whether it was written for another profile.
// Whether the run may go on.
bool TellBeforeRun(const PlannedConversion& conversion, const Options& options,
                   const DrillSettings& settings, StatusTally& tally) {
  if (options.prepare) {
    return true;  // the copy in memory is prepared for this profile
  }
  const std::optional<excellon::PreparedFor> mark = PreparedMarkOf(conversion.drillFile);
  if (!mark) {
    return true;
  }
  std::optional<std::string> warning =
      MismatchWarning(*mark, settings, conversion.drillFile, SettingsName(options), options.force);
  if (!warning) {
    return true;
  }
  WriteText(stderr, *warning);
  tally.Add(options.force ? Situation::ForcedMismatch : Situation::ProfileMismatch);
  return options.force;
}

// The warnings about what the program says: tools without radius, letters without numbers, an
// extent no board has, an early end.
void TellAfterRun(const DrillRecord& record, const RunOutcome& outcome,
                  const std::optional<EarlyEnd>& earlyEnd, const ProgramNames& names,
                  StatusTally& tally) {
  const std::string warnings = FormatWarnings(record, earlyEnd, names);
  WriteText(stderr, warnings);
  if (!warnings.empty() || outcome.toolTableFailures > 0) {
    tally.Add(Situation::MustLook);
  }
  if (HasToolOutsideTable(record)) {
    tally.Add(Situation::RadiusZero);
  }
}

// What the program lacks for the profile's format keys, and holes it has not: the warnings that
// the module has no message for.
void TellWhatIsLacking(const DrillRecord& record, const ProgramNames& names, const Options& options,
                       const DrillSettings& settings, StatusTally& tally) {
  for (const std::string& warning : FormatKeyWarnings(settings, SettingsName(options))) {
    WriteText(stderr, warning);
    tally.Add(Situation::FormatMissing);
  }
  // A prepared copy without holes is told among the preparation's warnings.
  if (record.HoleCount() == 0 && !options.prepare) {
    WriteText(stderr, EmptyWarning(names));
    tally.Add(Situation::EmptyInput);
  }
}

// Where the drill file that a Ctrl-Z ended early ends: the file read again, for the byte's line
// and the lines after it; none where it cannot be read again.
std::optional<EarlyEnd> EarlyEndOf(const std::string& drillFile) {
  if (drillFile == kStandardInput) {
    // A pipe's rest is gone; a file given as standard input is read again from its start.
    return StandardInputIsAFile() ? FindEarlyEnd(stdin) : std::nullopt;
  }
  return FindEarlyEnd(drillFile.c_str());
}

// Converts one drill file and tells what its program holds; returns the exit status. A tool
// table read from standard input is given as toolTable, read again from its start.
int ConvertOne(const PlannedConversion& conversion, const Options& options, std::FILE* toolTable,
               CommandPlatform& platform, ModuleState& state) {
  bool toStandardOutput = conversion.targetFile == kStandardOutput;
  const char* settingsFile = options.settingsFile ? options.settingsFile->c_str() : nullptr;
  StatusTally tally(options.strict);
  const DrillSettings settings = ReadDrillSettings(platform, settingsFile);
  if (!TellBeforeRun(conversion, options, settings, tally) || (options.strict && tally.Warned())) {
    return tally.Status();
  }
  std::optional<prepare::ConversionInput> prepared;
  if (options.prepare) {
    prepared.emplace(conversion.drillFile, settingsFile, options.preparation, platform);
    if (!prepared->Failure().empty()) {
      WriteText(stderr, "kaltrovin: error: " + prepared->Failure() + "\n");
      return kExitFileFailed;
    }
  }
  // Under --strict the program waits in a temporary file until no warning keeps it back.
  File held(options.strict ? std::tmpfile() : nullptr);
  if (options.strict && !held) {
    platform.ShowError(
        {"No temporary file for the program to %s", conversion.targetFile, Failure::FileAccess});
    return kExitFileFailed;
  }
  // With --prepare and no -t, the tool table is the drill file's own tools.
  const bool ownTools = prepared && options.toolTableFile.empty();
  const std::string& toolTableName = ownTools ? conversion.drillFile : options.toolTableFile;
  // The program is written under a temporary name beside the target and put in place whole;
  // one held for --strict is copied there whole once nothing keeps it back.
  const bool direct = toStandardOutput || held;
  std::optional<PendingFile> program =
      direct ? std::nullopt : PendingFile::Open(conversion.targetFile);
  if (!direct && !program) {
    platform.ShowError({kTargetNotOpened, conversion.targetFile, Failure::FileAccess});
    return kExitFileFailed;
  }
  const std::string& written = program ? program->CloseForWriter() : conversion.targetFile;
  std::FILE* drillStream = prepared ? prepared->DrillStream() : nullptr;
  if (!prepared && conversion.drillFile == kStandardInput) {
    UseBinaryMode(stdin);
    drillStream = stdin;
  }
  if (toolTable) {
    std::rewind(toolTable);
  }
  RunPaths paths{conversion.drillFile.c_str(),
                 written.c_str(),
                 toolTableName.c_str(),
                 settingsFile,
                 held               ? held.get()
                 : toStandardOutput ? stdout
                                    : nullptr,
                 drillStream,
                 ownTools ? prepared->ToolTableStream() : toolTable};
  Progress progress(TerminalOrNull(stderr), conversion.drillFile);
  DrillRecord record(options.previewFile.has_value(), &progress);
  TargetNamed named(platform, written, conversion.targetFile);
  platform.ClearBeforeMessages(&progress);
  errno = 0;  // a failure's message tells the reason the system gives, none of an earlier call
  const RunOutcome outcome = Run(paths, named, state, &record);
  platform.ClearBeforeMessages(nullptr);
  progress.End();
  platform.EndRepeats();
  if (!outcome.programComplete) {
    return kExitFileFailed;  // the program is missing or incomplete: there is nothing to tell
  }
  if (program && !program->Commit()) {
    platform.ShowError({kTargetIncomplete, conversion.targetFile, Failure::FileAccess});
    return kExitFileFailed;
  }
  ProgramNames names{toStandardOutput ? std::string_view("standard output")
                                      : std::string_view(conversion.targetFile),
                     conversion.drillFile, toolTableName};
  if (!options.quiet) {
    WriteText(stderr, FormatSummary(record, names.target));
  }
  // The run tells whether a Ctrl-Z ended the drill file (a prepared copy holds none); only then
  // is the file read again, for the byte's line and the lines after it.
  const std::optional<EarlyEnd> earlyEnd =
      outcome.drillEndedAtCtrlZ && !prepared ? EarlyEndOf(conversion.drillFile) : std::nullopt;
  TellAfterRun(record, outcome, earlyEnd, names, tally);
  TellWhatIsLacking(record, names, options, settings, tally);
  // Standard input cannot be read again to see.
  const bool sniffed = !prepared && conversion.drillFile != kStandardInput;
  if (const Encoding encoding = sniffed ? SniffEncoding(conversion.drillFile) : Encoding::Bytes;
      IsWide(encoding)) {
    WriteText(stderr, std::string(kWarningPrefix) + std::string(names.target) +
                          ": the drill file '" + conversion.drillFile + "' is " +
                          std::string(EncodingName(encoding)) +
                          " text, which the conversion reads byte by byte: save it as ASCII, or "
                          "convert with --prepare\n");
    tally.Add(Situation::MustLook);
  }
  WriteText(stderr, FormatNotes(record, names));
  for (const std::string& note : prepared ? prepared->Notes() : std::vector<std::string>()) {
    WriteText(stderr, note);
  }
  for (const std::string& warning : prepared ? prepared->Warnings() : std::vector<std::string>()) {
    WriteText(stderr, warning);
    tally.Add(Situation::MustLook);
  }
  if (held) {
    if (tally.Warned()) {
      WriteText(stderr, std::string(kErrorPrefix) + "--strict: nothing is written to " +
                            std::string(names.target) + ", for the warnings above\n");
      return tally.Status();
    }
    if (!CopyToTarget(held.get(), conversion.targetFile)) {
      platform.ShowError({kOutputIncomplete, std::string(names.target), Failure::FileAccess});
      return kExitFileFailed;
    }
  }
  const std::vector<SlotShape> slots =
      prepared ? ProgramSlots(prepared->Slots(), record) : std::vector<SlotShape>();
  if (options.previewFile && !WritePreviewFile(conversion, options, record, slots, platform)) {
    return kExitFileFailed;
  }
  return tally.Status();
}

int Convert(Options& options, CommandPlatform& platform) {
  if (!MayStart(options, platform)) {
    return kExitFileFailed;
  }
  // Every conversion reads the tool table: standard input is kept to be read again.
  std::optional<Input> toolTable;
  if (options.toolTableFile == kStandardInput) {
    toolTable.emplace(options.toolTableFile);
    if (!*toolTable) {
      platform.ShowError({kToolTableNotOpened, options.toolTableFile, Failure::FileAccess});
      return kExitFileFailed;
    }
  }
  UseBinaryMode(stdout);  // the program's line ends are CR LF already
  ModuleState state;      // one for all conversions: tool radii carry over as in the module
  int status = kExitDone;
  for (const PlannedConversion& conversion : options.conversions) {
    std::FILE* table = toolTable ? toolTable->get() : nullptr;
    status = std::max(status, ConvertOne(conversion, options, table, platform, state));
  }
  return status;
}

// What the command line asks; returns the exit status.
int Perform(CommandLine& line, CommandPlatform& platform) {
  switch (line.action) {
    case Action::Help:
      WriteText(stdout, HelpText());
      return kExitDone;
    case Action::Version:
      WriteText(stdout, VersionText());
      return kExitDone;
    case Action::Usage:
      WriteText(stderr, UsageMessage("kaltrovin", UsageText(), line.error));
      return kExitUsage;
    case Action::Convert:
      break;
  }
  return Convert(line.options, platform);
}

// Closes standard output, where --help, --version and "-o -" write, and tells a failure that no
// message told yet; whether both outputs took all that was written to them.
bool OutputsComplete(CommandPlatform& platform) {
  bool failedBefore = std::ferror(stdout) != 0;  // in a program, which the run told
  bool closed = std::fclose(stdout) == 0;
  if (!closed && !failedBefore) {
    platform.ShowError({kOutputIncomplete, "standard output", Failure::FileAccess});
  }
  return closed && !failedBefore && std::fflush(stderr) == 0 && std::ferror(stderr) == 0;
}

}  // namespace

int CommandMain(int argc, char** argv) {
  CommandLine line = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  CommandPlatform platform(stderr);
  int status = Perform(line, platform);
  if (!OutputsComplete(platform)) {
    status = std::max(status, kExitFileFailed);
  }
  return status;
}

}  // namespace kaltrovin
