// A drill file that prepare reads once without holding its text or its holes, so that its
// memory does not grow with the file: its motions go into a temporary file as they are read,
// and once the reading is decided each is placed as it is read back, its hole's line written
// for the profile into another, from which the drill file is put together tool by tool.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "cli/common/progress.h"
#include "cli/prepare/board.h"
#include "cli/prepare/literal_form.h"
#include "cli/prepare/plating.h"
#include "cli/prepare/prepare.h"
#include "excellon/excellon.h"
#include "platform/files.h"

namespace kaltrovin::prepare {

class StreamedDrill;

// A drill file as read: to be prepared as its holes are placed (streamed), or read whole, as
// ReadBoardFile reads it, or why not (whole).
struct DrillInput {
  std::unique_ptr<StreamedDrill> streamed;
  BoardInput whole;
};

class StreamedDrill {
 public:
  // Whether a board of these files is prepared so: one file (a board of several matches their
  // holes), neither a panel nor an optimised travel, which take all the holes, nor an origin at
  // the holes' lower left corner, which takes them all before the first is written.
  static bool Suits(std::size_t files, const BoardOptions& options);

  // Reads the drill file ("-": standard input). It is read whole where it is in a wide
  // encoding, where its reading comes from its holes, where its holes exceed the limit (a
  // failure then), and where no temporary file can be made or written while it can be read
  // again (a regular file).
  static DrillInput Read(const std::string& file, const excellon::ReadOptions& options);
  StreamedDrill(const StreamedDrill&) = delete;
  StreamedDrill& operator=(const StreamedDrill&) = delete;
  ~StreamedDrill();

  // Places the holes and prepares them as a board for the profile, as PrepareBoard does, with
  // the drill file's text written to drillStream where there is one. Where a temporary file
  // cannot be written (a full disk) or read back, a drill file that can be read again is read
  // whole and prepared so, as it would be without them; else the board fails.
  PreparedBoard Prepare(const MachineProfile& profile, const BoardOptions& options,
                        std::FILE* drillStream);

 private:
  StreamedDrill(const std::string& file, const excellon::ReadOptions& options, File motions,
                File lines);
  // The file read again, whole, and prepared as PrepareBoard prepares it: nothing has been
  // written to drillStream yet.
  PreparedBoard PrepareWhole(const MachineProfile& profile, const BoardOptions& options,
                             std::FILE* drillStream);

  std::string file_;
  excellon::ReadOptions options_;
  PlatingStatements statements_;  // from the comments
  std::unique_ptr<Progress> progress_;
  File motions_;  // the temporary files of the motions and of the holes' lines
  File lines_;
  excellon::SpilledReading reading_;
};

}  // namespace kaltrovin::prepare
