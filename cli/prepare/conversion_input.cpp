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
  DrillInput input = ReadDrillFile(drillFile, how.reading);
  if (!input.drill) {
    failure_ = std::move(input.failure);
    return;
  }
  std::optional<excellon::Drill>& drill = input.drill;
  const MachineProfile profile = ReadMachineProfile(platform, settingsFile, how.machineUnits);
  PreparedDrill prepared =
      PrepareDrill(std::move(*drill), profile, how.placement, how.optimise, drillFile);
  if (!prepared.preparation.files) {
    failure_ = prepared.preparation.failure;
    return;
  }
  PreparedFiles& files = *prepared.preparation.files;
  const PrepareReport report{prepared.drill, files, profile, std::nullopt};
  warnings_ = PrepareWarnings(report, drillFile);
  notes_ = PrepareNotes(report, drillFile);
  if (IsWide(input.encoding)) {
    notes_.insert(notes_.begin(),
                  std::string(kNotePrefix) + DecodedNote(drillFile, input.encoding) + "\n");
  }
  slots_ = SlotsOf(prepared.drill);
  drillText_ = std::move(files.drill);
  toolTableText_ = std::move(files.toolTable);
  drill_ = ReadingStream(drillText_);
  toolTable_ = ReadingStream(toolTableText_);
  if (!drill_ || !toolTable_) {
    failure_ = "the prepared copy of '" + drillFile + "' cannot be kept in memory";
  }
}

}  // namespace kaltrovin::prepare
