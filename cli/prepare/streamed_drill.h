// A drill file that prepare reads twice rather than holding its text or its holes, so that its
// memory does not grow with the file: the first pass decides the reading, the second places each
// hole as its line is read and writes its line for the profile into a temporary file, from which
// the drill file is put together tool by tool.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/common/input_file.h"
#include "cli/common/progress.h"
#include "cli/prepare/board.h"
#include "cli/prepare/literal_form.h"
#include "cli/prepare/plating.h"
#include "cli/prepare/prepare_options.h"
#include "excellon/excellon.h"

namespace kaltrovin::prepare {

class StreamedDrill {
 public:
  // Whether a board of these files is prepared so: one file (a board of several matches their
  // holes), neither a panel nor an optimised travel, which take all the holes, nor an origin at
  // the holes' lower left corner, which takes them all before the first is written.
  static bool Suits(std::size_t files, const BoardOptions& options);

  // Reads the drill file a first time, its reading decided. None where it is read whole instead
  // (it is no regular file, which cannot be read twice; it is in a wide encoding; its reading
  // comes from its holes; no temporary file can be made), or where it fails: failure says why then,
  // as ReadBoardFile does.
  static std::unique_ptr<StreamedDrill> Begin(const std::string& file,
                                              const excellon::ReadOptions& options,
                                              std::string& failure);
  StreamedDrill(const StreamedDrill&) = delete;
  StreamedDrill& operator=(const StreamedDrill&) = delete;
  ~StreamedDrill();

  // Reads the drill file a second time and prepares it as a board for the profile, as
  // PrepareBoard does, with the drill file's text written to drillStream where there is one. A
  // read that fails or a file that changed since the first reading fail the board.
  PreparedBoard Prepare(const MachineProfile& profile, const BoardOptions& options,
                        std::FILE* drillStream);

 private:
  StreamedDrill(const std::string& file, const excellon::ReadOptions& options);

  std::string file_;
  PlatingStatements statements_;  // from the comments of the first reading
  std::size_t maxHoles_;
  std::optional<FileStamp> stamp_;  // the file as the first reading found it
  File spill_;                      // the temporary file of the second
  std::unique_ptr<Progress> progress_;
  excellon::TwoPassReading reading_;
};

}  // namespace kaltrovin::prepare
