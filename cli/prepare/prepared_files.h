// The two files of a preparation, in memory: the drill file in the literal form (the lines that
// mark it, then one line per hole with X and Y and a tool line where the tool changes) and the
// tool table.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/prepare/literal_form.h"
#include "cli/prepare/source_lines.h"
#include "cli/prepare/tool_numbers.h"
#include "excellon/excellon.h"

namespace kaltrovin::prepare {

// A tool that drills holes.
struct ToolUse {
  int fileNumber = 0;
  int tableNumber = 0;             // the number in both files written
  std::optional<double> diameter;  // millimetres; none: the drill file defines none
  std::size_t holes = 0;           // round holes
  std::size_t slots = 0;           // slots and routed paths drilled as hits
  std::size_t hits = 0;            // the holes that drill them
  std::size_t firstLine = 0;       // the board line of its first hole
};

struct PreparedFiles {
  std::string drill;  // empty where it was written to a stream as it was made
  std::string toolTable;
  std::vector<ToolUse> tools;  // by table number
};

struct Preparation {
  std::optional<PreparedFiles> files;  // none: failure says why
  std::string failure;                 // a message for the user, with the drill file's name
};

// "12.700 mm": how messages and the summary give a length.
std::string MillimetreText(double millimetres);

// Writes the holes in their order and the diameters of the tools that drill them, for the
// profile. Fails where a number cannot be written for it, or where the tool table has no room;
// the holes' lines are board lines of the sources. With drillStream, the drill file's text is
// written to it as it is made, in pieces, and not kept: after a failure the stream holds a part
// of it; a write error stays on the stream.
Preparation WritePrepared(const excellon::Drill& drill, const MachineProfile& profile,
                          const SourceLines& sources, std::FILE* drillStream = nullptr);

}  // namespace kaltrovin::prepare
