/*
 * Turns the holes' drill file coordinates into machine coordinates, in place: one pass over the
 * holes does origin, mirror and rotation, and a second moves the lower left corner to 0,0 if that
 * is asked for.
 */
#include "cli/prepare/placement.h"

#include <algorithm>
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

void Place(std::vector<excellon::Hole>& holes, const Placement& placement) {
  for (excellon::Hole& hole : holes) {
    if (!placement.origin.atMinimum) {
      hole.x -= placement.origin.x;
      hole.y -= placement.origin.y;
    }
    Mirrored(hole, placement.mirror);
    Rotated(hole, placement.rotation);
  }
  // The corner is known only once all holes are turned.
  if (placement.origin.atMinimum) {
    MoveLowerLeftToZero(holes);
  }
}

}  // namespace kaltrovin::prepare
