// The `kaltrovin` command: `kaltrovin check ...` diagnoses, everything else converts.
#include <string_view>

#include "cli/check/check.h"
#include "cli/command.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "check") {
    return kaltrovin::CheckMain(argc - 1, argv + 1);
  }
  return kaltrovin::CommandMain(argc, argv);
}
