/*
 * Turns the command line into either a printed text or a run of conversions, and folds their
 * results into one exit status. Each conversion fills a DrillRecord, and the summary, the warnings
 * and the preview are made from it once the program is complete. One platform and one module state
 * serve the conversions in turn, so the order of the conversions matters. Standard output may
 * carry a converted program, so summaries, warnings and errors go to standard error.
 */
#include "cli/command.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/command_platform.h"
#include "cli/drill_record.h"
#include "cli/options.h"
#include "cli/preview.h"
#include "cli/summary.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "run/run.h"
#include "settings/drill_settings.h"

namespace kaltrovin {
namespace {

constexpr char kPreviewNotWritten[] = "Preview '%s' cannot be written";

// The program's line ends are CR LF already: standard output must not change them.
void UseBinaryStandardOutput() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

// Whether the preview was written; a message says where not.
bool WritePreview(const std::string& file, const std::string& svg, CommandPlatform& platform) {
  File f(OpenForWriting(file.c_str()));
  bool written = f && Print(f.get(), svg);
  if (f) {
    // The close comes first in the condition because && would otherwise skip it after a failed
    // Print. Its result counts too, since buffered data may fail only when it is flushed.
    // release() gives up ownership, so that f does not close the file a second time.
    written = std::fclose(f.release()) == 0 && written;
  }
  if (!written) {
    platform.ShowError({kPreviewNotWritten, file, Failure::FileAccess});
  }
  return written;
}

// Converts one drill file and tells what its program holds; returns the exit status.
int ConvertOne(const PlannedConversion& conversion, const Options& options,
               CommandPlatform& platform, ModuleState& state) {
  bool toStandardOutput = conversion.targetFile == kStandardOutput;
  RunPaths paths{conversion.drillFile.c_str(), conversion.targetFile.c_str(),
                 options.toolTableFile.c_str(),
                 options.settingsFile ? options.settingsFile->c_str() : nullptr,
                 toStandardOutput ? stdout : nullptr};
  DrillRecord record(options.previewFile.has_value());
  const RunOutcome outcome = Run(paths, platform, state, &record);
  if (!outcome.programComplete) {
    return kExitFileFailed;  // the program is missing or incomplete: there is nothing to tell
  }
  std::string_view targetName =
      toStandardOutput ? std::string_view("standard output") : conversion.targetFile;
  if (!options.quiet) {
    Print(stderr, FormatSummary(record, targetName));
  }
  Print(stderr, FormatWarnings(record, targetName, options.toolTableFile));
  // A preview that fails gives the failure status even though the program itself is complete by
  // now.
  if (options.previewFile && !WritePreview(*options.previewFile, RenderPreview(record), platform)) {
    return kExitFileFailed;
  }
  return outcome.toolTableFailures > 0 ? kExitMessageShown : kExitConverted;
}

int Convert(const Options& options) {
  if (options.settingsFile && !CanRead(options.settingsFile->c_str())) {
    Print(stderr, std::string(kWarningPrefix) + "settings file '" + *options.settingsFile +
                      "' cannot be read: every key takes its default\n");
  }
  // This has to happen before the first conversion writes to standard output. Help and version
  // texts end in a plain "\n" and return without coming here, so they keep text mode.
  UseBinaryStandardOutput();
  CommandPlatform platform(stderr);
  ModuleState state;  // one for all conversions: tool radii carry over as in the module
  int status = kExitConverted;
  for (const PlannedConversion& conversion : options.conversions) {
    // A failed conversion does not stop the ones after it, and std::max keeps a later success from
    // lowering the status already reached.
    status = std::max(status, ConvertOne(conversion, options, platform, state));
  }
  return status;
}

}  // namespace

int CommandMain(int argc, char** argv) {
  CommandLine line = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  switch (line.action) {
    case Action::Help:
      Print(stdout, HelpText());
      return kExitConverted;
    case Action::Version:
      Print(stdout, std::string(kVersionText) + "\n");
      return kExitConverted;
    case Action::UsageError:
      Print(stderr, "kaltrovin: " + line.error + " (see kaltrovin --help)\n");
      return kExitUsage;
    case Action::Convert:
      break;
  }
  return Convert(line.options);
}

}  // namespace kaltrovin
