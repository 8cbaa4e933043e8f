#include "cli/prepare/prepare.h"

#include <cstdio>
#include <vector>

#include "cli/common/arguments.h"
#include "cli/common/command_platform.h"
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

// Reads the profile into the platform, the rack, and each drill file with its report; returns
// why not.
std::optional<std::string> ReadInputs(const PrepareOptions& options, CommandPlatform& platform,
                                      Inputs& inputs) {
  if (!platform.ReadSettingsOnce(options.settingsFile ? options.settingsFile->c_str() : nullptr)) {
    return "settings file '" + *options.settingsFile + "' cannot be read";
  }
  if (options.rackFile) {
    std::optional<std::string> text = ReadWholeFile(options.rackFile->c_str());
    if (!text) {
      return "rack '" + *options.rackFile + "' cannot be read";
    }
    RackReading reading = ReadRack(*text, *options.rackFile);
    if (!reading.error.empty()) {
      return reading.error;
    }
    inputs.rack = std::move(reading.rack);
  }
  for (const DrillArgument& input : options.drills) {
    excellon::ReadOptions reading = options.reading;
    if (input.reportFile) {
      reading.reportText = ReadWholeFile(input.reportFile->c_str());
      if (!reading.reportText) {
        return "report '" + *input.reportFile + "' cannot be read";
      }
    }
    std::optional<BoardFile> file = ReadBoardFile(input.file, reading);
    if (!file) {
      return "drill file '" + input.file + "' cannot be read";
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

// Prints the summary (unless quiet) and the warnings; returns the exit status.
int Tell(const PrepareOptions& options, const PrepareReport& report) {
  if (!options.quiet) {
    Print(stderr,
          FormatPrepareSummary(report, ShownName(options.drillOut), ShownName(options.toolsOut)));
  }
  const std::vector<std::string> warnings = PrepareWarnings(report);
  for (const std::string& warning : warnings) {
    Print(stderr, warning);
  }
  return warnings.empty() ? kExitDone : kExitMessageShown;
}

// Reads the inputs, prepares, and writes the two files; returns the exit status.
int Prepare(const PrepareOptions& options) {
  CommandPlatform platform(stderr);
  Inputs inputs;
  if (std::optional<std::string> error = ReadInputs(options, platform, inputs)) {
    PrintError(*error);
    return kExitFileFailed;
  }
  const MachineProfile profile =
      ReadMachineProfile(platform, options.settingsFile ? options.settingsFile->c_str() : nullptr,
                         options.machineUnits);
  BoardOptions boardOptions = options.board;
  boardOptions.rack = std::move(inputs.rack);
  const PreparedBoard board = PrepareBoard(inputs.files, profile, boardOptions);
  if (!board.preparation.files) {
    PrintError(board.preparation.failure);
    return kExitFileFailed;
  }
  const PreparedFiles& files = *board.preparation.files;
  std::optional<std::string> error = OutputsClash(options);
  if (!error) {
    error = WriteOutputs(options, files);
  }
  if (error) {
    PrintError(*error);
    return kExitFileFailed;
  }
  return Tell(options, {inputs.files, board, files, profile, boardOptions});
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
