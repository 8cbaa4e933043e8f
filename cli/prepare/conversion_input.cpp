#include "cli/prepare/conversion_input.h"

#include "cli/prepare/memory_stream.h"
#include "cli/prepare/prepare.h"

namespace kaltrovin::prepare {
namespace {

// Each drilled slot with its first hit: the holes are written one program line each, in order.
std::vector<PreparedSlot> SlotsOf(const excellon::Drill& drill) {
  std::vector<PreparedSlot> slots;
  std::uint32_t last = excellon::kNoSlot;
  for (std::size_t i = 0; i < drill.holes.size(); ++i) {
    const excellon::Hole& hole = drill.holes[i];
    if (hole.slot != excellon::kNoSlot && hole.slot != last) {
      slots.push_back({drill.slots.at(hole.slot), i, {hole.x, hole.y}});
    }
    last = hole.slot;
  }
  return slots;
}

}  // namespace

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
  slots_ = SlotsOf(board.program);
  drillText_ = std::move(prepared.drill);
  toolTableText_ = std::move(prepared.toolTable);
  drill_ = ReadingStream(drillText_);
  toolTable_ = ReadingStream(toolTableText_);
  if (!drill_ || !toolTable_) {
    failure_ = "the prepared copy of '" + drillFile + "' cannot be kept in memory";
  }
}

}  // namespace kaltrovin::prepare
