// A short drilling order: the holes of each tool together, in a path that a greedy matching
// starts and 2-opt and Or-opt make short, in about n log n steps on any layout.
#pragma once

#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::prepare {

// The length of the path from hole to hole in their order (millimetres).
double TravelLength(const std::vector<excellon::Hole>& holes);

// Gathers the holes of each tool, the tools in the order of their first hole, and orders each
// tool's holes in a short path from where the tool before ended (the first tool from 0,0), the
// move to its first hole counted. Holes at one place are drilled one after the other; holes
// beyond kTreeReach (or not finite) keep their order after the tool's other holes.
void OptimiseTravel(std::vector<excellon::Hole>& holes);

}  // namespace kaltrovin::prepare
