// The short drilling order with slots: the tour orders each round hole and each slot (a routed
// path with all of its segments) as one stop, and a slot's hits stay together, in order along it.
#pragma once

#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::prepare {

// Orders the holes as OptimiseTravel does, a slot standing in the tour at its first hit.
void OptimiseTravelKeepingSlots(std::vector<excellon::Hole>& holes,
                                const std::vector<excellon::Slot>& slots);

}  // namespace kaltrovin::prepare
