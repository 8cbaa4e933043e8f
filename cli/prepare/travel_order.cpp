#include "cli/prepare/travel_order.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <optional>

namespace kaltrovin::prepare {
namespace {

using excellon::Hole;

struct Point {
  double x;
  double y;
};

double Distance(Point a, Point b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// How many near points 2-opt considers for each point.
constexpr std::size_t kNeighbours = 8;
// The longest stretch of the path 2-opt turns round in one move: longer moves gain little on a
// nearest-neighbour path and would cost time in proportion to the number of holes.
constexpr std::size_t kMaxReversal = 50'000;
// A move must shorten the path by more than this (millimetres), so that rounding cannot cycle.
constexpr double kMinGain = 1e-9;

// The points in square cells of about two points each, so that the points near a place are
// found among a few cells. Points can be removed, for the nearest-neighbour path.
class PointGrid {
 public:
  // A grid of the members of points, which must not be none.
  PointGrid(const std::vector<Point>& points, const std::vector<std::size_t>& members)
      : points_(points), remaining_(members.size()) {
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = maxX;
    minX_ = -maxX;
    minY_ = -maxY;
    for (std::size_t i : members) {
      minX_ = std::min(minX_, points[i].x);
      minY_ = std::min(minY_, points[i].y);
      maxX = std::max(maxX, points[i].x);
      maxY = std::max(maxY, points[i].y);
    }
    const double width = maxX - minX_;
    const double height = maxY - minY_;
    const auto count = static_cast<double>(members.size());
    cellSize_ =
        std::max(std::sqrt(2 * width * height / count), 2 * std::max(width, height) / count);
    if (cellSize_ <= 0) {
      cellSize_ = 1;  // every point in one place
    }
    columns_ = static_cast<std::size_t>(width / cellSize_) + 1;
    rows_ = static_cast<std::size_t>(height / cellSize_) + 1;
    std::vector<std::size_t> cellOfMember(members.size());
    cellStart_.assign(columns_ * rows_ + 1, 0);
    for (std::size_t m = 0; m < members.size(); ++m) {
      const Point p = points[members[m]];
      cellOfMember[m] = CellIndex(Column(p.x), Row(p.y));
      ++cellStart_[cellOfMember[m] + 1];
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) {
      cellStart_[c] += cellStart_[c - 1];
    }
    cellCount_.assign(columns_ * rows_, 0);
    members_.resize(members.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
      const std::size_t cell = cellOfMember[m];
      members_[cellStart_[cell] + cellCount_[cell]++] = members[m];
    }
  }

  std::size_t Remaining() const { return remaining_; }

  // Whether the points' extent allows a grid: finite, not beyond the range of a double.
  static bool Fits(const std::vector<Point>& points) {
    auto finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    if (!std::ranges::all_of(points, finite)) {
      return false;
    }
    auto [minX, maxX] = std::ranges::minmax(points, {}, &Point::x);
    auto [minY, maxY] = std::ranges::minmax(points, {}, &Point::y);
    return std::isfinite(maxX.x - minX.x) && std::isfinite(maxY.y - minY.y) &&
           std::isfinite((maxX.x - minX.x) * (maxY.y - minY.y));
  }

  void Remove(std::size_t index) {
    const std::size_t cell = CellIndex(Column(points_[index].x), Row(points_[index].y));
    std::size_t* first = members_.data() + cellStart_[cell];
    std::size_t* last = first + cellCount_[cell];
    std::iter_swap(std::find(first, last, index), last - 1);
    --cellCount_[cell];
    --remaining_;
  }

  // The nearest point still in the grid; the grid must not be empty.
  std::size_t Nearest(Point p) const {
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    SearchRings(
        p,
        [&](std::size_t i) {
          const double d = Distance(p, points_[i]);
          if (d < bestDistance) {
            bestDistance = d;
            best = i;
          }
        },
        [&] { return bestDistance; });
    return best;
  }

  // Up to k points nearest to the point index, nearest first, without itself.
  std::vector<std::size_t> Neighbours(std::size_t index, std::size_t k) const {
    std::vector<std::pair<double, std::size_t>> nearest;
    const Point p = points_[index];
    SearchRings(
        p,
        [&](std::size_t i) {
          if (i == index) {
            return;
          }
          const double d = Distance(p, points_[i]);
          if (nearest.size() == k && d >= nearest.back().first) {
            return;
          }
          if (nearest.size() == k) {
            nearest.pop_back();
          }
          nearest.insert(std::ranges::upper_bound(nearest, std::pair(d, i)), {d, i});
        },
        [&] {
          return nearest.size() < k ? std::numeric_limits<double>::infinity()
                                    : nearest.back().first;
        });
    std::vector<std::size_t> result;
    result.reserve(nearest.size());
    for (const auto& entry : nearest) {
      result.push_back(entry.second);
    }
    return result;
  }

 private:
  // The cell a place lies in, or the nearest cell of the grid to a place outside it.
  std::size_t Column(double x) const { return Clamped((x - minX_) / cellSize_, columns_); }
  std::size_t Row(double y) const { return Clamped((y - minY_) / cellSize_, rows_); }
  static std::size_t Clamped(double cells, std::size_t count) {
    return static_cast<std::size_t>(std::clamp(cells, 0.0, static_cast<double>(count - 1)));
  }
  std::size_t CellIndex(std::size_t column, std::size_t row) const {
    return row * columns_ + column;
  }

  // Visits the points of the cells ring by ring around p's cell, until no point of a further
  // ring can lie nearer than reach() says: a point in ring r + 1 is at least r cells away.
  template <typename Visit, typename Reach>
  void SearchRings(Point p, Visit visit, Reach reach) const {
    const auto column = static_cast<std::ptrdiff_t>(Column(p.x));
    const auto row = static_cast<std::ptrdiff_t>(Row(p.y));
    const auto lastRing = static_cast<std::ptrdiff_t>(std::max(columns_, rows_));
    for (std::ptrdiff_t ring = 0; ring <= lastRing; ++ring) {
      for (std::ptrdiff_t r = row - ring; r <= row + ring; ++r) {
        const bool edgeRow = r == row - ring || r == row + ring;
        const std::ptrdiff_t step = edgeRow ? 1 : 2 * ring;
        for (std::ptrdiff_t c = column - ring; c <= column + ring; c += step) {
          VisitCell(c, r, visit);
        }
      }
      if (reach() <= static_cast<double>(ring) * cellSize_) {
        return;
      }
    }
  }

  template <typename Visit>
  void VisitCell(std::ptrdiff_t column, std::ptrdiff_t row, Visit& visit) const {
    if (column < 0 || row < 0 || column >= static_cast<std::ptrdiff_t>(columns_) ||
        row >= static_cast<std::ptrdiff_t>(rows_)) {
      return;
    }
    const std::size_t cell =
        CellIndex(static_cast<std::size_t>(column), static_cast<std::size_t>(row));
    for (std::size_t k = 0; k < cellCount_[cell]; ++k) {
      visit(members_[cellStart_[cell] + k]);
    }
  }

  const std::vector<Point>& points_;
  double minX_ = 0;
  double minY_ = 0;
  double cellSize_ = 1;
  std::size_t columns_ = 1;
  std::size_t rows_ = 1;
  std::size_t remaining_;
  std::vector<std::size_t> cellStart_;  // each cell's first member; one more for the end
  std::vector<std::size_t> cellCount_;  // how many of a cell's members are still in the grid
  std::vector<std::size_t> members_;
};

std::vector<std::size_t> AllOf(const std::vector<Point>& points) {
  std::vector<std::size_t> all(points.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  return all;
}

// The nearest-neighbour path through all points, from the one nearest to start. As the points
// are taken, the grid grows sparse and the search for the nearest one wide: with a quarter of
// its points left, it is built anew over them.
std::vector<std::size_t> NearestNeighbourPath(const std::vector<Point>& points, Point start) {
  std::vector<std::size_t> left = AllOf(points);
  std::vector<bool> taken(points.size(), false);
  std::optional<PointGrid> grid(std::in_place, points, left);
  std::vector<std::size_t> path;
  path.reserve(points.size());
  std::size_t current = grid->Nearest(start);
  for (;;) {
    path.push_back(current);
    taken[current] = true;
    grid->Remove(current);
    if (path.size() == points.size()) {
      return path;
    }
    if (4 * grid->Remaining() < left.size()) {
      std::erase_if(left, [&](std::size_t i) { return taken[i]; });
      grid.emplace(points, left);
    }
    current = grid->Nearest(points[current]);
  }
}

// 2-opt on an open path with a fixed first point: turns round stretches of the path wherever
// that shortens it, trying for each point its nearest neighbours.
class TwoOpt {
 public:
  TwoOpt(const std::vector<Point>& points, std::vector<std::size_t>& path)
      : points_(points), path_(path), position_(points.size()) {
    for (std::size_t i = 0; i < path.size(); ++i) {
      position_[path[i]] = i;
    }
    const PointGrid grid(points, AllOf(points));
    neighbours_.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      neighbours_.push_back(grid.Neighbours(i, kNeighbours));
    }
  }

  void Run() {
    std::vector<std::size_t> work(path_.rbegin(), path_.rend());
    std::vector<bool> queued(points_.size(), true);
    while (!work.empty()) {
      const std::size_t point = work.back();
      work.pop_back();
      queued[point] = false;
      for (std::size_t touched : ImproveAt(point)) {
        if (!queued[touched]) {
          queued[touched] = true;
          work.push_back(touched);
        }
      }
    }
  }

 private:
  double Length(std::size_t i, std::size_t j) const {
    return Distance(points_[path_[i]], points_[path_[j]]);
  }

  // What turning round path positions i + 1 to j (i < j) saves.
  double Gain(std::size_t i, std::size_t j) const {
    double gain = Length(i, i + 1) - Length(i, j);
    if (j + 1 < path_.size()) {
      gain += Length(j, j + 1) - Length(i + 1, j + 1);
    }
    return gain;
  }

  // Makes the first move at the point that shortens the path; returns the points whose edges it
  // changed, or nothing.
  std::vector<std::size_t> ImproveAt(std::size_t point) {
    const std::size_t at = position_[point];
    for (std::size_t other : neighbours_[point]) {
      const double d = Distance(points_[point], points_[other]);
      const std::size_t low = std::min(at, position_[other]);
      const std::size_t high = std::max(at, position_[other]);
      // New edges point-other and the one between their successors, or between their
      // predecessors.
      if (at + 1 < path_.size() && d < Length(at, at + 1) && TryMove(low, high)) {
        return Touched(low, high);
      }
      if (low >= 1 && d < Length(at - 1, at) && TryMove(low - 1, high - 1)) {
        return Touched(low - 1, high - 1);
      }
    }
    return {};
  }

  bool TryMove(std::size_t i, std::size_t j) {
    if (j < i + 2 || j - i > kMaxReversal || !(Gain(i, j) > kMinGain)) {
      return false;
    }
    std::reverse(path_.begin() + static_cast<std::ptrdiff_t>(i + 1),
                 path_.begin() + static_cast<std::ptrdiff_t>(j + 1));
    for (std::size_t k = i + 1; k <= j; ++k) {
      position_[path_[k]] = k;
    }
    return true;
  }

  std::vector<std::size_t> Touched(std::size_t i, std::size_t j) const {
    std::vector<std::size_t> touched = {path_[i], path_[i + 1], path_[j]};
    if (j + 1 < path_.size()) {
      touched.push_back(path_[j + 1]);
    }
    return touched;
  }

  const std::vector<Point>& points_;
  std::vector<std::size_t>& path_;
  std::vector<std::size_t> position_;  // of each point in the path
  std::vector<std::vector<std::size_t>> neighbours_;
};

// Spreads the low 16 bits of v to the even bits of the result.
std::uint32_t Spread(std::uint32_t v) {
  v &= 0xFFFF;
  v = (v | (v << 8)) & 0x00FF00FF;
  v = (v | (v << 4)) & 0x0F0F0F0F;
  v = (v | (v << 2)) & 0x33333333;
  return (v | (v << 1)) & 0x55555555;
}

// Puts the holes and their points in the order of a Z curve over their extent, so that holes
// near each other lie near each other in memory: the searches of the grid and the path then
// read memory in runs instead of at random.
void SortAlongZCurve(std::vector<Hole>::iterator first, std::vector<Hole>::iterator last,
                     std::vector<Point>& points) {
  auto [minX, maxX] = std::ranges::minmax(points, {}, &Point::x);
  auto [minY, maxY] = std::ranges::minmax(points, {}, &Point::y);
  const double span = std::max(maxX.x - minX.x, maxY.y - minY.y);
  const double scale = span > 0 ? 65535 / span : 0;
  const double x0 = minX.x;
  const double y0 = minY.y;
  auto key = [&](const Hole& hole) {
    const auto x = static_cast<std::uint32_t>((hole.x - x0) * scale);
    const auto y = static_cast<std::uint32_t>((hole.y - y0) * scale);
    return Spread(x) | Spread(y) << 1;
  };
  std::stable_sort(first, last, [&](const Hole& a, const Hole& b) { return key(a) < key(b); });
  for (auto hole = first; hole != last; ++hole) {
    points[static_cast<std::size_t>(hole - first)] = {hole->x, hole->y};
  }
}

// Orders the holes of one tool; returns where the path ends.
Point OrderTool(std::vector<Hole>::iterator first, std::vector<Hole>::iterator last, Point start) {
  std::vector<Point> points;
  for (auto hole = first; hole != last; ++hole) {
    points.push_back({hole->x, hole->y});
  }
  if (!PointGrid::Fits(points)) {
    return points.back();  // positions beyond measure: the order stays, the writing refuses them
  }
  SortAlongZCurve(first, last, points);
  std::vector<std::size_t> path = NearestNeighbourPath(points, start);
  TwoOpt(points, path).Run();
  std::vector<Hole> ordered;
  ordered.reserve(path.size());
  for (std::size_t i : path) {
    ordered.push_back(first[static_cast<std::ptrdiff_t>(i)]);
  }
  std::ranges::copy(ordered, first);
  return points[path.back()];
}

}  // namespace

double TravelLength(const std::vector<Hole>& holes) {
  double length = 0;
  for (std::size_t i = 1; i < holes.size(); ++i) {
    length += Distance({holes[i - 1].x, holes[i - 1].y}, {holes[i].x, holes[i].y});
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
