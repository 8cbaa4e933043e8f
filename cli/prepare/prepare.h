// `kaltrovin prepare`: reads a board's drill files as the EDA tool that wrote them meant them,
// and writes one drill file and a tool table that the literal conversion, under the user's
// profile, turns into the right program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/common/input_file.h"
#include "cli/common/text_encoding.h"
#include "cli/prepare/board.h"
#include "cli/prepare/literal_form.h"
#include "cli/prepare/placement.h"
#include "cli/prepare/prepare_summary.h"
#include "cli/prepare/prepared_files.h"
#include "excellon/excellon.h"
#include "platform/platform.h"

namespace kaltrovin::prepare {

// A drill file read and prepared alone: the program's tools and its holes as written. Its slots
// stay where the drill file has them: the holes name them for their paths, and the holes alone
// are placed.
struct PreparedDrill {
  excellon::Drill drill;
  Preparation preparation;
  std::optional<Travel> travel;  // with optimisation only
};

// Prepares one drill file as a board of its own, with the defaults but for the placement and
// the optimisation.
PreparedDrill PrepareDrill(excellon::Drill drill, const MachineProfile& profile,
                           const Placement& placement, bool optimise, std::string_view drillName);

// What of the profile in settingsFile (none: the defaults), as the platform reads it, decides
// the writing.
MachineProfile ReadMachineProfile(Platform& platform, const char* settingsFile,
                                  excellon::Units machineUnits);

// A drill file as read: the file with its plating, or why there is none.
struct BoardInput {
  std::optional<BoardFile> file;
  std::string failure;  // names the file
  Encoding encoding = Encoding::Bytes;
};

// Reads a drill file's text as a file of the board, named file ("-": standard input, which
// names no plating), with the plating its comments and name state; none where its holes exceed
// the limit of the options.
std::optional<BoardFile> ReadBoardText(const std::string& file, std::string text,
                                       const excellon::ReadOptions& options);

// The board file of a drill file ("-": standard input, which names no plating) as read, with
// the plating its comments (the statements taken from them) and its name state.
BoardFile BoardFileOf(const std::string& file, excellon::Drill drill,
                      const PlatingStatements& statements);

// Reads a drill file's content as ReadInputText gives it, as ReadBoardFile does.
BoardInput ReadBoardContent(const std::string& file, InputContent input,
                            const excellon::ReadOptions& options);

// Reads the drill file ("-": standard input) whole, and the plating its text and name state,
// with the reading's progress on a terminal; fails where a read fails, where the file is not
// text, or where its holes exceed the limit of the options.
BoardInput ReadBoardFile(const std::string& file, const excellon::ReadOptions& options);

// Runs `kaltrovin prepare` (argv[0] is "prepare"); returns the exit status.
int PrepareMain(int argc, char** argv);

}  // namespace kaltrovin::prepare
