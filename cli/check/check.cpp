#include "cli/check/check.h"

#include <cstdio>

namespace kaltrovin {

int CheckMain(int /*argc*/, char** /*argv*/) {
  std::fputs("kaltrovin check: not available\n", stderr);
  return 64;
}

}  // namespace kaltrovin
