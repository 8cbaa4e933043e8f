#include "cli/prepare/prepare.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli/common/arguments.h"
#include "cli/common/command_platform.h"
#include "cli/common/exit_policy.h"
#include "cli/prepare/prepare_options.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/drill_settings.h"

namespace kaltrovin::prepare {
namespace {

void PrintError(const std::string& text) {
  Print(stderr, std::string(kErrorPrefix) + text + "\n");
}

// Whether the file names the same existing file as any of the others.
bool IsOneOf(const std::string& file, const std::vector<const std::string*>& others) {
  if (file == kStandardStream) {
    return false;
  }
  std::optional<FileIdentity> identity = IdentifyFile(file.c_str());
  if (!identity) {
    return false;
  }
  for (const std::string* other : others) {
    if (other && *other != kStandardStream && IdentifyFile(other->c_str()) == identity) {
      return true;
    }
  }
  return false;
}

// Writes text to the file ("-": standard output, in binary mode); whether all of it was written.
bool WriteFile(const std::string& file, const std::string& text) {
  if (file == kStandardStream) {
    UseBinaryMode(stdout);
    return Print(stdout, text) && std::fflush(stdout) == 0;
  }
  File f(OpenForWriting(file.c_str()));
  bool written = f && Print(f.get(), text);
  if (f) {
    written = std::fclose(f.release()) == 0 && written;
  }
  return written;
}

// A whole stream's text: standard input's, or none where a read fails.
std::optional<std::string> ReadStandardInput() {
  UseBinaryMode(stdin);
  std::string text;
  char chunk[64 * 1024];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
    text.append(chunk, got);
  }
  return std::ferror(stdin) ? std::nullopt : std::optional<std::string>(std::move(text));
}

// The inputs of a run, once read.
struct Inputs {
  std::vector<BoardFile> files;
  std::optional<Rack> rack;
};

// Why an input stops the preparation, and the situation that gives its status.
struct InputFailure {
  std::string text;
  Situation situation = Situation::FileFailed;
};

// Reads the report into the reading's options; why not.
std::optional<InputFailure> ReadReport(const std::string& reportFile,
                                       excellon::ReadOptions& reading) {
  reading.reportText = ReadWholeFile(reportFile.c_str());
  if (!reading.reportText) {
    return InputFailure{"report '" + reportFile + "' cannot be read"};
  }
  // A report that gives nothing would be ignored without a word: it is refused instead.
  if (!excellon::IsKnownReport(*reading.reportText)) {
    return InputFailure{"report '" + reportFile + "' is none of the reports the reader knows (" +
                            std::string(excellon::kKnownReports) + "): nothing is prepared",
                        Situation::UnknownReport};
  }
  return std::nullopt;
}

// Reads the rack file; why not.
std::optional<InputFailure> ReadRackFile(const std::string& rackFile, std::optional<Rack>& rack) {
  std::optional<std::string> text = ReadWholeFile(rackFile.c_str());
  if (!text) {
    return InputFailure{"rack '" + rackFile + "' cannot be read"};
  }
  RackReading reading = ReadRack(*text, rackFile);
  if (!reading.error.empty()) {
    return InputFailure{reading.error, Situation::NoDrill};
  }
  rack = std::move(reading.rack);
  return std::nullopt;
}

// Reads the profile into the platform, the rack, and each drill file with its report; returns
// why not.
std::optional<InputFailure> ReadInputs(const PrepareOptions& options, CommandPlatform& platform,
                                       Inputs& inputs) {
  if (!platform.ReadSettingsOnce(options.settingsFile ? options.settingsFile->c_str() : nullptr)) {
    return InputFailure{"settings file '" + *options.settingsFile + "' cannot be read"};
  }
  if (options.rackFile) {
    if (std::optional<InputFailure> failure = ReadRackFile(*options.rackFile, inputs.rack)) {
      return failure;
    }
  }
  for (const DrillArgument& input : options.drills) {
    excellon::ReadOptions reading = options.reading;
    if (input.reportFile) {
      if (std::optional<InputFailure> failure = ReadReport(*input.reportFile, reading)) {
        return failure;
      }
    }
    std::optional<BoardFile> file = ReadBoardFile(input.file, reading);
    if (!file) {
      return InputFailure{"drill file '" + input.file + "' cannot be read"};
    }
    inputs.files.push_back(std::move(*file));
  }
  return std::nullopt;
}

// Why the outputs must not be written: one is an input, or both are one file.
std::optional<std::string> OutputsClash(const PrepareOptions& options) {
  std::vector<const std::string*> inputs = {options.settingsFile ? &*options.settingsFile : nullptr,
                                            options.rackFile ? &*options.rackFile : nullptr};
  for (const DrillArgument& input : options.drills) {
    inputs.push_back(&input.file);
    inputs.push_back(input.reportFile ? &*input.reportFile : nullptr);
  }
  for (const std::string* out : {&options.drillOut, &options.toolsOut}) {
    if (IsOneOf(*out, inputs)) {
      return "'" + *out + "' is an input of this run: it is not written over";
    }
  }
  if (IsOneOf(options.toolsOut, {&options.drillOut})) {
    return "'" + options.drillOut + "' and '" + options.toolsOut + "' are the same file";
  }
  return std::nullopt;
}

std::optional<std::string> WriteOutputs(const PrepareOptions& options, const PreparedFiles& files) {
  for (const auto& [out, text] : {std::pair(&options.drillOut, &files.drill),
                                  std::pair(&options.toolsOut, &files.toolTable)}) {
    if (!WriteFile(*out, *text)) {
      return "'" + *out + "' cannot be written";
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
    Print(stderr,
          FormatPrepareSummary(report, ShownName(options.drillOut), ShownName(options.toolsOut)));
  }
  for (const std::string& note : PrepareNotes(report)) {
    Print(stderr, note);
  }
  for (const std::string& warning : warnings) {
    Print(stderr, warning);
  }
}

// What the preparation found, as the status it ends with.
StatusTally Tally(const PrepareOptions& options, const PrepareReport& report,
                  const std::vector<std::string>& warnings) {
  StatusTally status(options.strict);
  status.Add(warnings.empty() ? Situation::AllRight : Situation::MustLook);
  if (std::ranges::all_of(report.files,
                          [](const BoardFile& file) { return file.drill.holes.empty(); })) {
    status.Add(Situation::EmptyInput);
  }
  return status;
}

// Reads the inputs, prepares, and writes the two files; returns the exit status.
int Prepare(const PrepareOptions& options) {
  CommandPlatform platform(stderr);
  Inputs inputs;
  if (std::optional<InputFailure> failure = ReadInputs(options, platform, inputs)) {
    PrintError(failure->text);
    return StatusOf(failure->situation);
  }
  const MachineProfile profile =
      ReadMachineProfile(platform, options.settingsFile ? options.settingsFile->c_str() : nullptr,
                         options.machineUnits);
  BoardOptions boardOptions = options.board;
  boardOptions.rack = std::move(inputs.rack);
  const PreparedBoard board = PrepareBoard(inputs.files, profile, boardOptions);
  if (!board.preparation.files) {
    PrintError(board.preparation.failure);
    return StatusOf(board.failedAs);
  }
  const PreparedFiles& files = *board.preparation.files;
  const PrepareReport report{inputs.files, board, files, profile, boardOptions};
  const std::vector<std::string> warnings = PrepareWarnings(report);
  const StatusTally status = Tally(options, report, warnings);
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
  if (Print(stdout, PrepareHelpText()) && std::fflush(stdout) == 0) {
    return kExitDone;
  }
  PrintError("standard output cannot be written");
  return kExitFileFailed;
}

}  // namespace

PreparedDrill PrepareDrill(excellon::Drill drill, const MachineProfile& profile,
                           const Placement& placement, bool optimise, std::string_view drillName) {
  BoardOptions options;
  options.placement = placement;
  options.optimise = optimise;
  std::vector<BoardFile> files;
  files.push_back({std::string(drillName), std::move(drill), {}});
  PreparedBoard board = PrepareBoard(files, profile, options);
  return {std::move(board.program), std::move(board.preparation), board.travel};
}

MachineProfile ReadMachineProfile(Platform& platform, const char* settingsFile,
                                  excellon::Units machineUnits) {
  const DrillSettings settings = ReadDrillSettings(platform, settingsFile);
  return {settings.unit, settings.drillCoordFix, settings.ddmUnit, machineUnits};
}

std::optional<BoardFile> ReadBoardFile(const std::string& file,
                                       const excellon::ReadOptions& options) {
  std::optional<std::string> text =
      file == kStandardStream ? ReadStandardInput() : ReadWholeFile(file.c_str());
  if (!text) {
    return std::nullopt;
  }
  excellon::Drill drill = excellon::ReadExcellon(std::string_view(*text), options);
  FilePlating plating(*text, drill.tools, file == kStandardStream ? std::string_view() : file);
  return BoardFile{file, std::move(drill), std::move(plating)};
}

int PrepareMain(int argc, char** argv) {
  PrepareCommandLine line =
      ParsePrepareCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  switch (line.action) {
    case PrepareAction::Help:
      return PrintHelp();
    case PrepareAction::UsageError:
      Print(stderr, UsageMessage("kaltrovin prepare", PrepareUsageText(), line.error));
      return kExitUsage;
    case PrepareAction::Prepare:
      break;
  }
  return Prepare(line.options);
}

}  // namespace kaltrovin::prepare
