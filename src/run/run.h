// One whole conversion: settings, the three files, tool table, preamble, body.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/platform.h"
#include "translate/module_state.h"
#include "translate/run_observer.h"

namespace kaltrovin {

struct RunPaths {
  const char* drillFile;
  const char* targetFile;
  const char* toolTableFile;
  const char* settingsFile;
  // When set, the program is written to this stream instead of opening targetFile (which then
  // only names it in messages); the stream is flushed, not closed.
  std::FILE* targetStream = nullptr;
  // When set, the drill data and the tool table are read from these streams instead of opening
  // drillFile and toolTableFile (which then only name them, in the header and in messages); the
  // streams are not closed.
  std::FILE* drillStream = nullptr;
  std::FILE* toolTableStream = nullptr;
};

// What a run did, beside the boxes it showed for it.
struct RunOutcome {
  // The target holds the whole program. Where not, a box said why, and a target file that the
  // run itself opened was removed again, so that no cut program is left for the machine.
  bool programComplete = false;
  std::size_t toolTableFailures = 0;  // boxes about tool numbers beyond the table
  bool drillEndedAtCtrlZ = false;     // a Ctrl-Z byte ended the drill data before its end
};

// Every failure goes to platform.ShowError as well.
RunOutcome Run(const RunPaths& paths, Platform& platform, ModuleState& state,
               RunObserver* observer = nullptr);

}  // namespace kaltrovin
