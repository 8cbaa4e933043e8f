/*
 * Moves tools whose numbers lie outside the tool table to the lowest free numbers from 1 up, and
 * leaves the others as they are.
 */
#include "cli/prepare/tool_numbers.h"

#include "translate/module_state.h"

namespace kaltrovin::prepare {
std::optional<ToolRenumbering> RenumberTools(const std::set<int>& usedTools) {
  ToolRenumbering renumbering;
  int candidate = 1;  // 0 stays free: many files use T0 to unload the tool
  for (int tool : usedTools) {
    if (InRadiusTable(tool)) {
      continue;
    }
    // With tools 1, 3, 150 and 200, 150 becomes 2 and 200 becomes 4.
    while (candidate <= kMaxToolNo && usedTools.contains(candidate)) {
      ++candidate;
    }
    if (candidate > kMaxToolNo) {
      return std::nullopt;
    }
    renumbering[tool] = candidate++;
  }
  return renumbering;
}

int TableNumber(const ToolRenumbering& renumbering, int fileTool) {
  auto found = renumbering.find(fileTool);
  return found == renumbering.end() ? fileTool : found->second;
}

}  // namespace kaltrovin::prepare
