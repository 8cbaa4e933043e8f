/*
 * Gathers the events of a run into counts, an extent and, if asked for, a list of holes. Tool
 * lines set the current tool, and each coordinate line is booked on it, so events must arrive in
 * program order.
 */
#include "cli/convert/drill_record.h"

#include <algorithm>
#include <cmath>

namespace kaltrovin {

void DrillRecord::ToolDefined(std::int32_t toolNo, double /*radius*/) {
  defined_.insert(toolNo);
}

void DrillRecord::ToolLine(std::int32_t toolNo, double radius) {
  currentTool_ = toolNo;
  currentRadius_ = radius;
  // Looking up the entry waits for the next hole, so a tool that drills nothing gets none in
  // tools_.
  currentUse_ = nullptr;
}

void DrillRecord::CoordinateLine(double x, double y, bool letterWithoutNumber,
                                 std::size_t sourceLine) {
  if (!currentUse_) {
    // The pointer stays valid while other tools are added, since a std::map does not move its
    // entries.
    currentUse_ = &tools_[currentTool_];
    currentUse_->radius = currentRadius_;
  }
  ++currentUse_->holes;
  if (progress_) {
    progress_->Update(++holesRead_, sourceLine);
  }
  if (std::isfinite(x) && std::isfinite(y)) {
    // The first hole is its own extent: (2, 3) gives x 2 to 2 and y 3 to 3, and a second at (5, 1)
    // widens it to x 2 to 5 and y 1 to 3.
    Extent e = extent_.value_or(Extent{x, x, y, y});
    extent_ =
        Extent{std::min(e.minX, x), std::max(e.maxX, x), std::min(e.minY, y), std::max(e.maxY, y)};
  }
  if (letterWithoutNumber) {
    ++lettersWithoutNumber_;
  }
  if (keepHoles_) {
    // The field has 30 bits; without the limit a larger number would lose its high bits and name a
    // wrong line.
    const auto line =
        static_cast<std::uint32_t>(std::min<std::size_t>(sourceLine, Hole::kLastLine));
    holes_.push_back(
        {x, y, currentTool_.value_or(0), line, currentTool_.has_value(), letterWithoutNumber});
  }
}

void DrillRecord::SlotOrPathLine(std::size_t sourceLine) {
  firstSlotOrPathLine_ = slotOrPathLines_++ == 0 ? sourceLine : firstSlotOrPathLine_;
}

std::size_t DrillRecord::HoleCount() const {
  std::size_t count = 0;
  for (const auto& [tool, use] : tools_) {
    count += use.holes;
  }
  return count;
}

}  // namespace kaltrovin
