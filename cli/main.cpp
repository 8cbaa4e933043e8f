// The `kaltrovin` command: `kaltrovin check ...` diagnoses, `kaltrovin prepare ...` prepares a
// drill file for the conversion, everything else converts.
#include <cstdio>
#include <new>
#include <string_view>

#include "cli/check/check.h"
#include "cli/common/command_platform.h"
#include "cli/convert/command.h"
#include "cli/prepare/prepare.h"

namespace {

int Subcommand(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "check") {
    return kaltrovin::check::CheckMain(argc - 1, argv + 1);
  }
  if (argc > 1 && std::string_view(argv[1]) == "prepare") {
    return kaltrovin::prepare::PrepareMain(argc - 1, argv + 1);
  }
  return kaltrovin::CommandMain(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  // Memory runs out only on a hostile or broken input: an error, with every output left as it
  // was (they are put in place only when whole).
  try {
    return Subcommand(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs(
        "kaltrovin: error: out of memory: nothing is written (--max-holes bounds the holes a "
        "drill file may expand to)\n",
        stderr);
    return kaltrovin::kExitFileFailed;
  }
}
