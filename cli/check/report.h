// Writing findings: as a compiler does, or as JSON lines for other tools.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/check/finding.h"

namespace kaltrovin::check {

enum class OutputFormat { Text, Json };

// Returns whether every byte was written.
bool WriteFindings(std::FILE* out, std::string_view file,
                   const std::vector<const Finding*>& findings, OutputFormat format);

}  // namespace kaltrovin::check
