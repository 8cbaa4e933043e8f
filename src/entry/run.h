// One whole conversion: settings, the three files, tool table, preamble, body.
#pragma once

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
};

// Every failure goes to platform.ShowError; nothing is returned.
void Run(const RunPaths& paths, Platform& platform, ModuleState& state,
         RunObserver* observer = nullptr);

}  // namespace kaltrovin
