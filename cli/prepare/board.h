// A board from one or more drill files, as one program: the files' tools merged where they drill
// the same size and kind, the holes placed, mapped to the drills of a rack, repeated in a panel
// and ordered tool by tool.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/common/exit_policy.h"
#include "cli/prepare/literal_form.h"
#include "cli/prepare/panel.h"
#include "cli/prepare/placement.h"
#include "cli/prepare/plating.h"
#include "cli/prepare/prepared_files.h"
#include "cli/prepare/rack.h"
#include "cli/prepare/source_lines.h"
#include "excellon/excellon.h"

namespace kaltrovin::prepare {

// One drill file of the board, as read.
struct BoardFile {
  std::string name;
  excellon::Drill drill;
  FilePlating plating;
};

// The order in which the program's tools drill.
enum class ToolOrder {
  Size,  // smallest drill first: a broken small drill is found before the large holes
  File,  // as the files drill them, the files in the order given
  Rack,  // as the rack lists its drills
};

// What a tool that no drill of the rack fits does.
enum class RackMissing {
  Fail,   // the preparation fails, naming it
  Leave,  // its holes are left out, with a warning
};

struct BoardOptions {
  Placement placement;
  Panel panel;
  ToolOrder order = ToolOrder::Size;
  bool optimise = false;
  bool mergePlating = false;    // plated and unplated holes of one size drilled as one tool
  double platingAllowance = 0;  // added to the diameter of plated holes: the size to drill (mm)
  std::optional<Rack> rack;
  Tolerance tolerance;
  RackMissing rackMissing = RackMissing::Fail;
};

// A tool of a drill file, as part of a board tool.
struct ToolSource {
  std::size_t file = 0;
  int number = 0;
  std::size_t holes = 0;      // on one board
  std::size_t firstLine = 0;  // the board line of its first hole
  PlatingOfTool plating;
  bool slots = false;  // it drills slots as hits: a tool of its own, as the file has it
};

// "b.drl T3": a file's tool, as messages about a board name it.
std::string SourceName(const ToolSource& source, const SourceLines& sources);

// The tools of the files that drill one size of one kind: one plating, and round holes or slots.
struct BoardTool {
  std::vector<ToolSource> sources;
  std::optional<double> finished;  // the diameter the files give (mm); none: no file gives it
  std::optional<double> size;      // the size to drill: finished, plus the allowance if plated
  Plating plating = Plating::Unknown;
  bool slots = false;                // its file tools drill slots as hits
  std::size_t holes = 0;             // on one board
  std::optional<std::size_t> drill;  // the rack's drill for it
  bool leftOut = false;              // no drill of the rack fits it; its holes are not drilled
  int number = 0;                    // the program's tool that drills it
};

// The travel from hole to hole in the program's order and in the optimised one (millimetres).
struct Travel {
  double before = 0;
  double after = 0;
};

struct PreparedBoard {
  std::vector<BoardFile> files;        // as read, but for their holes: the program has them
  std::vector<std::size_t> fileHoles;  // the holes of each file as read
  SourceLines sources;
  std::vector<BoardTool> tools;  // in the order of their first source
  // The program: its tools (number, diameter to drill), its holes in the order drilled, each
  // with the program's tool number and its board line, and the slots its hits drill (each
  // board's own in a panel, in the drill files' frame).
  excellon::Drill program;
  Preparation preparation;                     // the two files, or why not
  std::optional<Travel> travel;                // with optimisation only
  std::optional<PanelPitch> pitch;             // for a panel of more than one board
  std::vector<std::string> warnings;           // holes drilled by two files, tools left out
  Situation failedAs = Situation::FileFailed;  // where the preparation fails: what it ends with
};

// Whether any of the board's files gives a hole.
bool GivesHoles(const PreparedBoard& board);

// Prepares the board's files for the profile; with drillStream, the drill file's text is
// written to it as it is made (see WritePrepared). The files' holes move into the program, so
// that the board is not held twice; the files, without them, are the board's.
PreparedBoard PrepareBoard(std::vector<BoardFile> files, const MachineProfile& profile,
                           const BoardOptions& options, std::FILE* drillStream = nullptr);

// PrepareBoard for one drill file, without its holes, which went into spill as they were read,
// placed (holes counts them); no panel or optimisation. The board PrepareBoard makes, but for
// the program's holes, which are not kept.
PreparedBoard PrepareSpilledBoard(BoardFile file, std::size_t holes, HoleSpill& spill,
                                  const BoardOptions& options, std::FILE* drillStream = nullptr);

}  // namespace kaltrovin::prepare
