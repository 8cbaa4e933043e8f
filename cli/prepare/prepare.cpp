#include "cli/prepare/prepare.h"

#include <cstdio>
#include <vector>

#include "cli/common/arguments.h"
#include "cli/common/command_platform.h"
#include "cli/common/exit_policy.h"
#include "cli/common/input_file.h"
#include "cli/common/progress.h"
#include "cli/common/same_file.h"
#include "cli/common/text_output.h"
#include "cli/common/whole_file.h"
#include "cli/common/words.h"
#include "cli/prepare/prepare_options.h"
#include "cli/prepare/slot_tour.h"
#include "cli/prepare/travel_order.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/drill_settings.h"

namespace kaltrovin::prepare {
namespace {

void PrintError(const std::string& text) {
  WriteText(stderr, std::string(kErrorPrefix) + text + "\n");
}

// The file, or null where it is a standard stream, which is no file of its own.
const std::string* NamedFile(const std::string* file) {
  return file && *file != kStandardStream ? file : nullptr;
}

// Writes text to standard output, in binary mode; whether all of it was written.
bool WriteStandardOutput(const std::string& text) {
  UseBinaryMode(stdout);
  return Print(stdout, text) && std::fflush(stdout) == 0;
}

// Why an input stops the preparation, and the situation that gives its status.
struct InputFailure {
  std::string text;
  Situation situation = Situation::FileFailed;
};

// Reads the profile into the platform, the report into the reading's options and the drill file
// into drill; returns why not.
std::optional<InputFailure> ReadInputs(PrepareOptions& options, CommandPlatform& platform,
                                       std::optional<excellon::Drill>& drill) {
  if (!platform.ReadSettingsOnce(options.settingsFile ? options.settingsFile->c_str() : nullptr)) {
    return InputFailure{"settings file '" + *options.settingsFile + "' cannot be read"};
  }
  if (std::optional<ReportFailure> failure = ReadReport(options)) {
    return InputFailure{failure->text, failure->situation};
  }
  Progress progress(TerminalOrNull(stderr), options.drillFile);
  excellon::ReadOptions reading = options.reading;
  reading.progress = [&progress](std::size_t lines, std::size_t holes) {
    progress.UpdateNow(holes, lines);
  };
  DrillInput input = ReadDrillFile(options.drillFile, reading);
  progress.End();
  if (!input.drill) {
    return InputFailure{input.failure};
  }
  if (IsWide(input.encoding)) {
    Print(stderr, std::string(kNotePrefix) + DecodedNote(options.drillFile, input.encoding) + "\n");
  }
  drill = std::move(input.drill);
  return std::nullopt;
}

// Why the outputs must not be written: one is an input, or both are one file.
std::optional<std::string> OutputsClash(const PrepareOptions& options) {
  const std::string* inputs[] = {NamedFile(&options.drillFile),
                                 options.settingsFile ? NamedFile(&*options.settingsFile) : nullptr,
                                 options.reportFile ? NamedFile(&*options.reportFile) : nullptr};
  for (const std::string* out : {&options.drillOut, &options.toolsOut}) {
    if (NamedFile(out) && SameFileAmong(*out, inputs)) {
      return "'" + *out + "' is an input of this run: it is not written over";
    }
  }
  if (NamedFile(&options.drillOut) && NamedFile(&options.toolsOut) &&
      SameFile(options.drillOut, options.toolsOut)) {
    return "'" + options.drillOut + "' and '" + options.toolsOut + "' are the same file";
  }
  return std::nullopt;
}

// Writes both files or neither: each whole into a temporary file beside it, and both put in
// place only once both are complete. Standard output, which cannot wait, is written last before
// that.
std::optional<std::string> WriteOutputs(const PrepareOptions& options, const PreparedFiles& files) {
  const std::pair<const std::string*, const std::string*> outputs[] = {
      {&options.drillOut, &files.drill}, {&options.toolsOut, &files.toolTable}};
  const auto cannotWrite = [](const std::string& out) { return "'" + out + "' cannot be written"; };
  std::vector<std::pair<const std::string*, PendingFile>> pending;
  for (const auto& [out, text] : outputs) {
    if (*out == kStandardStream) {
      continue;
    }
    std::optional<PendingFile> file = PendingFile::Open(*out);
    if (!file || !Print(file->Stream(), *text) || !file->Close()) {
      return cannotWrite(*out);
    }
    pending.emplace_back(out, std::move(*file));
  }
  for (const auto& [out, text] : outputs) {
    if (*out == kStandardStream && !WriteStandardOutput(*text)) {
      return cannotWrite(*out);
    }
  }
  for (auto& [out, file] : pending) {
    if (!file.Commit()) {
      return cannotWrite(*out);
    }
  }
  return std::nullopt;
}

// How the summary names an output: "-" is standard output.
std::string_view ShownName(const std::string& file) {
  return file == kStandardStream ? std::string_view("standard output") : std::string_view(file);
}

// Prints the summary (unless quiet), the notes and the warnings.
void Tell(const PrepareOptions& options, const PrepareReport& report,
          const std::vector<std::string>& warnings) {
  if (!options.quiet) {
    WriteText(stderr, FormatPrepareSummary(report, ShownName(options.drillOut),
                                           ShownName(options.toolsOut)));
  }
  for (const std::string& note : PrepareNotes(report, options.drillFile)) {
    Print(stderr, note);
  }
  for (const std::string& warning : warnings) {
    WriteText(stderr, warning);
  }
}

// Reads the inputs, prepares, and writes the two files; returns the exit status.
int Prepare(PrepareOptions& options) {
  CommandPlatform platform(stderr);
  std::optional<excellon::Drill> drill;
  if (std::optional<InputFailure> failure = ReadInputs(options, platform, drill)) {
    PrintError(failure->text);
    return StatusOf(failure->situation);
  }
  const MachineProfile profile =
      ReadMachineProfile(platform, options.settingsFile ? options.settingsFile->c_str() : nullptr,
                         options.machineUnits);
  PreparedDrill prepared = PrepareDrill(std::move(*drill), profile, options.placement,
                                        options.optimise, options.drillFile);
  if (!prepared.preparation.files) {
    PrintError(prepared.preparation.failure);
    return StatusOf(prepared.drill.reading.undecided ? Situation::Undecided
                                                     : Situation::FileFailed);
  }
  const PreparedFiles& files = *prepared.preparation.files;
  const PrepareReport report{prepared.drill, files, profile, prepared.travel};
  const std::vector<std::string> warnings = PrepareWarnings(report, options.drillFile);
  StatusTally status(options.strict);
  status.Add(warnings.empty() ? Situation::AllRight : Situation::MustLook);
  if (report.drill.holes.empty()) {
    status.Add(Situation::EmptyInput);
  }
  if (options.strict && status.Warned()) {
    PrepareOptions unwritten = options;
    unwritten.quiet = true;  // no summary of files that are not written
    Tell(unwritten, report, warnings);
    PrintError("--strict: nothing is written, for the warnings above");
    return status.Status();
  }
  std::optional<std::string> error = OutputsClash(options);
  if (!error) {
    error = WriteOutputs(options, files);
  }
  if (error) {
    PrintError(*error);
    return StatusOf(Situation::FileFailed);
  }
  Tell(options, report, warnings);
  return status.Status();
}

// The help on standard output, which is flushed to learn whether it arrived.
int PrintHelp() {
  if (WriteText(stdout, PrepareHelpText()) && std::fflush(stdout) == 0) {
    return kExitDone;
  }
  PrintError("standard output cannot be written");
  return kExitFileFailed;
}

}  // namespace

PreparedDrill PrepareDrill(excellon::Drill drill, const MachineProfile& profile,
                           const Placement& placement, bool optimise, std::string_view drillName) {
  PreparedDrill prepared{std::move(drill), {}, {}};
  std::vector<excellon::Hole>& holes = prepared.drill.holes;
  Place(holes, placement);
  if (optimise) {
    const double before = TravelLength(holes);
    OptimiseTravelKeepingSlots(holes, prepared.drill.slots);
    prepared.travel = Travel{before, TravelLength(holes)};
  }
  prepared.preparation = WritePrepared(prepared.drill, profile, drillName);
  return prepared;
}

std::optional<ReportFailure> ReadReport(PrepareOptions& options) {
  if (!options.reportFile) {
    return std::nullopt;
  }
  InputContent report = ReadInputText(*options.reportFile, "report");
  if (!report.text) {
    return ReportFailure{report.failure};
  }
  // A report that gives nothing would be ignored without a word: it is refused instead.
  if (!excellon::IsKnownReport(*report.text)) {
    return ReportFailure{"report '" + *options.reportFile +
                             "' is none of the reports the reader knows (" +
                             std::string(excellon::kKnownReports) + "): nothing is prepared",
                         Situation::UnknownReport};
  }
  options.reading.reportText = std::move(report.text);
  return std::nullopt;
}

MachineProfile ReadMachineProfile(Platform& platform, const char* settingsFile,
                                  excellon::Units machineUnits) {
  const DrillSettings settings = ReadDrillSettings(platform, settingsFile);
  return {settings.unit, settings.drillCoordFix, settings.ddmUnit, machineUnits};
}

DrillInput ReadDrillFile(const std::string& file, const excellon::ReadOptions& options) {
  if (file == kStandardStream) {
    UseBinaryMode(stdin);
  }
  InputContent input = ReadInputText(file, "drill file");
  if (!input.text) {
    return {std::nullopt, std::move(input.failure), input.encoding};
  }
  excellon::Drill drill = excellon::ReadExcellon(*input.text, options);
  if (drill.holeLimitExceeded) {
    return {std::nullopt, file + ": " + excellon::HoleLimitText(options.maxHoles), input.encoding};
  }
  return {std::move(drill), {}, input.encoding};
}

int PrepareMain(int argc, char** argv) {
  PrepareCommandLine line =
      ParsePrepareCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  switch (line.action) {
    case PrepareAction::Help:
      return PrintHelp();
    case PrepareAction::UsageError:
      WriteText(stderr, UsageMessage("kaltrovin prepare", PrepareUsageText(), line.error));
      return kExitUsage;
    case PrepareAction::Prepare:
      break;
  }
  return Prepare(line.options);
}

}  // namespace kaltrovin::prepare
