// The parts of a preparation: tool numbers, placement, travel order.
#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

#include <gtest/gtest.h>

#include "cli/prepare/placement.h"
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
  EXPECT_EQ(wild.size(), 4u);
  // The second tool starts from a place far outside its own holes' grid.
  std::vector<Hole> apart = {{1e24, 0, 1, 1}, {0.2, 0, 2, 2}, {0, 0, 2, 3}, {0.1, 0, 2, 4}};
  OptimiseTravel(apart);
  EXPECT_EQ(std::pair(apart[1].x, apart[3].x), std::pair(0.2, 0.0));
}

}  // namespace
}  // namespace kaltrovin::prepare
