// The slots of a prepared copy where its program drills them: in output units, placed by the
// program's own hits, for the preview.
#pragma once

#include <vector>

#include "cli/convert/drill_record.h"
#include "cli/convert/preview.h"
#include "cli/prepare/conversion_input.h"

namespace kaltrovin {

// Each slot moved as far as the program moved its first hit from the prepared copy's (the
// profile's ofs): a prepared copy is written in millimetres of the drill file's frame. Slots
// whose first hit the record does not hold are left out.
std::vector<SlotShape> ProgramSlots(const std::vector<prepare::PreparedSlot>& slots,
                                    const DrillRecord& record);

}  // namespace kaltrovin
