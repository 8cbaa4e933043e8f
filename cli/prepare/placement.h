// Where the holes go on the machine: mirrored for the bottom side, rotated, and moved to an
// origin. Applied to the holes in millimetres, before they are written for the profile.
#pragma once

#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::prepare {

enum class Mirror {
  None,
  X,  // X becomes -X: the board seen from its bottom side, turned about the Y axis
  Y,  // Y becomes -Y
};

// The point that becomes 0,0.
struct Origin {
  bool atMinimum = false;  // the lower left corner of the holes' extent
  double x = 0;            // otherwise this point of the drill file (millimetres)
  double y = 0;
};

struct Placement {
  Mirror mirror = Mirror::None;
  int rotation = 0;  // degrees anticlockwise: 0, 90, 180 or 270
  Origin origin;
};

// Moves the given origin to 0,0, then mirrors, then rotates about 0,0; with atMinimum, the
// lower left corner of the result then moves to 0,0.
void Place(std::vector<excellon::Hole>& holes, const Placement& placement);

// Whether the placement leaves every hole where it is: no origin but 0,0, no mirror, no turn.
bool LeavesInPlace(const Placement& placement);

// Moves, mirrors and rotates one hole as Place does; the move of the lower left corner to 0,0,
// which takes all the holes, is Place's alone.
void PlaceHole(excellon::Hole& hole, const Placement& placement);

}  // namespace kaltrovin::prepare
