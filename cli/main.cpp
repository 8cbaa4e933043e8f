// The `kaltrovin` command: `kaltrovin check ...` diagnoses, `kaltrovin prepare ...` prepares a
// drill file for the conversion, everything else converts.
#include <string_view>

#include "cli/check/check.h"
#include "cli/convert/command.h"
#include "cli/prepare/prepare.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "check") {
    return kaltrovin::check::CheckMain(argc - 1, argv + 1);
  }
  if (argc > 1 && std::string_view(argv[1]) == "prepare") {
    return kaltrovin::prepare::PrepareMain(argc - 1, argv + 1);
  }
  return kaltrovin::CommandMain(argc, argv);
}
