// Tool numbers for the tool table, which holds the numbers 0 to 100: a tool outside that range
// is given a free number, the same in the drill file and in the tool table.
#pragma once

#include <map>
#include <optional>
#include <set>

namespace kaltrovin::prepare {

// The tools that change their number: file number to table number.
using ToolRenumbering = std::map<int, int>;

// For the tools that drill holes: a free number from 1 up for each tool outside the table, in
// the order of their numbers; none when the table has too few free numbers.
std::optional<ToolRenumbering> RenumberTools(const std::set<int>& usedTools);

// The number under which a tool of the file is written.
int TableNumber(const ToolRenumbering& renumbering, int fileTool);

}  // namespace kaltrovin::prepare
