#include "run/run.h"

#include <optional>

#include "format/format.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "settings/drill_settings.h"
#include "translate/line_reader.h"
#include "translate/program_writer.h"
#include "translate/tool_table.h"
#include "translate/translate_drill_data.h"

namespace kaltrovin {
namespace {

const char* NameOrEmpty(const char* name) {
  return name ? name : "";
}

// The stream given, or else the named file opened into own; null if it cannot be opened.
std::FILE* InputStream(std::FILE* given, const char* name, File& own) {
  if (given) {
    return given;
  }
  own.reset(OpenForReading(name));
  return own.get();
}

// Whether writing the target would empty one of the run's own inputs.
bool TargetIsAnInput(const RunPaths& paths) {
  std::optional<FileIdentity> target = IdentifyFile(paths.targetFile);
  // A target that cannot be identified, such as one not created yet, holds no input that could be
  // lost.
  if (!target) {
    return false;
  }
  for (const char* input : {paths.drillFile, paths.toolTableFile, paths.settingsFile}) {
    // Identities are compared, not names, so another spelling of an input's path is caught too.
    // The target has a value here, so an input without an identity never matches.
    if (input && IdentifyFile(input) == target) {
      return true;
    }
  }
  return false;
}

void WritePreamble(ProgramWriter& target, const DrillSettings& settings, const char* drillFile) {
  std::string header;
  const FormatArg args[] = {FormatArg::Text(drillFile), FormatArg::Text(kVersionText)};
  CompiledFormat(settings.fmtHead, kHeadSignature).AppendTo(header, args);
  target.Write(header);
  // Only the header is a format; in these blocks a "%" is plain text.
  target.Write(settings.fmtLineIni0);
  target.Write(settings.fmtLineIni1);
  target.Write(settings.fmtLineIni2);
}

// Closes the target the run opened and removes it again: a cut program must not be left where
// the operator may load it onto the machine. A stream the caller gave is only flushed.
void DiscardTarget(File& ownTarget, ProgramWriter& program, const char* targetName) {
  program.Flush();
  if (ownTarget) {
    // Closing comes first: Windows does not delete a file that the C runtime still holds open.
    ownTarget.reset();
    RemoveRegularFile(targetName);
  }
}

}  // namespace

RunOutcome Run(const RunPaths& paths, Platform& platform, ModuleState& state,
               RunObserver* observer) {
  const char* drillName = NameOrEmpty(paths.drillFile);
  const char* targetName = NameOrEmpty(paths.targetFile);
  const char* toolTableName = NameOrEmpty(paths.toolTableFile);
  const DrillSettings settings = ReadDrillSettings(platform, paths.settingsFile);

  File ownDrill;
  std::FILE* drill = InputStream(paths.drillStream, drillName, ownDrill);
  if (!drill) {
    ErrorBox(platform, Failure::FileAccess, kDrillFileNotOpened, drillName);
    return {};
  }
  File ownToolTable;
  std::FILE* toolTable = InputStream(paths.toolTableStream, toolTableName, ownToolTable);
  if (!toolTable) {
    ErrorBox(platform, Failure::FileAccess, kToolTableNotOpened, toolTableName);
    return {};
  }
  File ownTarget;
  std::FILE* target = paths.targetStream;
  if (!target) {
    // Opening for writing empties the file: never do that to one of the inputs.
    if (!TargetIsAnInput({drillName, targetName, toolTableName, paths.settingsFile})) {
      ownTarget.reset(OpenForWriting(targetName));
    }
    target = ownTarget.get();
  }
  if (!target) {
    ErrorBox(platform, Failure::FileAccess, kTargetNotOpened, targetName);
    return {};
  }

  RunOutcome outcome;
  ProgramWriter program(target);
  LineReader toolTableLines(toolTable);
  outcome.toolTableFailures =
      ReadToolTable(toolTableLines, settings.ddmUnit, state.toolRadius, platform, observer);
  if (toolTableLines.ReadFailed()) {
    ErrorBox(platform, Failure::FileAccess, kToolTableNotRead, toolTableName);
    DiscardTarget(ownTarget, program, targetName);
    return outcome;
  }

  WritePreamble(program, settings, drillName);
  LineReader drillLines(drill);
  TranslateDrillData(drillLines, program, settings, state.toolRadius, observer);
  outcome.drillEndedAtCtrlZ = drillLines.EndedAtCtrlZ();
  if (drillLines.ReadFailed()) {
    ErrorBox(platform, Failure::FileAccess, kDrillFileNotRead, drillName);
    DiscardTarget(ownTarget, program, targetName);
    return outcome;
  }

  bool complete = program.Flush();
  if (ownTarget) {
    complete = std::fclose(ownTarget.release()) == 0 && complete;
  }
  if (!complete) {
    ErrorBox(platform, Failure::FileAccess, kTargetIncomplete, targetName);
    if (!paths.targetStream) {
      RemoveRegularFile(targetName);
    }
    return outcome;
  }
  outcome.programComplete = true;
  return outcome;
}

}  // namespace kaltrovin
