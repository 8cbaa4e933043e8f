#include "cli/prepare/slot_tour.h"

#include "cli/prepare/travel_order.h"

namespace kaltrovin::prepare {
namespace {

// A stop of the tour: the holes [begin, end), one round hole or the hits of one path.
struct Stop {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Where the run of hits that begins at holes[begin] ends: the first hole of another path.
std::size_t PathEnd(const std::vector<excellon::Hole>& holes,
                    const std::vector<excellon::Slot>& slots, std::size_t begin) {
  std::size_t end = begin + 1;
  if (holes[begin].slot == excellon::kNoSlot) {
    return end;
  }
  const std::size_t path = slots.at(holes[begin].slot).path;
  while (end < holes.size() && holes[end].slot != excellon::kNoSlot &&
         slots.at(holes[end].slot).path == path) {
    ++end;
  }
  return end;
}

}  // namespace

void OptimiseTravelKeepingSlots(std::vector<excellon::Hole>& holes,
                                const std::vector<excellon::Slot>& slots) {
  if (slots.empty() || holes.size() >= excellon::kNoSlot) {
    OptimiseTravel(holes);  // no slots, or more stops than a hole can name
    return;
  }
  std::vector<Stop> stops;
  std::vector<excellon::Hole> tour;  // a hole for each stop: its first
  for (std::size_t begin = 0; begin < holes.size();) {
    const std::size_t end = PathEnd(holes, slots, begin);
    excellon::Hole first = holes[begin];
    // While the tour orders, the stop it stands for: no more stops than holes.
    first.slot = static_cast<std::uint32_t>(stops.size());
    tour.push_back(first);
    stops.push_back({begin, end});
    begin = end;
  }
  OptimiseTravel(tour);
  std::vector<excellon::Hole> ordered;
  ordered.reserve(holes.size());
  for (const excellon::Hole& stop : tour) {
    const Stop& run = stops[stop.slot];
    ordered.insert(ordered.end(), holes.begin() + static_cast<std::ptrdiff_t>(run.begin),
                   holes.begin() + static_cast<std::ptrdiff_t>(run.end));
  }
  holes = std::move(ordered);
}

}  // namespace kaltrovin::prepare
