#include "cli/prepare/conversion_input.h"

#include "cli/prepare/memory_stream.h"
#include "cli/prepare/prepare.h"

namespace kaltrovin::prepare {

ConversionInput::ConversionInput(const std::string& drillFile, const char* settingsFile,
                                 Platform& platform) {
  std::optional<BoardFile> file = ReadBoardFile(drillFile, {});
  if (!file) {
    failure_ = "drill file '" + drillFile + "' cannot be read";
    return;
  }
  const MachineProfile profile =
      ReadMachineProfile(platform, settingsFile, excellon::Units::Millimetre);
  const std::vector<BoardFile> files = {std::move(*file)};
  const BoardOptions options;
  PreparedBoard board = PrepareBoard(files, profile, options);
  if (!board.preparation.files) {
    failure_ = board.preparation.failure;
    return;
  }
  PreparedFiles& prepared = *board.preparation.files;
  warnings_ = PrepareWarnings({files, board, prepared, profile, options});
  drillText_ = std::move(prepared.drill);
  toolTableText_ = std::move(prepared.toolTable);
  drill_ = ReadingStream(drillText_);
  toolTable_ = ReadingStream(toolTableText_);
  if (!drill_ || !toolTable_) {
    failure_ = "the prepared copy of '" + drillFile + "' cannot be kept in memory";
  }
}

}  // namespace kaltrovin::prepare
