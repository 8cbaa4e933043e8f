/*
 * Answers nearest-point queries over a fixed set of points by searching a tree of bounding boxes.
 * Build reorders an index array so that each node owns one contiguous run of it, and nodes refer
 * to each other by index. Nearest climbs from the point's own leaf, while NearestRemaining
 * descends from the root; both use Search, handing it a visitor and a shrinking reach. Remove
 * reorders a leaf's run and lowers the counts up to the root, which lets later searches skip
 * emptied halves.
 */
#include "cli/prepare/point_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace kaltrovin::prepare {
namespace {

// The most points a leaf holds: few enough to look at all of them, enough to keep the tree small
// (16 was measured 5 % faster than 8 for the tour of 10^6 points).
constexpr std::uint32_t kLeafSize = 16;

double SquaredDistance(Point a, Point b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

double Distance(Point a, Point b) {
  return std::sqrt(SquaredDistance(a, b));
}

bool WithinReach(Point point) {
  // A NaN coordinate fails the comparison, so it is rejected along with infinities.
  return std::abs(point.x) <= kTreeReach && std::abs(point.y) <= kTreeReach;
}

double PointTree::Box::SquaredDistance(Point place) const {
  // At most one of the outer terms is positive, and between the sides the 0 wins. For a box from
  // 0,0 to 10,10 and the place 13,-4, dx is 3 and dy is 4, giving 25.
  const double dx = std::max({minX - place.x, 0.0, place.x - maxX});
  const double dy = std::max({minY - place.y, 0.0, place.y - maxY});
  return dx * dx + dy * dy;
}

bool PointTree::Box::Holds(Point place, double squaredRadius) const {
  const double inside = std::min({place.x - minX, maxX - place.x, place.y - minY, maxY - place.y});
  // The sign is tested first because squaring would hide that the place lies outside. An infinite
  // radius never fits, so Nearest keeps climbing while it has fewer than k points.
  return inside >= 0 && inside * inside >= squaredRadius;
}

// The tree keeps a reference to points, not a copy: the vector must outlive it and stay unchanged.
PointTree::PointTree(const std::vector<Point>& points)
    : points_(points), order_(points.size()), slot_(points.size()), leaf_(points.size()) {
  std::iota(order_.begin(), order_.end(), std::uint32_t{0});
  // A split needs at least 17 points, so a leaf made by one holds at least 8, and this reserve
  // covers all the nodes.
  nodes_.reserve(4 * (points.size() / kLeafSize + 1));
  Build(0, static_cast<std::uint32_t>(points.size()), 0);
  // Filled only now, because Build's partitioning moves the entries of order_.
  for (std::uint32_t s = 0; s < order_.size(); ++s) {
    slot_[order_[s]] = s;
  }
}

// Adds the node of order_[first, first + size) and its halves, split across the wider side of
// their box at the median; returns its index.
std::uint32_t PointTree::Build(std::uint32_t first, std::uint32_t size, std::uint32_t parent) {
  Box box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (std::uint32_t s = first; s < first + size; ++s) {
    const Point p = points_[order_[s]];
    box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x),
           std::max(box.maxY, p.y)};
  }
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  // The node is added before its halves, so the root has index 0 and a half never does.
  nodes_.push_back({box, first, size, size, parent});
  if (size <= kLeafSize) {
    for (std::uint32_t s = first; s < first + size; ++s) {
      leaf_[order_[s]] = index;
    }
    return index;
  }
  const bool alongX = box.maxX - box.minX >= box.maxY - box.minY;
  const std::uint32_t half = size / 2;
  auto begin = order_.begin() + first;
  // Dividing by count rather than by coordinate ends the recursion even when all points coincide:
  // 17 points always give 8 and 9.
  std::nth_element(begin, begin + half, begin + size, [&](std::uint32_t a, std::uint32_t b) {
    return alongX ? points_[a].x < points_[b].x : points_[a].y < points_[b].y;
  });
  const std::uint32_t low = Build(first, half, index);
  const std::uint32_t high = Build(first + half, size - half, index);
  // Set through the index once both calls are back, as nodes_ grows during them.
  nodes_[index].low = low;
  nodes_[index].high = high;
  return index;
}

// Visits the points of the node nearer than reach() (a squared distance), the nearer half first,
// and leaves out whole halves that lie farther.
template <typename Visit, typename Reach>
void PointTree::Search(std::uint32_t node, Point place, bool remainingOnly, Visit& visit,
                       Reach& reach) const {
  const Node& n = nodes_[node];
  if (n.low == 0) {
    // A leaf keeps its remaining points at the front of its run, so the shorter count leaves out
    // exactly the removed ones.
    const std::uint32_t count = remainingOnly ? n.remaining : n.size;
    for (std::uint32_t s = n.first; s < n.first + count; ++s) {
      visit(order_[s]);
    }
    return;
  }
  std::uint32_t near = n.low;
  std::uint32_t far = n.high;
  double nearDistance = nodes_[near].box.SquaredDistance(place);
  double farDistance = nodes_[far].box.SquaredDistance(place);
  if (farDistance < nearDistance) {
    std::swap(near, far);
    std::swap(nearDistance, farDistance);
  }
  for (auto [half, distance] : {std::pair(near, nearDistance), std::pair(far, farDistance)}) {
    // reach() is asked again for each half: what the near half yields may already rule out the far
    // one.
    if ((!remainingOnly || nodes_[half].remaining > 0) && distance < reach()) {
      Search(half, place, remainingOnly, visit, reach);
    }
  }
}

void PointTree::Nearest(std::uint32_t index, std::size_t k,
                        std::vector<std::uint32_t>& nearest) const {
  nearest.clear();
  // The cap keeps the fixed distances array within bounds.
  k = std::min(k, kMaxNearest);
  if (k == 0) {
    return;
  }
  std::array<double, kMaxNearest> distances{};  // of nearest, ascending
  const Point place = points_[index];
  auto visit = [&](std::uint32_t i) {
    if (i == index) {
      return;
    }
    const double d = SquaredDistance(place, points_[i]);
    std::size_t at = nearest.size();
    if (at == k) {
      if (d >= distances[k - 1]) {
        return;
      }
      nearest.pop_back();
      --at;
    }
    nearest.push_back(i);
    // Insertion from the end, moving nearest and distances together. With k = 3 and squared
    // distances 1, 4, 9, a new 2 drops the 9, shifts the 4 and leaves 1, 2, 4.
    for (; at > 0 && distances[at - 1] > d; --at) {
      distances[at] = distances[at - 1];
      nearest[at] = nearest[at - 1];
    }
    distances[at] = d;
    nearest[at] = i;
  };
  auto reach = [&] {
    return nearest.size() < k ? std::numeric_limits<double>::infinity() : distances[k - 1];
  };
  // From the point's own leaf up: at each step the other half of the parent, until the circle
  // of the nearest found lies inside the node searched.
  std::uint32_t node = leaf_[index];
  Search(node, place, false, visit, reach);
  // At the root everything has been covered, so the climb ends there even if fewer than k points
  // were found.
  while (node != 0 && !nodes_[node].box.Holds(place, reach())) {
    const Node& parent = nodes_[nodes_[node].parent];
    const std::uint32_t other = parent.low == node ? parent.high : parent.low;
    if (nodes_[other].box.SquaredDistance(place) < reach()) {
      Search(other, place, false, visit, reach);
    }
    node = nodes_[node].parent;
  }
}

std::uint32_t PointTree::NearestRemaining(Point place) const {
  std::uint32_t best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  auto visit = [&](std::uint32_t i) {
    const double d = SquaredDistance(place, points_[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  };
  auto reach = [&] { return bestDistance; };
  Search(0, place, true, visit, reach);
  return best;
}

void PointTree::Remove(std::uint32_t index) {
  Node& leaf = nodes_[leaf_[index]];
  const std::uint32_t slot = slot_[index];
  if (slot >= leaf.first + leaf.remaining) {
    return;  // already out
  }
  // Swaps the point with the last remaining one of its leaf. With first 32 and remaining 5,
  // removing slot 33 exchanges it with slot 36, and slots 32 to 35 remain. The swap stays inside
  // the leaf, so leaf_ and the other nodes' runs still hold.
  const std::uint32_t lastRemaining = leaf.first + leaf.remaining - 1;
  std::swap(order_[slot], order_[lastRemaining]);
  slot_[order_[slot]] = slot;
  slot_[index] = lastRemaining;
  // Each ancestor's count must drop too, since Search skips halves by it and Remaining reads the
  // root's.
  for (std::uint32_t node = leaf_[index];; node = nodes_[node].parent) {
    --nodes_[node].remaining;
    if (node == 0) {
      return;
    }
  }
}

}  // namespace kaltrovin::prepare
