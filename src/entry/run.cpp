/*
 * Runs one conversion from settings to finished program. Both inputs are opened before the target,
 * so a missing input leaves an existing target untouched. The tool table is read into state before
 * the drill data is translated with that same state. A file that cannot be opened ends the run
 * after one error box, while a failed write is reported only at the end.
 */
#include "entry/run.h"

#include <optional>

#include "entry/error_box.h"
#include "format/format.h"
#include "settings/drill_settings.h"
#include "translate/program_writer.h"
#include "translate/read_line.h"
#include "translate/tool_table.h"
#include "translate/translate_drill_data.h"

namespace kaltrovin {
namespace {

// A null name becomes an empty one, because ErrorBox takes a string_view, which must not be built
// from a null pointer.
const char* NameOrEmpty(const char* name) {
  return name ? name : "";
}

// Whether writing the target would empty one of the run's own inputs.
bool TargetIsAnInput(const RunPaths& paths) {
  std::optional<FileIdentity> target = IdentifyFile(paths.targetFile);
  // Needed before the loop: two empty optionals compare equal, so an unidentified target would
  // match an input that cannot be identified either.
  if (!target) {
    return false;
  }
  for (const char* input : {paths.drillFile, paths.toolTableFile, paths.settingsFile}) {
    // The settings path arrives here unchanged from the caller and may be null, unlike the other
    // names.
    if (input && IdentifyFile(input) == target) {
      return true;
    }
  }
  return false;
}

void WritePreamble(ProgramWriter& target, const DrillSettings& settings, const char* drillFile) {
  std::string header;
  const FormatArg args[] = {FormatArg::Text(drillFile), FormatArg::Text(kVersionText)};
  // Only fmtHead is expanded, with the drill file name and the version text; the three lines after
  // it are passed on as they stand.
  CompiledFormat(settings.fmtHead, kHeadSignature).AppendTo(header, args);
  target.Write(header);
  target.Write(settings.fmtLineIni0);
  target.Write(settings.fmtLineIni1);
  target.Write(settings.fmtLineIni2);
}

}  // namespace

void Run(const RunPaths& paths, Platform& platform, ModuleState& state, RunObserver* observer) {
  const char* drillName = NameOrEmpty(paths.drillFile);
  const char* targetName = NameOrEmpty(paths.targetFile);
  const char* toolTableName = NameOrEmpty(paths.toolTableFile);
  const DrillSettings settings = ReadDrillSettings(platform, paths.settingsFile);

  File drill(OpenForReading(drillName));
  if (!drill) {
    ErrorBox(platform, Failure::FileAccess, kDrillFileNotOpened, drillName);
    return;
  }
  File toolTable(OpenForReading(toolTableName));
  if (!toolTable) {
    ErrorBox(platform, Failure::FileAccess, kToolTableNotOpened, toolTableName);
    return;
  }
  File ownTarget;
  std::FILE* target = paths.targetStream;
  if (!target) {
    // Opening for writing empties the file: never do that to one of the inputs.
    if (!TargetIsAnInput({drillName, targetName, toolTableName, paths.settingsFile})) {
      ownTarget.reset(OpenForWriting(targetName));
    }
    // Still null when the target is one of the inputs or could not be opened; both cases end in
    // the same message.
    target = ownTarget.get();
  }
  if (!target) {
    ErrorBox(platform, Failure::FileAccess, kTargetNotOpened, targetName);
    return;
  }

  LineReader toolTableLines(toolTable.get());
  ReadToolTable(toolTableLines, settings.ddmUnit, state.toolRadius, platform, observer);

  ProgramWriter program(target);
  WritePreamble(program, settings, drillName);
  LineReader drillLines(drill.get());
  TranslateDrillData(drillLines, program, settings, state, observer);

  bool complete = program.Flush();
  if (ownTarget) {
    // fclose stands first so that it runs even after a failed flush, and its own result counts
    // because closing can still fail to write buffered data. release() gives up ownership, so the
    // stream is not closed twice.
    complete = std::fclose(ownTarget.release()) == 0 && complete;
  }
  if (!complete) {
    ErrorBox(platform, Failure::FileAccess, kTargetIncomplete, targetName);
  }
}

}  // namespace kaltrovin
