// A k-d tree over points in the plane: the nearest points to a place, with removal, in about
// log n steps whatever the layout (clusters, lines, a grid), as every split halves the points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kaltrovin::prepare {

struct Point {
  double x;
  double y;
};

// The farthest a coordinate of a point in the tree may lie from 0 (millimetres): a thousand
// kilometres, beyond any drill, and near enough that every sum of squared distances is finite.
inline constexpr double kTreeReach = 1e9;

// Whether both coordinates are finite and within kTreeReach.
bool WithinReach(Point point);

double Distance(Point a, Point b);

class PointTree {
 public:
  // A tree of all points, which must lie within reach and be fewer than 2^32 - 1.
  explicit PointTree(const std::vector<Point>& points);

  static constexpr std::size_t kMaxNearest = 32;

  // Up to k (at most kMaxNearest) points nearest to point index, nearest first, without itself,
  // into nearest (replacing what it held). Removal does not change the answer.
  void Nearest(std::uint32_t index, std::size_t k, std::vector<std::uint32_t>& nearest) const;
  // The nearest point still in the tree to place; the tree must not be empty.
  std::uint32_t NearestRemaining(Point place) const;
  // Takes a point out of the tree; a point already out stays out.
  void Remove(std::uint32_t index);
  std::uint32_t Remaining() const { return nodes_.front().remaining; }

 private:
  struct Box {
    double minX, minY, maxX, maxY;
    // The square of the distance from place to the nearest point of the box.
    double SquaredDistance(Point place) const;
    // Whether the circle about place of the squared radius lies inside the box.
    bool Holds(Point place, double squaredRadius) const;
  };
  struct Node {
    Box box;
    std::uint32_t first;  // the node's points are order_[first, first + size)
    std::uint32_t size;
    std::uint32_t remaining;  // of those, still in the tree; in a leaf, the first ones
    std::uint32_t parent;
    std::uint32_t low = 0;  // the two halves; 0 in a leaf (the root is no one's half)
    std::uint32_t high = 0;
  };

  std::uint32_t Build(std::uint32_t first, std::uint32_t size, std::uint32_t parent);
  template <typename Visit, typename Reach>
  void Search(std::uint32_t node, Point place, bool remainingOnly, Visit& visit,
              Reach& reach) const;

  const std::vector<Point>& points_;
  std::vector<std::uint32_t> order_;  // the points, each node's in one run
  std::vector<std::uint32_t> slot_;   // of each point in order_
  std::vector<std::uint32_t> leaf_;   // of each point
  std::vector<Node> nodes_;
};

}  // namespace kaltrovin::prepare
