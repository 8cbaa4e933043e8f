// The travel order keeps each slot's hits together and in order along it, whatever the tour
// makes of the round holes around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "cli/prepare/slot_tour.h"
#include "cli/prepare/travel_order.h"
#include "excellon/excellon.h"

namespace kaltrovin::test {
namespace {

using excellon::Hole;

// A grid of round holes in random order, a canned slot straight through it and a routed path
// of two segments along its edge, all of one tool; and a second tool's slot.
excellon::Drill BoardWithSlots() {
  std::mt19937 random(11);
  std::vector<std::string> grid;
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      grid.push_back("X" + std::to_string(x) + ".0Y" + std::to_string(y) + ".0\n");
    }
  }
  std::ranges::shuffle(grid, random);
  std::string text = "M48\nMETRIC\nT1C0.8\nT2C1.0\n%\nT1\n";
  for (std::size_t i = 0; i < grid.size(); ++i) {
    text += grid[i];
    if (i == 20) {
      text += "X0.0Y3.5G85X7.0Y3.5\n";
    }
  }
  text += "G00X-1.0Y0.0\nM15\nG01X-1.0Y7.0\nX7.0Y8.0\nM16\nG05\nT2\nX3.0Y-1.0G85X5.0Y-1.0\n";
  return excellon::ReadExcellon(std::string_view(text));
}

// The hits of each path, in their order.
std::map<std::size_t, std::vector<std::tuple<double, double>>> PathHits(
    const excellon::Drill& drill, const std::vector<Hole>& holes) {
  std::map<std::size_t, std::vector<std::tuple<double, double>>> paths;
  for (const Hole& hole : holes) {
    if (hole.slot != excellon::kNoSlot) {
      paths[drill.slots.at(hole.slot).path].emplace_back(hole.x, hole.y);
    }
  }
  return paths;
}

TEST(OptimiseTravelKeepingSlots, EachSlotsHitsTogetherAndInOrder) {
  excellon::Drill drill = BoardWithSlots();
  ASSERT_EQ(drill.slots.size(), 4u);
  std::vector<Hole> holes = drill.holes;
  const double before = prepare::TravelLength(holes);
  prepare::OptimiseTravelKeepingSlots(holes, drill.slots);

  ASSERT_EQ(holes.size(), drill.holes.size());
  EXPECT_EQ(PathHits(drill, holes), PathHits(drill, drill.holes));  // each in its order
  // Together: once a path's hits begin, nothing else comes until its last.
  std::map<std::size_t, std::size_t> runs;  // path: how many runs of its hits
  for (std::size_t i = 0; i < holes.size(); ++i) {
    if (holes[i].slot == excellon::kNoSlot) {
      continue;
    }
    const std::size_t path = drill.slots[holes[i].slot].path;
    if (i == 0 || holes[i - 1].slot == excellon::kNoSlot ||
        drill.slots[holes[i - 1].slot].path != path) {
      ++runs[path];
    }
  }
  EXPECT_EQ(runs, (std::map<std::size_t, std::size_t>{{0, 1}, {1, 1}, {3, 1}}));
  // The round holes are still ordered: far shorter than the shuffled grid.
  EXPECT_LT(prepare::TravelLength(holes), before / 2);
  std::size_t round = 0;
  for (const Hole& hole : holes) {
    round += hole.slot == excellon::kNoSlot ? 1 : 0;
  }
  EXPECT_EQ(round, 64u);
}

}  // namespace
}  // namespace kaltrovin::test
