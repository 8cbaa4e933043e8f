// The diagnosis behind `kaltrovin check`, with its output streams as arguments.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/common/exit_status.h"

namespace kaltrovin::check {

// args are the arguments behind "check". Findings go to out, errors and usage to err; returns
// the exit status.
int RunCheck(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err);

}  // namespace kaltrovin::check
