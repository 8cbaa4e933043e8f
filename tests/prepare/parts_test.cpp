// The parts of a preparation: tool numbers, placement, travel order.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "cli/prepare/placement.h"
#include "cli/prepare/point_tree.h"
#include "cli/prepare/tool_numbers.h"
#include "cli/prepare/travel_order.h"

namespace kaltrovin::prepare {
namespace {

using excellon::Hole;

TEST(RenumberTools, ToolsAboveTheTableTakeTheLowestFreeNumbers) {
  EXPECT_EQ(RenumberTools({1, 2, 100, 101, 105}), (ToolRenumbering{{101, 3}, {105, 4}}));
  EXPECT_EQ(RenumberTools({0, 3, 7}), ToolRenumbering{});
  EXPECT_EQ(RenumberTools({-2, 1}), (ToolRenumbering{{-2, 2}}));
  std::set<int> full;
  for (int tool = 0; tool <= 101; ++tool) {
    full.insert(tool);
  }
  EXPECT_EQ(RenumberTools(full), std::nullopt);
  full.erase(0);  // 0 is never given out: it stays free for T0
  EXPECT_EQ(RenumberTools(full), std::nullopt);
  full.erase(50);
  EXPECT_EQ(RenumberTools(full), (ToolRenumbering{{101, 50}}));
  EXPECT_EQ(TableNumber({{101, 50}}, 101), 50);
  EXPECT_EQ(TableNumber({{101, 50}}, 7), 7);
}

struct PlacementCase {
  const char* name;
  Placement placement;
  std::vector<std::pair<double, double>> expected;  // of the holes (1,2) and (3,-4)
};

class PlaceTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceTest, MovesTheHoles) {
  std::vector<Hole> holes = {{1, 2, 1, 10}, {3, -4, 2, 11}};
  Place(holes, GetParam().placement);
  ASSERT_EQ(holes.size(), 2u);
  for (std::size_t i = 0; i < holes.size(); ++i) {
    EXPECT_EQ(std::pair(holes[i].x, holes[i].y), GetParam().expected[i]) << i;
  }
  EXPECT_EQ(std::tuple(holes[1].tool, holes[1].line), std::tuple(2, 11u));
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PlaceTest,
    ::testing::Values(
        PlacementCase{"None", {}, {{1, 2}, {3, -4}}},
        PlacementCase{"MirrorX", {Mirror::X, 0, {}}, {{-1, 2}, {-3, -4}}},
        PlacementCase{"MirrorY", {Mirror::Y, 0, {}}, {{1, -2}, {3, 4}}},
        PlacementCase{"Rotate90", {Mirror::None, 90, {}}, {{-2, 1}, {4, 3}}},
        PlacementCase{"Rotate180", {Mirror::None, 180, {}}, {{-1, -2}, {-3, 4}}},
        PlacementCase{"Rotate270", {Mirror::None, 270, {}}, {{2, -1}, {-4, -3}}},
        PlacementCase{"OriginPoint", {Mirror::None, 0, {false, 1, -4}}, {{0, 6}, {2, 0}}},
        // The point of the file moves to 0,0 first, then the holes turn about it.
        PlacementCase{"OriginPointThenRotate", {Mirror::None, 90, {false, 1, 2}}, {{0, 0}, {6, 2}}},
        PlacementCase{"OriginMin", {Mirror::None, 0, {true, 0, 0}}, {{0, 6}, {2, 0}}},
        // The lower left corner is taken after mirroring: every hole ends at X and Y >= 0.
        PlacementCase{"MirrorXThenOriginMin", {Mirror::X, 0, {true, 0, 0}}, {{2, 6}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<Hole> ShuffledGrid(int side, int tool, std::mt19937& random) {
  std::vector<Hole> holes;
  for (int i = 0; i < side * side; ++i) {
    holes.push_back({2.54 * (i % side), 2.54 * (i / side), tool, 0});
  }
  std::ranges::shuffle(holes, random);
  return holes;
}

bool SameHoles(std::vector<Hole> a, std::vector<Hole> b) {
  auto key = [](const Hole& h) { return std::tuple(h.tool, h.x, h.y); };
  std::ranges::sort(a, {}, key);
  std::ranges::sort(b, {}, key);
  return std::ranges::equal(a, b, {}, key, key);
}

TEST(OptimiseTravel, AShortPathThroughEveryHole) {
  std::mt19937 random(7);
  std::vector<Hole> holes = ShuffledGrid(30, 1, random);
  const std::vector<Hole> before = holes;
  OptimiseTravel(holes);
  EXPECT_TRUE(SameHoles(holes, before));
  // The shortest path through a 30 x 30 grid steps 899 times from neighbour to neighbour.
  const double shortest = 899 * 2.54;
  EXPECT_LT(TravelLength(holes), 1.1 * shortest);
  EXPECT_GT(TravelLength(before), 10 * shortest);
  EXPECT_EQ(std::pair(holes.front().x, holes.front().y), std::pair(0.0, 0.0));
}

TEST(OptimiseTravel, TwoOptMendsWhatNearestNeighbourLeaves) {
  // Nearest neighbour from (2,0) goes (3,1), (2,2), (5,0), (1,6): 13.645 mm. Turning round the
  // stretch (3,1) to (5,0) gives the shortest path, (2,0), (5,0), (3,1), (2,2), (1,6): 10.773 mm.
  std::vector<Hole> holes = {{2, 0, 1, 0}, {2, 2, 1, 0}, {5, 0, 1, 0}, {1, 6, 1, 0}, {3, 1, 1, 0}};
  OptimiseTravel(holes);
  EXPECT_NEAR(TravelLength(holes), 3 + std::sqrt(5.0) + std::sqrt(2.0) + std::sqrt(17.0), 1e-12);
}

// Holes of one tool at random places within [low, high) on both axes.
std::vector<Hole> RandomHoles(std::mt19937& random, std::size_t count, double low, double high) {
  std::uniform_real_distribution<double> across(low, high);
  std::vector<Hole> holes(count);
  for (Hole& hole : holes) {
    hole = {across(random), across(random), 1, 0};
  }
  return holes;
}

// The travel from 0,0 through the holes in their order.
double TravelFromOrigin(const std::vector<Hole>& holes) {
  return std::hypot(holes[0].x, holes[0].y) + TravelLength(holes);
}

// The shortest travel from 0,0 through the holes, over every order of them.
double ShortestTravelFromOrigin(std::vector<Hole> holes) {
  const auto place = [](const Hole& h) { return std::pair(h.x, h.y); };
  std::ranges::sort(holes, {}, place);
  double best = INFINITY;
  do {
    best = std::min(best, TravelFromOrigin(holes));
  } while (std::ranges::next_permutation(holes, {}, place).found);
  return best;
}

// On sets small enough to try every order, the search comes within 1 % of the shortest path
// from 0,0 (over all of them together, and within 5 % on each), and keeps every hole.
TEST(OptimiseTravel, NearTheShortestPathOnSmallSets) {
  std::mt19937 random(21);
  double ours = 0;
  double shortest = 0;
  for (int set = 0; set < 30; ++set) {
    std::vector<Hole> holes = RandomHoles(random, 8, 0, 50);
    const std::vector<Hole> before = holes;
    OptimiseTravel(holes);
    ASSERT_TRUE(SameHoles(holes, before)) << set;
    const double length = TravelFromOrigin(holes);
    const double best = ShortestTravelFromOrigin(before);
    EXPECT_LE(length, 1.05 * best) << set;
    ours += length;
    shortest += best;
  }
  EXPECT_LE(ours, 1.01 * shortest);
}

// Up to seven places every order is weighed, some only as far as their first moves: the path is
// the shortest of all, within the rounding of its sum.
TEST(OptimiseTravel, TheShortestPathThroughAFewPlaces) {
  std::mt19937 random(5);
  for (int set = 0; set < 60; ++set) {
    std::vector<Hole> holes = RandomHoles(random, 1 + set % 7, -20, 20);
    const std::vector<Hole> before = holes;
    OptimiseTravel(holes);
    ASSERT_TRUE(SameHoles(holes, before)) << set;
    const double best = ShortestTravelFromOrigin(before);
    EXPECT_NEAR(TravelFromOrigin(holes), best, 1e-9 * best) << set;
  }
}

// A tool's path is chosen with the move to its first hole and from its last hole to the next
// tool's holes counted: it need not begin at the hole nearest to where the tool before ended.
TEST(OptimiseTravel, EachToolsPathCountsTheMovesInAndOut) {
  std::mt19937 random(9);
  for (int side : {-1, 1}) {
    // From 0,5 to a line of 21 holes: in at one end (11.2 mm) and along (20 mm), not into the
    // middle (5 mm) and out to both ends (30 mm); out at the end nearer the last tool's hole.
    std::vector<Hole> line;
    for (int x = -10; x <= 10; ++x) {
      line.push_back({static_cast<double>(x), 0, 2, 0});
    }
    std::ranges::shuffle(line, random);
    std::vector<Hole> holes = {{0, 5, 1, 0}};
    holes.insert(holes.end(), line.begin(), line.end());
    holes.push_back({10.0 * side, 0.5, 3, 0});
    OptimiseTravel(holes);
    ASSERT_EQ(holes.size(), 23u);
    EXPECT_EQ(std::pair(holes[1].x, holes[21].x), std::pair(-10.0 * side, 10.0 * side)) << side;
    EXPECT_NEAR(TravelLength(holes), std::hypot(10, 5) + 20 + 0.5, 1e-9) << side;
  }
}

TEST(OptimiseTravel, GathersEachToolsHolesInTheOrderOfTheirFirstHole) {
  std::mt19937 random(3);
  std::vector<Hole> holes;
  for (int tool : {5, 2, 5, 9}) {
    std::vector<Hole> grid = ShuffledGrid(6, tool, random);
    holes.insert(holes.end(), grid.begin(), grid.end());
  }
  const std::vector<Hole> before = holes;
  OptimiseTravel(holes);
  EXPECT_TRUE(SameHoles(holes, before));
  std::vector<int> toolRuns;
  for (const Hole& hole : holes) {
    if (toolRuns.empty() || toolRuns.back() != hole.tool) {
      toolRuns.push_back(hole.tool);
    }
  }
  EXPECT_EQ(toolRuns, (std::vector<int>{5, 2, 9}));
}

TEST(OptimiseTravel, HolesInOnePlaceAndBeyondMeasure) {
  std::vector<Hole> same(50, Hole{4, 4, 1, 0});
  OptimiseTravel(same);
  EXPECT_EQ(same.size(), 50u);
  EXPECT_EQ(TravelLength(same), 0);
  std::vector<Hole> wild = {{1e308, 0, 1, 1}, {-1e308, 1, 1, 2}, {NAN, 0, 1, 3}, {0, 0, 1, 4}};
  OptimiseTravel(wild);  // must not crash; the writing refuses such positions
  ASSERT_EQ(wild.size(), 4u);
  // The one hole within reach first, the others after it in their order.
  EXPECT_EQ(std::tuple(wild[0].line, wild[1].line, wild[2].line, wild[3].line),
            std::tuple(4u, 1u, 2u, 3u));
  // The second tool starts from a place far outside its own holes' extent.
  std::vector<Hole> apart = {{1e8, 0, 1, 1}, {0.2, 0, 2, 2}, {0, 0, 2, 3}, {0.1, 0, 2, 4}};
  OptimiseTravel(apart);
  EXPECT_EQ(std::pair(apart[1].x, apart[3].x), std::pair(0.2, 0.0));
  // A tool beyond reach leaves the start where it was: 0,0.
  apart[0].x = 1e24;
  OptimiseTravel(apart);
  EXPECT_EQ(std::pair(apart[1].x, apart[3].x), std::pair(0.0, 0.2));
}

// The fuzzer's input that once corrupted the heap: two holes, one 10^160 mm out, where the
// squared distance is infinite. Run under the sanitizers with the other tests.
TEST(OptimiseTravel, AHoleFarBeyondReach) {
  for (double far : {1e160, -1e160, 1e154, 1e9 + 1}) {
    std::vector<Hole> holes = {{0, 0, 1, 1}, {far, 0, 1, 2}, {0, far, 1, 3}, {1, 1, 1, 4}};
    OptimiseTravel(holes);
    ASSERT_EQ(holes.size(), 4u) << far;
    EXPECT_EQ(std::tuple(holes[0].line, holes[1].line, holes[2].line, holes[3].line),
              std::tuple(1u, 4u, 2u, 3u))
        << far;
  }
}

// Places in the layouts where a grid of fixed cells fails: one cluster, one line, many holes at
// a few places. Every hole is kept, holes at one place follow each other in their order, and
// the path is no longer than going to and fro along a sorted line would be.
TEST(OptimiseTravel, ClustersLinesAndHolesAtOnePlace) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  struct Layout {
    const char* name;
    std::vector<Hole> holes;
  };
  std::vector<Layout> layouts(3);
  layouts[0].name = "cluster of 1e-6 mm inside a board of 100 mm";
  layouts[1].name = "one line of holes";
  layouts[2].name = "2000 holes at 40 places";
  for (std::size_t i = 0; i < 2000; ++i) {
    const double spread = i < 1500 ? 1e-6 : 100;
    layouts[0].holes.push_back({50 + spread * unit(random), 50 + spread * unit(random), 1, i});
    layouts[1].holes.push_back({unit(random) * 300, 7, 1, i});
    layouts[2].holes.push_back({std::floor(unit(random) * 40) * 2.54, 3, 1, i});
  }
  for (Layout& layout : layouts) {
    const std::vector<Hole> before = layout.holes;
    OptimiseTravel(layout.holes);
    EXPECT_TRUE(SameHoles(layout.holes, before)) << layout.name;
    std::set<std::pair<double, double>> done;
    for (std::size_t i = 0; i < layout.holes.size(); ++i) {
      const Hole& h = layout.holes[i];
      const bool samePlaceAsBefore =
          i > 0 && h.x == layout.holes[i - 1].x && h.y == layout.holes[i - 1].y;
      if (samePlaceAsBefore) {
        EXPECT_LT(layout.holes[i - 1].line, h.line) << layout.name;
      } else {
        EXPECT_TRUE(done.insert({h.x, h.y}).second) << layout.name << ": a place visited twice";
      }
    }
  }
  // Along one line, the shortest path from 0,0 starts at the nearest end.
  auto [low, high] = std::ranges::minmax(layouts[1].holes, {}, &Hole::x);
  EXPECT_NEAR(TravelLength(layouts[1].holes), high.x - low.x, 1e-9);
}

// The tree's answers against looking at every point, on scattered points, on a cluster, and on
// points that share their X, before and after taking points out.
TEST(PointTree, NearestAsLookingAtEveryPoint) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<std::vector<Point>> layouts(3);
  for (int i = 0; i < 600; ++i) {
    layouts[0].push_back({unit(random) * 100, unit(random) * 100});
    layouts[1].push_back({i < 500 ? unit(random) * 1e-6 : unit(random) * 1e6, unit(random)});
    layouts[2].push_back({static_cast<double>(i % 3), static_cast<double>(i)});
  }
  for (const std::vector<Point>& points : layouts) {
    PointTree tree(points);
    std::vector<std::uint32_t> byDistance(points.size());
    std::vector<std::uint32_t> nearest;
    for (std::uint32_t i = 0; i < points.size(); i += 7) {
      std::iota(byDistance.begin(), byDistance.end(), 0u);
      std::ranges::stable_sort(byDistance, {}, [&](std::uint32_t j) {
        return std::pair(j == i, Distance(points[i], points[j]));
      });
      tree.Nearest(i, 6, nearest);
      ASSERT_EQ(nearest.size(), 6u);
      for (std::size_t k = 0; k < nearest.size(); ++k) {
        EXPECT_EQ(Distance(points[i], points[nearest[k]]),
                  Distance(points[i], points[byDistance[k]]));
      }
    }
    std::vector<bool> removed(points.size(), false);
    for (std::uint32_t step = 0; step < points.size(); ++step) {
      const Point place{unit(random) * 100, unit(random) * 100};
      const std::uint32_t found = tree.NearestRemaining(place);
      ASSERT_FALSE(removed[found]);
      for (std::uint32_t j = 0; j < points.size(); ++j) {
        if (!removed[j]) {
          ASSERT_LE(Distance(place, points[found]), Distance(place, points[j]));
        }
      }
      tree.Remove(found);
      tree.Remove(found);  // a second removal changes nothing
      removed[found] = true;
      EXPECT_EQ(tree.Remaining(), points.size() - step - 1);
    }
  }
}

}  // namespace
}  // namespace kaltrovin::prepare
