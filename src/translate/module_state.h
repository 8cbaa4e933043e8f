// What lives in module storage from load to unload.
#pragma once

#include <array>
#include <cstdint>

namespace kaltrovin {

inline constexpr std::int32_t kMaxToolNo = 100;

// Whether the tool table can give this tool a radius: its number lies in 0 to kMaxToolNo.
constexpr bool InRadiusTable(std::int32_t toolNo) {
  return toolNo >= 0 && toolNo <= kMaxToolNo;
}

// Tool radii in output units, indexed by tool number 0 to 100. Filled by the tool table, never
// cleared between runs.
using ToolRadii = std::array<double, kMaxToolNo + 1>;

struct ModuleState {
  ToolRadii toolRadius{};
};

}  // namespace kaltrovin
