/*
 * Moves prepared slots to output coordinates, using the recorded holes as reference.
 */
#include "cli/convert/program_slots.h"

namespace kaltrovin {

std::vector<SlotShape> ProgramSlots(const std::vector<prepare::PreparedSlot>& slots,
                                    const DrillRecord& record) {
  std::vector<SlotShape> shapes;
  const std::vector<Hole>& holes = record.Holes();
  for (const prepare::PreparedSlot& prepared : slots) {
    // Without a recorded first hit the shift is unknown, so the result can be shorter than slots.
    if (prepared.firstHit >= holes.size()) {
      continue;
    }
    const Hole& hit = holes[prepared.firstHit];
    // One hit fixes the shift of the whole slot: prepared at X 5 and recorded at X 15, start, end
    // and centre all move by 10.
    const double dx = hit.x - prepared.hitAt.x;
    const double dy = hit.y - prepared.hitAt.y;
    const excellon::Slot& slot = prepared.slot;
    shapes.push_back({hit.Tool(), slot.start.x + dx, slot.start.y + dy, slot.end.x + dx,
                      slot.end.y + dy, slot.arc, slot.centre.x + dx, slot.centre.y + dy,
                      slot.clockwise});
  }
  return shapes;
}

}  // namespace kaltrovin
