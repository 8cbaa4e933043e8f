/*
 * Sends one generated input through the line copy, the stdio conversion or Run, so that callers
 * measure all three through the same call.
 */
#include "bench/conversions.h"

#include "bench/stdio_baseline.h"
#include "run/run.h"

namespace kaltrovin::bench {

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Copy:
      return "copy";
    case Kind::Stdio:
      return "stdio";
    case Kind::Run:
      break;
  }
  return "run";
}

void Convert(Kind kind, const DrillFiles& files, Flavour flavour, const std::string& target) {
  switch (kind) {
    case Kind::Copy:
      return CopyLines(files.drill.c_str(), target.c_str());
    case Kind::Stdio:
      return ConvertWithStdio(files, ProfileFor(flavour), target.c_str());
    case Kind::Run:
      break;
  }
  // Static, so all Run conversions in one process share and reuse this one state.
  static ModuleState state;
  Run({files.drill.c_str(), target.c_str(), files.toolTable.c_str(), files.profile.c_str()},
      NativePlatform(), state);
}

}  // namespace kaltrovin::bench
