// What lives in module storage from load to unload.
#pragma once

#include <array>
#include <cstdint>

namespace kaltrovin {

inline constexpr std::int32_t kMaxToolNo = 100;

// Tool radii in output units, indexed by tool number 0 to 100. Filled by the tool table, never
// cleared between runs.
using ToolRadii = std::array<double, kMaxToolNo + 1>;

// The modal state of the translation; set anew at the start of every translation.
struct ModalState {
  double posX = 0;  // last X and Y read, in drill-file units
  double posY = 0;
  std::int32_t toolNo = 0;  // last tool number read
};

struct ModuleState {
  ToolRadii toolRadius{};
  ModalState modal;
};

}  // namespace kaltrovin
