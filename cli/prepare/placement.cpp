#include "cli/prepare/placement.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kaltrovin::prepare {
namespace {

void Mirrored(excellon::Hole& hole, Mirror mirror) {
  if (mirror == Mirror::X) {
    hole.x = -hole.x;
  } else if (mirror == Mirror::Y) {
    hole.y = -hole.y;
  }
}

// Quarter turns are exact: coordinates swap and change sign, nothing is multiplied.
void Rotated(excellon::Hole& hole, int rotation) {
  for (int turns = rotation / 90 % 4; turns > 0; --turns) {
    // The exchange puts the old x into y and returns the old y, so 3,1 becomes -1,3.
    hole.x = -std::exchange(hole.y, hole.x);
  }
}

void MoveLowerLeftToZero(std::vector<excellon::Hole>& holes) {
  // The minimum of an empty range is undefined.
  if (holes.empty()) {
    return;
  }
  const double dx = std::ranges::min(holes, {}, &excellon::Hole::x).x;
  const double dy = std::ranges::min(holes, {}, &excellon::Hole::y).y;
  for (excellon::Hole& hole : holes) {
    hole.x -= dx;
    hole.y -= dy;
  }
}

}  // namespace

// No origin but 0,0 (a -0 would turn a -0 into a 0).
bool LeavesInPlace(const Placement& placement) {
  const Origin& origin = placement.origin;
  return !origin.atMinimum && origin.x == 0 && !std::signbit(origin.x) && origin.y == 0 &&
         !std::signbit(origin.y) && placement.mirror == Mirror::None &&
         placement.rotation / 90 % 4 == 0;
}

void PlaceHole(excellon::Hole& hole, const Placement& placement) {
  if (!placement.origin.atMinimum) {
    hole.x -= placement.origin.x;
    hole.y -= placement.origin.y;
  }
  Mirrored(hole, placement.mirror);
  Rotated(hole, placement.rotation);
}

void Place(std::vector<excellon::Hole>& holes, const Placement& placement) {
  if (LeavesInPlace(placement)) {
    return;  // the usual case: nothing to do for any hole
  }
  for (excellon::Hole& hole : holes) {
    PlaceHole(hole, placement);
  }
  if (placement.origin.atMinimum) {
    MoveLowerLeftToZero(holes);
  }
}

}  // namespace kaltrovin::prepare
