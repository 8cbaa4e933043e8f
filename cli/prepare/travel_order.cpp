#include "cli/prepare/travel_order.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>

#include "cli/prepare/point_tree.h"

namespace kaltrovin::prepare {
namespace {

using excellon::Hole;

// How many near points the local search tries for each point.
constexpr std::size_t kNeighbours = 10;
// The longest stretch of the path that Or-opt moves elsewhere.
constexpr std::uint32_t kMaxSegment = 3;
// Up to this many points, every order of them is tried.
constexpr std::size_t kExhaustiveUpTo = 7;

Point PlaceOf(const Hole& hole) {
  return {hole.x, hole.y};
}

// The least a move must shorten the path by: more than the rounding of the distances it adds up
// at the extent of the points, so that the search can never go round in circles.
double MinimumGain(const std::vector<Point>& points) {
  double extent = 0;
  for (const Point& p : points) {
    extent = std::max({extent, std::abs(p.x), std::abs(p.y)});
  }
  return std::max(1e-9, 1e-12 * extent);
}

// The shortest path from start through all points (at most kExhaustiveUpTo), by trying every
// order that begins with the point nearest to start.
std::vector<std::uint32_t> ExhaustivePath(const std::vector<Point>& points, Point start) {
  std::vector<std::uint32_t> order(points.size());
  std::iota(order.begin(), order.end(), std::uint32_t{0});
  auto nearest = std::ranges::min_element(
      order, {}, [&](std::uint32_t i) { return Distance(start, points[i]); });
  std::iter_swap(order.begin(), nearest);
  std::sort(order.begin() + 1, order.end());
  auto length = [&](const std::vector<std::uint32_t>& path) {
    double sum = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
      sum += Distance(points[path[i - 1]], points[path[i]]);
    }
    return sum;
  };
  std::vector<std::uint32_t> best = order;
  double bestLength = length(order);
  while (std::next_permutation(order.begin() + 1, order.end())) {
    const double l = length(order);
    if (l < bestLength) {
      bestLength = l;
      best = order;
    }
  }
  return best;
}

// The nearest-neighbour path through all points, from the one nearest to start.
std::vector<std::uint32_t> NearestNeighbourPath(const std::vector<Point>& points, PointTree& tree,
                                                Point start) {
  std::vector<std::uint32_t> path;
  path.reserve(points.size());
  Point here = start;
  while (tree.Remaining() > 0) {
    const std::uint32_t next = tree.NearestRemaining(here);
    tree.Remove(next);
    path.push_back(next);
    here = points[next];
  }
  return path;
}

// 2-opt and Or-opt on the path, trying for each point its nearest neighbours, until no move
// shortens it. The path is held as a cycle through one more node, the end, which lies at no
// distance from any point; its edge to the first point stays, so that the path keeps its start
// and its other end is free. The cycle is an array: a stretch is turned round by turning round
// the shorter of it and the rest of the cycle, which gives the same cycle.
class LocalSearch {
 public:
  LocalSearch(const std::vector<Point>& points, const PointTree& tree,
              const std::vector<std::uint32_t>& path)
      : points_(points),
        end_(static_cast<std::uint32_t>(points.size())),
        first_(path.front()),
        size_(end_ + 1),
        minimumGain_(MinimumGain(points)),
        cycle_(path),
        position_(size_) {
    cycle_.push_back(end_);
    for (std::uint32_t i = 0; i < size_; ++i) {
      position_[cycle_[i]] = i;
    }
    neighbours_.resize(points.size() * kNeighbours, end_);
    std::vector<std::uint32_t> nearest;
    for (std::uint32_t i = 0; i < end_; ++i) {
      tree.Nearest(i, kNeighbours, nearest);
      std::ranges::copy(nearest, neighbours_.begin() + std::ptrdiff_t{i} * kNeighbours);
    }
  }

  // Improves the path until no move is left; returns it from its first point.
  std::vector<std::uint32_t> Run() {
    std::vector<std::uint32_t> work(cycle_.rbegin() + 1, cycle_.rend());
    std::vector<bool> queued(size_, true);
    while (!work.empty()) {
      const std::uint32_t node = work.back();
      work.pop_back();
      queued[node] = false;
      if (ImproveTwoOpt(node) || ImproveOrOpt(node)) {
        for (std::uint32_t touched : touched_) {
          if (touched != end_ && !queued[touched]) {
            queued[touched] = true;
            work.push_back(touched);
          }
        }
      }
    }
    return Path();
  }

 private:
  std::uint32_t Next(std::uint32_t node) const {
    const std::uint32_t at = position_[node] + 1;
    return cycle_[at == size_ ? 0 : at];
  }
  std::uint32_t Previous(std::uint32_t node) const {
    const std::uint32_t at = position_[node];
    return cycle_[at == 0 ? size_ - 1 : at - 1];
  }
  std::uint32_t Step(std::uint32_t node, bool forward) const {
    return forward ? Next(node) : Previous(node);
  }
  double Length(std::uint32_t a, std::uint32_t b) const {
    return a == end_ || b == end_ ? 0 : Distance(points_[a], points_[b]);
  }
  // The edge from the end to the first point, which no move may take away.
  bool Kept(std::uint32_t a, std::uint32_t b) const {
    return (a == end_ && b == first_) || (b == end_ && a == first_);
  }
  const std::uint32_t* NeighboursOf(std::uint32_t node) const {
    return neighbours_.data() + std::size_t{node} * kNeighbours;
  }

  // The 2-opt move at node: its edge to the next (or previous) node b and the edge from a
  // neighbour c to its next (previous) node d become the edges node-c and b-d.
  bool ImproveTwoOpt(std::uint32_t a) {
    for (bool forward : {true, false}) {
      const std::uint32_t b = Step(a, forward);
      if (Kept(a, b)) {
        continue;
      }
      const double ab = Length(a, b);
      for (const std::uint32_t* c = NeighboursOf(a); c != NeighboursOf(a) + kNeighbours; ++c) {
        if (*c == end_) {
          break;
        }
        const double saved = ab - Length(a, *c);
        if (saved <= minimumGain_) {
          break;  // the neighbours further on are further away
        }
        const std::uint32_t d = Step(*c, forward);
        if (*c == b || d == a || Kept(*c, d)) {
          continue;
        }
        if (saved + Length(*c, d) - Length(b, d) > minimumGain_) {
          Exchange(a, b, *c);
          touched_ = {a, b, *c, d};
          return true;
        }
      }
    }
    return false;
  }

  // The Or-opt move at node: a stretch of up to kMaxSegment points that begins at node is taken
  // out and put, either way round, between a neighbour of one of its ends and the point next to
  // that neighbour.
  bool ImproveOrOpt(std::uint32_t node) {
    for (bool forward : {true, false}) {
      std::uint32_t last = node;
      for (std::uint32_t length = 1; length <= kMaxSegment; ++length) {
        if (length > 1) {
          last = Step(last, forward);
        }
        if (last == end_ || size_ < length + 5) {
          break;
        }
        if (TryMoveSegment(node, last, forward)) {
          return true;
        }
      }
    }
    return false;
  }

  // Moves the stretch from s1 to s2 (in direction forward) where that shortens the path.
  bool TryMoveSegment(std::uint32_t s1, std::uint32_t s2, bool forward) {
    const std::uint32_t before = Step(s1, !forward);
    const std::uint32_t after = Step(s2, forward);
    if (Kept(before, s1) || Kept(s2, after)) {
      return false;
    }
    const double saved = Length(before, s1) + Length(s2, after) - Length(before, after);
    if (saved <= minimumGain_) {
      return false;
    }
    auto inSegment = [&](std::uint32_t n) {
      for (std::uint32_t s = s1;; s = Step(s, forward)) {
        if (s == n) {
          return true;
        }
        if (s == s2) {
          return false;
        }
      }
    };
    for (auto [end, other] : {std::pair(s1, s2), std::pair(s2, s1)}) {
      for (const std::uint32_t* c = NeighboursOf(end); c != NeighboursOf(end) + kNeighbours; ++c) {
        if (*c == end_) {
          break;
        }
        const double added = Length(*c, end);
        if (added >= saved) {
          break;
        }
        if (inSegment(*c)) {
          continue;
        }
        for (std::uint32_t d : {Next(*c), Previous(*c)}) {
          if (inSegment(d) || Kept(*c, d)) {
            continue;
          }
          if (saved - (added + Length(other, d) - Length(*c, d)) > minimumGain_) {
            MoveSegment(s1, s2, forward, *c, d, end);
            touched_ = {before, after, s1, s2, *c, d};
            return true;
          }
        }
      }
    }
    return false;
  }

  // Puts the stretch s1..s2 between the neighbouring points c and d, with end next to c, by
  // three exchanges: the stretch between c and d turned round, the rest put back, the stretch
  // turned the way asked.
  void MoveSegment(std::uint32_t s1, std::uint32_t s2, bool forward, std::uint32_t c,
                   std::uint32_t d, std::uint32_t end) {
    // In the direction of the cycle: before, u..w, after, ..., c, d.
    const std::uint32_t u = forward ? s1 : s2;
    const std::uint32_t w = forward ? s2 : s1;
    std::uint32_t nextToC = end;
    if (Next(c) != d) {
      std::swap(c, d);
      nextToC = end == s1 ? s2 : s1;
    }
    const std::uint32_t before = Previous(u);
    const std::uint32_t after = Next(w);
    Exchange(before, u, c);      // before, c, ..., after, w..u, d
    Exchange(before, c, after);  // before, after, ..., c, w..u, d
    if (nextToC != w) {
      Exchange(c, w, u);  // c, u..w, d
    }
  }

  // Replaces the edges a-b and c-d, where b follows a and d follows c in one direction, by a-c
  // and b-d: turns round the stretch from b to c.
  void Exchange(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (Next(a) == b) {
      TurnRound(b, c);
    } else {
      TurnRound(c, b);
    }
  }

  // Turns round the stretch of the cycle from node from to node to (forward), or the rest of the
  // cycle if that is shorter.
  void TurnRound(std::uint32_t from, std::uint32_t to) {
    std::uint32_t i = position_[from];
    std::uint32_t j = position_[to];
    std::uint32_t length = (j >= i ? j - i : j + size_ - i) + 1;
    if (2 * length > size_) {
      std::swap(i, j);
      i = i + 1 == size_ ? 0 : i + 1;
      j = j == 0 ? size_ - 1 : j - 1;
      length = size_ - length;
    }
    for (std::uint32_t k = 0; k < length / 2; ++k) {
      std::swap(cycle_[i], cycle_[j]);
      position_[cycle_[i]] = i;
      position_[cycle_[j]] = j;
      i = i + 1 == size_ ? 0 : i + 1;
      j = j == 0 ? size_ - 1 : j - 1;
    }
  }

  // The path from the first point to the point before the end.
  std::vector<std::uint32_t> Path() const {
    const bool forward = Next(end_) == first_;
    std::vector<std::uint32_t> path;
    path.reserve(end_);
    for (std::uint32_t n = first_; n != end_; n = Step(n, forward)) {
      path.push_back(n);
    }
    return path;
  }

  const std::vector<Point>& points_;
  const std::uint32_t end_;    // the node that closes the cycle
  const std::uint32_t first_;  // the path's first point
  const std::uint32_t size_;   // of the cycle
  const double minimumGain_;
  std::vector<std::uint32_t> cycle_;
  std::vector<std::uint32_t> position_;    // of each node in cycle_
  std::vector<std::uint32_t> neighbours_;  // kNeighbours of each point, nearest first
  std::vector<std::uint32_t> touched_;     // the nodes whose edges the last move changed
};

// A short path from start through distinct points within reach.
std::vector<std::uint32_t> ShortPath(const std::vector<Point>& points, Point start) {
  if (points.size() <= kExhaustiveUpTo) {
    return ExhaustivePath(points, start);
  }
  PointTree tree(points);
  const std::vector<std::uint32_t> path = NearestNeighbourPath(points, tree, start);
  return LocalSearch(points, tree, path).Run();
}

// Spreads the low 16 bits of v to the even bits of the result.
std::uint32_t Spread(std::uint32_t v) {
  v &= 0xFFFF;
  v = (v | (v << 8)) & 0x00FF00FF;
  v = (v | (v << 4)) & 0x0F0F0F0F;
  v = (v | (v << 2)) & 0x33333333;
  return (v | (v << 1)) & 0x55555555;
}

// Sorts the holes along a Z curve over their extent, holes at one place together in their order:
// holes near each other then lie near each other in memory, so that the searches read memory in
// runs instead of at random.
void SortAlongZCurve(std::vector<Hole>::iterator first, std::vector<Hole>::iterator last) {
  auto [minX, maxX] = std::minmax_element(first, last, [](auto& a, auto& b) { return a.x < b.x; });
  auto [minY, maxY] = std::minmax_element(first, last, [](auto& a, auto& b) { return a.y < b.y; });
  const double span = std::max(maxX->x - minX->x, maxY->y - minY->y);
  const double scale = span > 0 ? 65535 / span : 0;
  const double x0 = minX->x;
  const double y0 = minY->y;
  auto key = [&](const Hole& hole) {
    const auto x = static_cast<std::uint32_t>((hole.x - x0) * scale);
    const auto y = static_cast<std::uint32_t>((hole.y - y0) * scale);
    return std::tuple(Spread(x) | Spread(y) << 1, hole.x, hole.y);
  };
  std::stable_sort(first, last, [&](const Hole& a, const Hole& b) { return key(a) < key(b); });
}

// Orders the holes of one tool; returns where the path ends. Holes at one place are drilled one
// after the other, in their order; holes beyond reach keep their order after all others (the
// writing refuses them).
Point OrderTool(std::vector<Hole>::iterator first, std::vector<Hole>::iterator last, Point start) {
  last = std::stable_partition(first, last,
                               [](const Hole& hole) { return WithinReach(PlaceOf(hole)); });
  if (first == last || last - first >= std::numeric_limits<std::uint32_t>::max()) {
    return start;
  }
  SortAlongZCurve(first, last);
  std::vector<Point> places;
  std::vector<std::uint32_t> placeStart;  // of each place's holes, from first; one more for last
  for (auto hole = first; hole != last; ++hole) {
    if (places.empty() || places.back().x != hole->x || places.back().y != hole->y) {
      places.push_back(PlaceOf(*hole));
      placeStart.push_back(static_cast<std::uint32_t>(hole - first));
    }
  }
  placeStart.push_back(static_cast<std::uint32_t>(last - first));
  const std::vector<std::uint32_t> path = ShortPath(places, start);
  std::vector<Hole> ordered;
  ordered.reserve(static_cast<std::size_t>(last - first));
  for (std::uint32_t place : path) {
    ordered.insert(ordered.end(), first + placeStart[place], first + placeStart[place + 1]);
  }
  std::ranges::copy(ordered, first);
  return places[path.back()];
}

}  // namespace

double TravelLength(const std::vector<Hole>& holes) {
  double length = 0;
  for (std::size_t i = 1; i < holes.size(); ++i) {
    // hypot, as the square of a distance far out is beyond the range of a double
    length += std::hypot(holes[i].x - holes[i - 1].x, holes[i].y - holes[i - 1].y);
  }
  return length;
}

void OptimiseTravel(std::vector<Hole>& holes) {
  std::map<int, std::size_t> rankOfTool;  // tools in the order of their first hole
  for (const Hole& hole : holes) {
    rankOfTool.emplace(hole.tool, rankOfTool.size());
  }
  std::ranges::stable_sort(holes, {}, [&](const Hole& hole) { return rankOfTool.at(hole.tool); });
  Point start{0, 0};
  for (auto first = holes.begin(); first != holes.end();) {
    auto last = std::find_if(first, holes.end(),
                             [&](const Hole& hole) { return hole.tool != first->tool; });
    start = OrderTool(first, last, start);
    first = last;
  }
}

}  // namespace kaltrovin::prepare
