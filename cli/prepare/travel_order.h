// A short drilling order: the holes of each tool together, in a path that nearest neighbour and
// then 2-opt make short.
#pragma once

#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::prepare {

// The length of the path from hole to hole in their order (millimetres).
double TravelLength(const std::vector<excellon::Hole>& holes);

// Gathers the holes of each tool, the tools in the order of their first hole, and orders each
// tool's holes: the first tool starts at its hole nearest to 0,0, every other one at its hole
// nearest to where the tool before ended.
void OptimiseTravel(std::vector<excellon::Hole>& holes);

}  // namespace kaltrovin::prepare
