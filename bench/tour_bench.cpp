// The travel order of `prepare --optimise` beside a reference tour and a lower bound, on drill
// files given on the command line and on synthetic sets:
//   tour_bench [--reference-up-to N] [DRILLFILE...]
// For each set: the time of OptimiseTravel and its whole travel (from 0,0, through each tool's
// holes, from tool to tool), the same for the reference tour (for each tool, nearest neighbour
// from its hole nearest to where the tool before ended, then 2-opt and Or-opt over the 16
// nearest neighbours of each point, or over all points for a tool of at most 2,000, swept until
// no move is left), and the sum of the minimum spanning trees of each tool's holes, which no
// path through them undercuts.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/prepare/point_tree.h"
#include "cli/prepare/travel_order.h"
#include "excellon/excellon.h"

namespace kaltrovin::bench {
namespace {

using excellon::Hole;
using prepare::Distance;
using prepare::Point;
using prepare::PointTree;

constexpr std::size_t kReferenceNeighbours = 16;
constexpr std::size_t kAllNeighboursUpTo = 2000;
constexpr double kMinGain = 1e-9;

// The nearest points of each point: all of them for a small set, else the 16 nearest.
std::vector<std::vector<std::uint32_t>> NeighbourLists(const std::vector<Point>& points) {
  std::vector<std::vector<std::uint32_t>> lists(points.size());
  if (points.size() <= kAllNeighboursUpTo) {
    for (std::uint32_t i = 0; i < points.size(); ++i) {
      for (std::uint32_t j = 0; j < points.size(); ++j) {
        if (j != i) {
          lists[i].push_back(j);
        }
      }
      std::ranges::sort(lists[i], {},
                        [&](std::uint32_t j) { return Distance(points[i], points[j]); });
    }
    return lists;
  }
  const PointTree tree(points);
  for (std::uint32_t i = 0; i < points.size(); ++i) {
    tree.Nearest(i, kReferenceNeighbours, lists[i]);
  }
  return lists;
}

// The reference: an open path with a fixed first point, held as a plain array, improved by
// sweeps over every point until a sweep makes no move. Each move is the best of the point's
// candidates; stretches are turned round as they are, whatever their length.
class ReferenceTour {
 public:
  ReferenceTour(const std::vector<Point>& points, Point start)
      : points_(points), neighbours_(NeighbourLists(points)), position_(points.size()) {
    PointTree tree(points);
    Point here = start;
    while (tree.Remaining() > 0) {
      const std::uint32_t next = tree.NearestRemaining(here);
      tree.Remove(next);
      path_.push_back(next);
      here = points[next];
    }
    Reindex(0, path_.size());
  }

  double Improve() {
    for (bool moved = true; moved;) {
      moved = false;
      for (std::uint32_t p = 0; p < points_.size(); ++p) {
        moved = TwoOpt(p) || moved;
        moved = OrOpt(p) || moved;
      }
    }
    double length = 0;
    for (std::size_t i = 1; i < path_.size(); ++i) {
      length += Edge(i - 1);
    }
    return length;
  }

  Point First() const { return points_[path_.front()]; }
  Point End() const { return points_[path_.back()]; }

 private:
  double D(std::size_t i, std::size_t j) const {
    return Distance(points_[path_[i]], points_[path_[j]]);
  }
  // The edge from position i to i + 1; none after the last point.
  double Edge(std::size_t i) const { return i + 1 < path_.size() ? D(i, i + 1) : 0; }
  void Reindex(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      position_[path_[i]] = i;
    }
  }
  void Reverse(std::size_t from, std::size_t to) {  // positions from..to - 1
    std::reverse(path_.begin() + static_cast<std::ptrdiff_t>(from),
                 path_.begin() + static_cast<std::ptrdiff_t>(to));
    Reindex(from, to);
  }

  // The best 2-opt move that makes p and a neighbour adjacent: edges (i, i+1) and (j, j+1)
  // become (i, j) and (i+1, j+1), for i < j.
  bool TwoOpt(std::uint32_t p) {
    double best = kMinGain;
    std::size_t bestI = 0;
    std::size_t bestJ = 0;
    for (std::uint32_t q : neighbours_[p]) {
      const std::size_t a = position_[p];
      const std::size_t b = position_[q];
      for (auto [i, j] : {std::pair(std::min(a, b), std::max(a, b)),
                          std::pair(std::min(a, b) - 1, std::max(a, b) - 1)}) {
        if (std::min(a, b) == 0 && i > j) {
          continue;  // no edge before the first point
        }
        if (j < i + 2) {
          continue;
        }
        const double gain =
            D(i, i + 1) + Edge(j) - D(i, j) - (j + 1 < path_.size() ? D(i + 1, j + 1) : 0);
        if (gain > best) {
          best = gain;
          bestI = i;
          bestJ = j;
        }
      }
    }
    if (best > kMinGain) {
      Reverse(bestI + 1, bestJ + 1);
      return true;
    }
    return false;
  }

  // The best move of a stretch of 1 to 3 points beginning at p to between a neighbour of its
  // ends and the point after or before it, either way round. The first point stays.
  bool OrOpt(std::uint32_t p) {
    const std::size_t s = position_[p];
    if (s == 0) {
      return false;
    }
    double best = kMinGain;
    std::size_t bestEnd = 0;
    std::size_t bestAt = 0;
    bool bestReversed = false;
    for (std::size_t e = s; e < std::min(s + 3, path_.size()); ++e) {
      // Taking out s..e joins s - 1 and e + 1.
      const double saved = D(s - 1, s) + Edge(e) - (e + 1 < path_.size() ? D(s - 1, e + 1) : 0);
      for (std::size_t end : {s, e}) {
        for (std::uint32_t q : neighbours_[path_[end]]) {
          const std::size_t c = position_[q];
          if (c >= s - 1 && c <= e) {
            continue;
          }
          // Between c and c + 1 (a position after c is free at the end of the path).
          for (std::size_t at : {c, c - 1}) {
            if (at == static_cast<std::size_t>(-1) || (at >= s - 1 && at <= e)) {
              continue;
            }
            const bool last = at + 1 == path_.size();
            const double old = last ? 0 : D(at, at + 1);
            for (bool reversed : {false, true}) {
              const std::size_t first = reversed ? e : s;
              const std::size_t second = reversed ? s : e;
              const double added = D(at, first) + (last ? 0 : D(second, at + 1)) - old;
              if (saved - added > best) {
                best = saved - added;
                bestEnd = e;
                bestAt = at;
                bestReversed = reversed;
              }
            }
          }
        }
      }
    }
    if (best <= kMinGain) {
      return false;
    }
    std::vector<std::uint32_t> stretch(path_.begin() + static_cast<std::ptrdiff_t>(s),
                                       path_.begin() + static_cast<std::ptrdiff_t>(bestEnd + 1));
    if (bestReversed) {
      std::ranges::reverse(stretch);
    }
    const auto from = static_cast<std::ptrdiff_t>(s);
    const auto count = static_cast<std::ptrdiff_t>(stretch.size());
    if (bestAt > bestEnd) {  // later in the path: the points between move forward
      std::copy(path_.begin() + from + count,
                path_.begin() + static_cast<std::ptrdiff_t>(bestAt) + 1, path_.begin() + from);
      std::ranges::copy(stretch, path_.begin() + static_cast<std::ptrdiff_t>(bestAt) + 1 - count);
      Reindex(s, bestAt + 1);
    } else {  // earlier: they move back
      const auto to = static_cast<std::ptrdiff_t>(bestAt) + 1;
      std::copy_backward(path_.begin() + to, path_.begin() + from, path_.begin() + from + count);
      std::ranges::copy(stretch, path_.begin() + to);
      Reindex(bestAt + 1, bestEnd + 1);
    }
    return true;
  }

  const std::vector<Point>& points_;
  std::vector<std::vector<std::uint32_t>> neighbours_;
  std::vector<std::uint32_t> path_;
  std::vector<std::size_t> position_;
};

// The length of the minimum spanning tree: Prim's on all pairs for a set of at most 30,000,
// else Kruskal's on the graph of the 16 nearest neighbours (the tree of that graph, which is
// the minimum spanning tree whenever the graph contains it, as it does on such sets).
double SpanningTree(const std::vector<Point>& points) {
  const std::size_t n = points.size();
  if (n < 2) {
    return 0;
  }
  double total = 0;
  if (n <= 30000) {
    std::vector<double> reach(n, INFINITY);
    std::vector<bool> in(n, false);
    std::size_t next = 0;
    for (std::size_t step = 0; step < n; ++step) {
      const std::size_t p = next;
      in[p] = true;
      total += step == 0 ? 0 : reach[p];
      double best = INFINITY;
      for (std::size_t q = 0; q < n; ++q) {
        if (!in[q]) {
          reach[q] = std::min(reach[q], Distance(points[p], points[q]));
          if (reach[q] < best) {
            best = reach[q];
            next = q;
          }
        }
      }
    }
    return total;
  }
  const PointTree tree(points);
  std::vector<std::tuple<double, std::uint32_t, std::uint32_t>> edges;
  std::vector<std::uint32_t> nearest;
  for (std::uint32_t i = 0; i < n; ++i) {
    tree.Nearest(i, kReferenceNeighbours, nearest);
    for (std::uint32_t j : nearest) {
      edges.emplace_back(Distance(points[i], points[j]), i, j);
    }
  }
  std::ranges::sort(edges);
  std::vector<std::uint32_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  auto root = [&](std::uint32_t v) {
    while (parent[v] != v) {
      v = parent[v] = parent[parent[v]];
    }
    return v;
  };
  for (auto [length, a, b] : edges) {
    const std::uint32_t ra = root(a);
    const std::uint32_t rb = root(b);
    if (ra != rb) {
      parent[ra] = rb;
      total += length;
    }
  }
  return total;
}

// The distinct places of a tool's holes (holes at one place are drilled as one).
std::vector<Point> PlacesOf(const std::vector<Hole>& holes, int tool) {
  std::vector<Point> places;
  for (const Hole& h : holes) {
    if (h.tool == tool) {
      places.push_back({h.x, h.y});
    }
  }
  std::ranges::sort(places, {}, [](Point p) { return std::pair(p.x, p.y); });
  auto same = [](Point a, Point b) { return a.x == b.x && a.y == b.y; };
  places.erase(std::unique(places.begin(), places.end(), same), places.end());
  return places;
}

struct Figures {
  double seconds = 0;
  double ours = 0;       // the whole travel, from 0,0 and from tool to tool
  double reference = 0;  // the same for the reference; 0: not computed
  double tree = 0;
};

// The whole travel: from 0,0 to the first hole, and from hole to hole.
double Travel(const std::vector<Hole>& holes) {
  return Distance({0, 0}, {holes.front().x, holes.front().y}) + prepare::TravelLength(holes);
}

Figures Measure(std::vector<Hole> holes, std::size_t referenceUpTo) {
  Figures figures;
  std::vector<int> tools;  // in the order of their first hole
  for (const Hole& h : holes) {
    if (std::ranges::find(tools, h.tool) == tools.end()) {
      tools.push_back(h.tool);
    }
  }
  const bool withReference = holes.size() <= referenceUpTo;
  Point start{0, 0};
  for (int tool : tools) {
    const std::vector<Point> places = PlacesOf(holes, tool);
    figures.tree += SpanningTree(places);
    if (withReference) {
      ReferenceTour reference(places, start);
      figures.reference += reference.Improve() + Distance(start, reference.First());
      start = reference.End();
    }
  }
  const auto begin = std::chrono::steady_clock::now();
  prepare::OptimiseTravel(holes);
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  figures.ours = Travel(holes);
  return figures;
}

void Report(std::string_view name, std::size_t holes, const Figures& f) {
  std::printf("%-44.44s %9zu %8.3f %14.1f ", std::string(name).c_str(), holes, f.seconds, f.ours);
  if (f.reference > 0) {
    std::printf("%14.1f %7.4f ", f.reference, f.ours / f.reference);
  } else {
    std::printf("%14s %7s ", "-", "-");
  }
  std::printf("%7.4f\n", f.tree > 0 ? f.ours / f.tree : 1.0);
}

std::vector<Hole> Uniform(std::size_t n, std::mt19937_64& random) {
  std::uniform_real_distribution<double> across(0, 300);
  std::vector<Hole> holes(n);
  for (Hole& h : holes) {
    h = {across(random), across(random), 1, 0};
  }
  return holes;
}

// Holes in tight groups (as the pads of packages), some groups of many holes at one place.
std::vector<Hole> Clustered(std::size_t n, std::mt19937_64& random) {
  std::uniform_real_distribution<double> across(0, 300);
  std::normal_distribution<double> within(0, 0.5);
  std::vector<Hole> holes(n);
  Point centre{};
  for (std::size_t i = 0; i < n; ++i) {
    if (i % 200 == 0) {
      centre = {across(random), across(random)};
    }
    holes[i] = i % 1000 < 100 ? Hole{centre.x, centre.y, 1, 0}
                              : Hole{centre.x + within(random), centre.y + within(random), 1, 0};
  }
  return holes;
}

}  // namespace
}  // namespace kaltrovin::bench

int main(int argc, char** argv) {
  using namespace kaltrovin::bench;
  std::size_t referenceUpTo = 200000;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--reference-up-to" && i + 1 < argc) {
      referenceUpTo = std::strtoull(argv[++i], nullptr, 10);
    } else {
      files.emplace_back(argv[i]);
    }
  }
  std::printf("%-44s %9s %8s %14s %14s %7s %7s\n", "set", "holes", "seconds", "ours mm",
              "reference mm", "/ref", "/tree");
  for (const std::string& file : files) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
      std::perror(file.c_str());
      return 2;
    }
    kaltrovin::excellon::Drill drill = kaltrovin::excellon::ReadExcellon(f);
    std::fclose(f);
    if (drill.holes.size() >= 2) {
      const std::size_t slash = file.find_last_of('/');
      Report(slash == std::string::npos ? file : file.substr(slash + 1), drill.holes.size(),
             Measure(drill.holes, referenceUpTo));
    }
  }
  std::mt19937_64 random(20);
  for (std::size_t n : {10'000u, 100'000u, 1'000'000u}) {
    Report("uniform " + std::to_string(n), n, Measure(Uniform(n, random), referenceUpTo));
    Report("clustered " + std::to_string(n), n, Measure(Clustered(n, random), referenceUpTo));
  }
  return 0;
}
