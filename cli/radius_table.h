// The tool numbers that the module's radius table holds, for every command that tells of them.
#pragma once

#include <cstdint>

#include "translate/module_state.h"

namespace kaltrovin {

// Whether the tool table can give this tool a radius: its number lies in 0 to kMaxToolNo.
constexpr bool InRadiusTable(std::int32_t toolNo) {
  return toolNo >= 0 && toolNo <= kMaxToolNo;
}

}  // namespace kaltrovin
