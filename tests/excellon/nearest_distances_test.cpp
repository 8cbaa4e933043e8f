// The nearest distances the inference weighs a reading by: on every layout the same as comparing
// every pair, to the last bit, whichever search finds them (the sweep over columns, or the tree
// where the sweep would look at too many places).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "excellon/inference.h"

namespace kaltrovin::excellon {
namespace {

// Every pair compared; a place at a distance that rounds to zero counts as the same place.
std::vector<double> EveryPair(const std::vector<Hole>& holes) {
  std::vector<double> distances;
  for (const Hole& point : holes) {
    double squared = std::numeric_limits<double>::infinity();
    for (const Hole& place : holes) {
      const double dx = place.x - point.x;
      const double dy = place.y - point.y;
      const double distance = dx * dx + dy * dy;
      if (distance > 0 && distance < squared) {
        squared = distance;
      }
    }
    distances.push_back(std::sqrt(squared));
  }
  return distances;
}

Hole At(double x, double y) {
  Hole hole;
  hole.x = x;
  hole.y = y;
  return hole;
}

struct Layout {
  std::string name;
  std::vector<Hole> holes;
};

std::vector<Layout> Layouts() {
  std::vector<Layout> layouts;
  auto add = [&](std::string name, auto place, int count) {
    Layout layout{std::move(name), {}};
    for (int i = 0; i < count; ++i) {
      layout.holes.push_back(place(i));
    }
    layouts.push_back(std::move(layout));
  };
  add(
      "none", [](int) { return At(0, 0); }, 0);
  add(
      "one", [](int) { return At(3, 4); }, 1);
  add(
      "all on one spot", [](int) { return At(3, 4); }, 50);
  add(
      "a row", [](int i) { return At(-40 + 2.54 * i, 21.945); }, 900);
  add(
      "a column", [](int i) { return At(7, 1.27 * i); }, 900);
  add(
      "a grid with each hole twice", [](int i) { return At(2.54 * (i / 2 % 30), 2.54 * (i / 60)); },
      1800);
  // Every place in a column of its own, nearer to each other than to their neighbours along Y,
  // on a board wider than tall (two holes far out): the sweep along X gives up on it.
  add(
      "a column a little aslant",
      [](int i) { return i < 2 ? At(i == 0 ? -1e6 : 1e6, 0) : At(1e-3 * i, 2.0 * i); }, 900);
  add(
      "a column a little aslant alone", [](int i) { return At(1e-3 * i, 2.0 * i); }, 900);
  add(
      "places 1e-170 apart and further",
      [](int i) { return At(0, i < 3 ? 1e-170 * i : 1e-160 * i); }, 6);
  add(
      "far out, squares beyond the doubles", [](int i) { return At(1e160 * (i % 3), 1e159 * i); },
      12);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> board(-50, 50);
  std::uniform_int_distribution<int> grid(0, 40);
  add(
      "scattered", [&](int) { return At(board(random), board(random)); }, 2000);
  add(
      "on a coarse grid, some at one place", [&](int) { return At(grid(random), grid(random)); },
      1200);
  return layouts;
}

void ExpectEveryPair(const std::vector<Hole>& holes, const std::vector<double>& got) {
  const std::vector<double> expected = EveryPair(holes);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Bit for bit: the inference compares medians of them with its bounds.
    ASSERT_EQ(0, std::memcmp(&got[i], &expected[i], sizeof(double)))
        << "hole " << i << ": " << got[i] << " instead of " << expected[i];
  }
}

TEST(NearestDistances, AreThoseOfEveryPairOnEveryLayout) {
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    ExpectEveryPair(layout.holes, NearestDistances(layout.holes));
  }
}

// One search over the readings of a file: the order of the last places is tried first, and must
// give way where the new places do not stand in it.
TEST(NearestDistances, OfOneSearchAfterAnotherAreThoseOfEveryPair) {
  NearestSearch search;
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    std::vector<Hole> holes = layout.holes;
    ExpectEveryPair(holes, search.Distances(holes));
    for (Hole& hole : holes) {
      hole.x *= 25.4;
      hole.y *= 25.4;
    }
    ExpectEveryPair(holes, search.Distances(holes));
    for (Hole& hole : holes) {
      std::swap(hole.x, hole.y);
    }
    ExpectEveryPair(holes, search.Distances(holes));
  }
}

}  // namespace
}  // namespace kaltrovin::excellon
