#include "cli/prepare/prepare.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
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
#include "cli/prepare/streamed_drill.h"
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

// The inputs of a run, once read.
struct Inputs {
  std::vector<BoardFile> files;
  std::optional<Rack> rack;
  // The one drill file, read a first time, where it is prepared as it is read a second time.
  std::unique_ptr<StreamedDrill> streamed;
};

// Why an input stops the preparation, and the situation that gives its status.
struct InputFailure {
  std::string text;
  Situation situation = Situation::FileFailed;
};

// Reads the report into the reading's options; why not.
std::optional<InputFailure> ReadReport(const std::string& reportFile,
                                       excellon::ReadOptions& reading) {
  InputContent report = ReadInputText(reportFile, "report");
  if (!report.text) {
    return InputFailure{report.failure};
  }
  // A report that gives nothing would be ignored without a word: it is refused instead.
  if (!excellon::IsKnownReport(*report.text)) {
    return InputFailure{"report '" + reportFile + "' is none of the reports the reader knows (" +
                            std::string(excellon::kKnownReports) + "): nothing is prepared",
                        Situation::UnknownReport};
  }
  reading.reportText = std::move(report.text);
  return std::nullopt;
}

// Reads the rack file; why not.
std::optional<InputFailure> ReadRackFile(const std::string& rackFile, std::optional<Rack>& rack) {
  InputContent text = ReadInputText(rackFile, "rack");
  if (!text.text) {
    return InputFailure{text.failure};
  }
  RackReading reading = ReadRack(*text.text, rackFile);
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
    DrillInput drill = StreamedDrill::Suits(options.drills.size(), options.board)
                           ? StreamedDrill::Read(input.file, reading)
                           : DrillInput{nullptr, ReadBoardFile(input.file, reading)};
    if (drill.streamed) {
      inputs.streamed = std::move(drill.streamed);
      continue;
    }
    BoardInput& file = drill.whole;
    if (!file.file) {
      return InputFailure{file.failure};
    }
    if (IsWide(file.encoding)) {
      WriteText(stderr, std::string(kNotePrefix) + DecodedNote(input.file, file.encoding) + "\n");
    }
    inputs.files.push_back(std::move(*file.file));
  }
  return std::nullopt;
}

// Why the outputs must not be written: one is an input, or both are one file.
std::optional<std::string> OutputsClash(const PrepareOptions& options) {
  std::vector<const std::string*> inputs = {
      options.settingsFile ? NamedFile(&*options.settingsFile) : nullptr,
      options.rackFile ? NamedFile(&*options.rackFile) : nullptr};
  for (const DrillArgument& input : options.drills) {
    inputs.push_back(NamedFile(&input.file));
    inputs.push_back(input.reportFile ? NamedFile(&*input.reportFile) : nullptr);
  }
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

// The pending file of the drill file written, where its text goes as it is made, so that it is
// never held whole: where the drill file is a regular file (or none yet) that clashes with no
// input and can be opened. Else none, and its text is kept: WriteOutputs writes it, or tells why
// not, as it does after the preparation.
std::optional<PendingFile> PendingDrill(const PrepareOptions& options) {
  if (!NamedFile(&options.drillOut) || !WrittenThroughTemporary(options.drillOut) ||
      OutputsClash(options)) {
    return std::nullopt;
  }
  return PendingFile::Open(options.drillOut);
}

// Writes both files or neither: each whole into a temporary file beside it, and both put in
// place only once both are complete. Standard output, which cannot wait, is written last before
// that. streamed is the drill file's pending file, which holds its text already.
std::optional<std::string> WriteOutputs(const PrepareOptions& options, const PreparedFiles& files,
                                        std::optional<PendingFile>& streamed) {
  const std::pair<const std::string*, const std::string*> outputs[] = {
      {&options.drillOut, &files.drill}, {&options.toolsOut, &files.toolTable}};
  // The reason is the system's for the call that failed last; none where none did.
  const auto cannotWrite = [](const std::string& out) {
    const int error = errno;
    return "'" + out + "' cannot be written" +
           (error != 0 ? ": " + std::string(std::strerror(error)) : std::string());
  };
  errno = 0;
  std::vector<std::pair<const std::string*, PendingFile>> pending;
  const bool drillStreamed = streamed.has_value();
  if (drillStreamed) {
    if (std::ferror(streamed->Stream()) != 0 || !streamed->Close()) {
      return cannotWrite(options.drillOut);
    }
    pending.emplace_back(&options.drillOut, std::move(*streamed));
  }
  for (const auto& [out, text] : outputs) {
    if (*out == kStandardStream || (drillStreamed && out == &options.drillOut)) {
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
  // The view points into file, which must outlive it.
  return file == kStandardStream ? std::string_view("standard output") : std::string_view(file);
}

// Prints the summary (unless quiet), the notes and the warnings.
void Tell(const PrepareOptions& options, const PrepareReport& report,
          const std::vector<std::string>& warnings) {
  if (!options.quiet) {
    WriteText(stderr, FormatPrepareSummary(report, ShownName(options.drillOut),
                                           ShownName(options.toolsOut)));
  }
  for (const std::string& note : PrepareNotes(report)) {
    WriteText(stderr, note);
  }
  for (const std::string& warning : warnings) {
    WriteText(stderr, warning);
  }
}

// What the preparation found, as the status it ends with.
StatusTally Tally(const PrepareOptions& options, const PrepareReport& report,
                  const std::vector<std::string>& warnings) {
  StatusTally status(options.strict);
  status.Add(warnings.empty() ? Situation::AllRight : Situation::MustLook);
  if (!GivesHoles(report.board)) {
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
  std::optional<PendingFile> streamed = PendingDrill(options);
  std::FILE* const drillStream = streamed ? streamed->Stream() : nullptr;
  const PreparedBoard board =
      inputs.streamed ? inputs.streamed->Prepare(profile, boardOptions, drillStream)
                      : PrepareBoard(std::move(inputs.files), profile, boardOptions, drillStream);
  if (!board.preparation.files) {
    PrintError(board.preparation.failure);
    return StatusOf(board.failedAs);
  }
  const PreparedFiles& files = *board.preparation.files;
  const PrepareReport report{board.files, board, files, profile, boardOptions};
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
    error = WriteOutputs(options, files, streamed);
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
  BoardOptions options;
  options.placement = placement;
  options.optimise = optimise;
  std::vector<BoardFile> files;
  files.push_back({std::string(drillName), std::move(drill), {}});
  PreparedBoard board = PrepareBoard(std::move(files), profile, options);
  return {std::move(board.program), std::move(board.preparation), board.travel};
}

MachineProfile ReadMachineProfile(Platform& platform, const char* settingsFile,
                                  excellon::Units machineUnits) {
  const DrillSettings settings = ReadDrillSettings(platform, settingsFile);
  // The machine units come from the command line; the other three values come from the settings.
  return {settings.unit, settings.drillCoordFix, settings.ddmUnit, machineUnits};
}

BoardFile BoardFileOf(const std::string& file, excellon::Drill drill,
                      const PlatingStatements& statements) {
  FilePlating plating = FilePlating::Stated(statements, drill.tools,
                                            file == kStandardStream ? std::string_view() : file);
  return BoardFile{file, std::move(drill), std::move(plating)};
}

std::optional<BoardFile> ReadBoardText(const std::string& file, std::string text,
                                       const excellon::ReadOptions& options) {
  PlatingStatements statements;
  excellon::ReadOptions reading = options;
  reading.comments = [&statements](std::size_t line, std::string_view comment) {
    statements.Comment(line, comment);
  };
  excellon::Drill drill = excellon::ReadExcellonText(std::move(text), reading);
  if (drill.holeLimitExceeded) {
    return std::nullopt;
  }
  return BoardFileOf(file, std::move(drill), statements);
}

BoardInput ReadBoardContent(const std::string& file, InputContent input,
                            const excellon::ReadOptions& options) {
  if (!input.text) {
    return {std::nullopt, std::move(input.failure), input.encoding};
  }
  excellon::ReadOptions reading = options;
  Progress progress(TerminalOrNull(stderr), file);
  reading.progress = [&progress](std::size_t lines, std::size_t holes) {
    progress.UpdateNow(holes, lines);
  };
  std::optional<BoardFile> board = ReadBoardText(file, std::move(*input.text), reading);
  progress.End();
  if (!board) {
    return {std::nullopt, file + ": " + excellon::HoleLimitText(options.maxHoles), input.encoding};
  }
  return {std::move(board), {}, input.encoding};
}

BoardInput ReadBoardFile(const std::string& file, const excellon::ReadOptions& options) {
  if (file == kStandardStream) {
    UseBinaryMode(stdin);
  }
  return ReadBoardContent(file, ReadInputText(file, "drill file"), options);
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
