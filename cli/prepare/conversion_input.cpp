/*
 * Prepares one drill file as a board of its own and offers the resulting drill program and tool
 * table as in-memory streams. The constructor does all the work, from reading through preparation
 * to opening the streams. A failed read or preparation ends it early with no stream opened, so
 * Failure() has to be checked first.
 */
#include "cli/prepare/conversion_input.h"

#include "cli/common/input_file.h"
#include "cli/common/memory_stream.h"
#include "cli/common/words.h"
#include "cli/prepare/prepare.h"

namespace kaltrovin::prepare {
namespace {

// Each drilled slot with its first hit: the holes are written one program line each, in order.
std::vector<PreparedSlot> SlotsOf(const excellon::Drill& drill) {
  std::vector<PreparedSlot> slots;
  std::uint32_t last = excellon::kNoSlot;
  for (std::size_t i = 0; i < drill.holes.size(); ++i) {
    const excellon::Hole& hole = drill.holes[i];
    // Hits of one slot count once while they follow each other: holes with slots none, 2, 2, 5
    // give entries with firstHit 1 and 3.
    if (hole.slot != excellon::kNoSlot && hole.slot != last) {
      slots.push_back({drill.slots.at(hole.slot), i, {hole.x, hole.y}});
    }
    last = hole.slot;
  }
  return slots;
}

}  // namespace

ConversionInput::ConversionInput(const std::string& drillFile, const char* settingsFile,
                                 const PrepareOptions& how, Platform& platform) {
  BoardInput input = ReadBoardFile(drillFile, how.reading);
  if (!input.file) {
    failure_ = std::move(input.failure);
    return;
  }
  const MachineProfile profile = ReadMachineProfile(platform, settingsFile, how.machineUnits);
  std::vector<BoardFile> files;
  files.push_back(std::move(*input.file));
  const BoardOptions& options = how.board;
  PreparedBoard board = PrepareBoard(std::move(files), profile, options);
  if (!board.preparation.files) {
    failure_ = board.preparation.failure;
    return;
  }
  PreparedFiles& prepared = *board.preparation.files;
  const PrepareReport report{board.files, board, prepared, profile, options};
  // Warnings and notes are made before the texts are moved out of prepared, which the report is
  // given.
  warnings_ = PrepareWarnings(report);
  notes_ = PrepareNotes(report);
  if (IsWide(input.encoding)) {
    notes_.insert(notes_.begin(),
                  std::string(kNotePrefix) + DecodedNote(drillFile, input.encoding) + "\n");
  }
  slots_ = SlotsOf(board.program);
  drillText_ = std::move(prepared.drill);
  toolTableText_ = std::move(prepared.toolTable);
  // Opened only once the text is in its member, since moving or changing the string afterwards
  // could invalidate what the stream reads.
  drill_ = ReadingStream(drillText_);
  toolTable_ = ReadingStream(toolTableText_);
  if (!drill_ || !toolTable_) {
    failure_ = "the prepared copy of '" + drillFile + "' cannot be kept in memory";
  }
}

}  // namespace kaltrovin::prepare
