#include "cli/prepare/travel_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <tuple>

#include "cli/prepare/point_tree.h"

namespace kaltrovin::prepare {
namespace {

using excellon::Hole;

// How many near points the local search tries for each point: more on a small set, where they
// cost little and find moves that the nearest ten miss.
constexpr std::size_t kNeighbours = 10;
constexpr std::size_t kNeighboursOfFew = 16;
constexpr std::size_t kFew = 5000;
// On a small set, the kicks out of a local optimum that the search tries, per point.
constexpr std::size_t kKicksPerPoint = 1;
// The first pass of the search makes only moves that shift or turn round at most a twentieth of
// the points; the second makes the longer ones that are still left. Made first, long moves are
// often undone by later ones, and each costs time in proportion to the points: at 10^6 uniform
// points the two passes take 25 % less time than one.
constexpr std::uint32_t kShortTurnShare = 20;
// How many of each point's nearest neighbours the greedy path considers.
constexpr std::size_t kGreedyCandidates = 3;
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

// The shortest path from start through all points (at most kExhaustiveUpTo), the move from
// start to the first point and the exit from the last counted: of the orders in their
// lexicographic order, the first of the least length. They are tried depth first in that order,
// and an order is not followed on where its moves so far add up to no less than the shortest
// found: its length, those moves and the others added up, can only be larger.
class ExhaustivePath {
 public:
  ExhaustivePath(const std::vector<Point>& points, Point start, const std::vector<double>& exits)
      : size_(points.size()), exits_(exits) {
    // Every distance once: the orders add up the same ones, thousands of times.
    for (std::size_t i = 0; i < size_; ++i) {
      fromStart_[i] = Distance(start, points[i]);
      for (std::size_t j = 0; j < size_; ++j) {
        between_[i][j] = Distance(points[i], points[j]);
      }
    }
  }

  std::vector<std::uint32_t> Shortest() {
    if (size_ == 0) {
      return {};
    }
    Extend(0, 0);
    return {best_.begin(), best_.begin() + static_cast<std::ptrdiff_t>(size_)};
  }

 private:
  // Tries every way on from the first depth points of path_, whose moves add up to sum.
  void Extend(std::size_t depth, double sum) {
    if (depth == size_) {
      const double length = Length();
      if (!found_ || length < bestLength_) {
        found_ = true;
        bestLength_ = length;
        best_ = path_;
      }
      return;
    }
    for (std::uint32_t point = 0; point < size_; ++point) {
      if (used_[point]) {
        continue;
      }
      const double on = depth == 0 ? fromStart_[point] : sum + between_[path_[depth - 1]][point];
      if (found_ && !(on < bestLength_)) {
        continue;
      }
      used_[point] = true;
      path_[depth] = point;
      Extend(depth + 1, on);
      used_[point] = false;
    }
  }

  // The length of the whole path, its terms added up in one fixed order.
  double Length() const {
    double sum = fromStart_[path_[0]] + exits_[path_[size_ - 1]];
    for (std::size_t i = 1; i < size_; ++i) {
      sum += between_[path_[i - 1]][path_[i]];
    }
    return sum;
  }

  const std::size_t size_;
  const std::vector<double>& exits_;
  std::array<double, kExhaustiveUpTo> fromStart_{};
  std::array<std::array<double, kExhaustiveUpTo>, kExhaustiveUpTo> between_{};
  std::array<std::uint32_t, kExhaustiveUpTo> path_{};
  std::array<bool, kExhaustiveUpTo> used_{};
  std::array<std::uint32_t, kExhaustiveUpTo> best_{};
  double bestLength_ = 0;
  bool found_ = false;
};

// Each point's nearest points, nearest first; end fills the lists of points with fewer others.
struct Neighbours {
  std::size_t width = 0;  // of each point's list
  std::vector<std::uint32_t> lists;

  const std::uint32_t* Begin(std::uint32_t point) const {
    return lists.data() + std::size_t{point} * width;
  }
  const std::uint32_t* End(std::uint32_t point) const { return Begin(point) + width; }
};

Neighbours NearestOfEach(const std::vector<Point>& points, const PointTree& tree,
                         std::uint32_t end) {
  Neighbours neighbours;
  neighbours.width = points.size() <= kFew ? kNeighboursOfFew : kNeighbours;
  neighbours.lists.assign(points.size() * neighbours.width, end);
  std::vector<std::uint32_t> nearest;
  for (std::uint32_t i = 0; i < points.size(); ++i) {
    tree.Nearest(i, neighbours.width, nearest);
    std::ranges::copy(nearest,
                      neighbours.lists.begin() + static_cast<std::ptrdiff_t>(i * neighbours.width));
  }
  return neighbours;
}

// The greedy path from the point first: the shortest edges taken as long as no point gets a
// third edge (first a second) and no cycle closes. The edges are first those from each point to
// its nearest few, then, round by round, those from each end of a piece to the nearest ends of
// others, until one piece is left. It starts 2-opt and Or-opt off with fewer and shorter moves
// to make than a nearest-neighbour path, whose long steps back they would have to turn round.
class GreedyPath {
 public:
  GreedyPath(const std::vector<Point>& points, const Neighbours& neighbours, std::uint32_t first)
      : points_(points),
        first_(first),
        links_(points.size(), {kNone, kNone}),
        piece_(points.size()),
        pieces_(points.size()) {
    std::iota(piece_.begin(), piece_.end(), 0u);
    const auto n = static_cast<std::uint32_t>(points.size());
    std::vector<Edge> edges;
    edges.reserve(std::size_t{n} * kGreedyCandidates);
    auto lists = [&](std::uint32_t from, std::uint32_t to) {
      const std::uint32_t* end = neighbours.Begin(from) + kGreedyCandidates;
      return std::find(neighbours.Begin(from), end, to) != end;
    };
    for (std::uint32_t a = 0; a < n; ++a) {
      for (const std::uint32_t* b = neighbours.Begin(a);
           b != neighbours.Begin(a) + kGreedyCandidates && *b != n; ++b) {
        // Each edge once: from its lower end, or from the one end that lists it.
        if (a < *b || !lists(*b, a)) {
          edges.push_back({static_cast<float>(Distance(points[a], points[*b])), a, *b});
        }
      }
    }
    Take(edges);
    while (pieces_ > 1) {
      JoinEnds();
    }
  }

  std::vector<std::uint32_t> Path() const {
    std::vector<std::uint32_t> path;
    path.reserve(points_.size());
    for (std::uint32_t v = first_, from = kNone; v != kNone;) {
      path.push_back(v);
      const std::uint32_t next = links_[v][0] == from ? links_[v][1] : links_[v][0];
      from = v;
      v = next;
    }
    return path;
  }

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  // How many ends of other pieces each end is offered in a round.
  static constexpr std::size_t kEndCandidates = 6;
  struct Edge {
    float length;  // enough to order the edges, and a smaller sort
    std::uint32_t a, b;
  };

  std::uint32_t Root(std::uint32_t v) {
    while (piece_[v] != v) {
      v = piece_[v] = piece_[piece_[v]];
    }
    return v;
  }
  bool Open(std::uint32_t v) const {
    const int degree = (links_[v][0] != kNone) + (links_[v][1] != kNone);
    return degree < (v == first_ ? 1 : 2);
  }

  // Sorts the edges by length: a radix sort on the bits of the lengths, which for floats of one
  // sign are ordered as the lengths are, in four passes over the bytes (a comparison sort took
  // a tenth of the tour's time at 10^6 points).
  static void SortByLength(std::vector<Edge>& edges) {
    std::vector<Edge> other(edges.size());
    for (int shift = 0; shift < 32; shift += 8) {
      std::array<std::size_t, 257> start{};
      for (const Edge& e : edges) {
        ++start[((std::bit_cast<std::uint32_t>(e.length) >> shift) & 0xFF) + 1];
      }
      std::partial_sum(start.begin(), start.end(), start.begin());
      for (const Edge& e : edges) {
        other[start[(std::bit_cast<std::uint32_t>(e.length) >> shift) & 0xFF]++] = e;
      }
      edges.swap(other);
    }
  }

  void Take(std::vector<Edge>& edges) {
    SortByLength(edges);
    for (const Edge& e : edges) {
      if (Open(e.a) && Open(e.b) && Root(e.a) != Root(e.b)) {
        piece_[Root(e.a)] = Root(e.b);
        links_[e.a][links_[e.a][0] != kNone] = e.b;
        links_[e.b][links_[e.b][0] != kNone] = e.a;
        --pieces_;
      }
    }
  }

  // One round: the edges from each open end to the nearest open ends, the shortest taken. The
  // shortest of them joins two pieces, so every round leaves fewer.
  void JoinEnds() {
    std::vector<std::uint32_t> ends;
    std::vector<Point> places;
    for (std::uint32_t v = 0; v < points_.size(); ++v) {
      if (Open(v)) {
        ends.push_back(v);
        places.push_back(points_[v]);
      }
    }
    const PointTree tree(places);
    std::vector<Edge> edges;
    std::vector<std::uint32_t> nearest;
    for (std::uint32_t i = 0; i < ends.size(); ++i) {
      tree.Nearest(i, kEndCandidates, nearest);
      for (std::uint32_t j : nearest) {
        if (Root(ends[i]) != Root(ends[j])) {
          edges.push_back({static_cast<float>(Distance(places[i], places[j])), ends[i], ends[j]});
        }
      }
    }
    Take(edges);
  }

  const std::vector<Point>& points_;
  const std::uint32_t first_;
  std::vector<std::array<std::uint32_t, 2>> links_;  // each point's edges; kNone for none
  std::vector<std::uint32_t> piece_;                 // union-find over the pieces
  std::size_t pieces_;
};

// 2-opt and Or-opt on the path, the move from the start to its first point counted, trying for
// each point its nearest neighbours, until no move shortens it. The path is held as a cycle
// through two more nodes: the start, which lies where the path begins, and the exit, at each
// point's distance to the holes of the next tool. The edge between the two stays, so that the
// path runs from the start to the exit, through any first and last point. The cycle is an array: a
// stretch is turned round by turning round the shorter of it and the rest of the cycle, which gives
// the same cycle.
class LocalSearch {
 public:
  LocalSearch(const std::vector<Point>& points, Neighbours neighbours,
              const std::vector<std::uint32_t>& path, Point start, const std::vector<double>& exits)
      : points_(points),
        start_(start),
        exits_(exits),
        end_(static_cast<std::uint32_t>(points.size())),
        begin_(end_ + 1),
        size_(end_ + 2),
        minimumGain_(MinimumGain(points)),
        cycle_(path),
        position_(size_),
        neighbours_(std::move(neighbours)) {
    cycle_.push_back(end_);
    cycle_.push_back(begin_);
    for (std::uint32_t i = 0; i < size_; ++i) {
      position_[cycle_[i]] = i;
    }
  }

  // Improves the path until no move is left; returns it from its first point.
  std::vector<std::uint32_t> Run() {
    work_.assign(cycle_.rbegin() + 2, cycle_.rend());
    queued_.assign(size_, true);
    longestTurn_ = size_ / kShortTurnShare;
    Settle();
    longestTurn_ = size_;
    for (std::uint32_t node : deferred_) {
      Queue(node);
    }
    deferred_ = {};
    Settle();
    return Path();
  }

  // Improves the path until no move is left, then kicks it out of that local optimum kicks
  // times, each kick a double bridge across three nearby edges, and keeps what comes of a kick
  // where that is shorter: the kick's cost and the moves' gains are added up, and a kick that
  // gains nothing is undone from the log of the places it wrote over. The kicks are drawn from a
  // fixed seed: the same holes give the same path.
  std::vector<std::uint32_t> RunWithKicks(std::size_t kicks) {
    Run();
    std::mt19937 random(1);
    for (std::size_t k = 0; k < kicks; ++k) {
      undo_.clear();
      logging_ = true;
      gained_ = 0;
      const std::optional<double> added = DoubleBridge(random);
      if (!added) {
        continue;
      }
      Settle();
      logging_ = false;
      if (!(gained_ - *added > minimumGain_)) {
        Undo();
      }
    }
    logging_ = false;
    return Path();
  }

 private:
  // Makes moves at the queued nodes until none is left.
  void Settle() {
    while (!work_.empty()) {
      const std::uint32_t node = work_.back();
      work_.pop_back();
      queued_[node] = false;
      if (ImproveTwoOpt(node) || ImproveOrOpt(node)) {
        for (std::uint32_t touched : touched_) {
          Queue(touched);
        }
      }
    }
  }

  // Whether a move that shifts or turns round the points between a and b (either side) waits
  // for the second pass: its node is kept for then.
  bool Defer(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t apart = Forward(position_[a], position_[b]);
    if (std::min(apart, size_ - apart) <= longestTurn_) {
      return false;
    }
    deferred_.push_back(a);
    return true;
  }

  void Queue(std::uint32_t node) {
    if (node < end_ && !queued_[node]) {
      queued_[node] = true;
      work_.push_back(node);
    }
  }

  // Cuts the cycle after positions p, q and r a few apart, A B C D, and joins it as A C B D,
  // unless that would take away the kept edge; queues the ends of the cuts. Returns how much
  // longer the cycle became.
  std::optional<double> DoubleBridge(std::mt19937& random) {
    constexpr std::uint32_t kReach = 30;
    std::uniform_int_distribution<std::uint32_t> anywhere(0, size_ - 1);
    std::uniform_int_distribution<std::uint32_t> near(1, std::min(kReach, size_ / 4));
    const std::uint32_t p = anywhere(random);
    const std::uint32_t q = Ahead(p, near(random));
    const std::uint32_t r = Ahead(q, near(random));
    for (std::uint32_t cut : {p, q, r}) {
      if (Kept(cycle_[cut], cycle_[Ahead(cut, 1)])) {
        return std::nullopt;
      }
    }
    auto at = [&](std::uint32_t position) { return cycle_[position]; };
    const double added = Length(at(p), at(Ahead(q, 1))) + Length(at(r), at(Ahead(p, 1))) +
                         Length(at(q), at(Ahead(r, 1))) - Length(at(p), at(Ahead(p, 1))) -
                         Length(at(q), at(Ahead(q, 1))) - Length(at(r), at(Ahead(r, 1)));
    // B is p + 1 .. q, C is q + 1 .. r: write C then B from p + 1 on.
    stretch_.clear();
    for (std::uint32_t i = Ahead(q, 1);; i = Ahead(i, 1)) {
      stretch_.push_back(cycle_[i]);
      if (i == r) {
        break;
      }
    }
    for (std::uint32_t i = Ahead(p, 1);; i = Ahead(i, 1)) {
      stretch_.push_back(cycle_[i]);
      if (i == q) {
        break;
      }
    }
    for (std::uint32_t k = 0; k < stretch_.size(); ++k) {
      Place(stretch_[k], Ahead(p, k + 1));
    }
    for (std::uint32_t cut : {p, q, r}) {
      Queue(cycle_[cut]);
      Queue(cycle_[Ahead(cut, 1)]);
    }
    Queue(stretch_.front());
    Queue(stretch_.back());
    return added;
  }

  // Puts back what the cycle held before the kick, from the log of what was written over.
  void Undo() {
    for (auto entry = undo_.rbegin(); entry != undo_.rend(); ++entry) {
      cycle_[entry->first] = entry->second;
      position_[entry->second] = entry->first;
    }
  }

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
    if (a == end_ || b == end_) {
      const std::uint32_t other = a == end_ ? b : a;
      return other < end_ ? exits_[other] : 0;
    }
    return Distance(a == begin_ ? start_ : points_[a], b == begin_ ? start_ : points_[b]);
  }
  // The edge from the free end to the start, which no move may take away.
  bool Kept(std::uint32_t a, std::uint32_t b) const {
    return (a == end_ && b == begin_) || (b == end_ && a == begin_);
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
      for (const std::uint32_t* c = neighbours_.Begin(a); c != neighbours_.End(a); ++c) {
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
        const double gain = saved + Length(*c, d) - Length(b, d);
        if (gain > minimumGain_) {
          if (Defer(b, *c)) {
            continue;
          }
          gained_ += gain;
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
        if (last >= end_ || size_ < length + 6) {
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
      for (const std::uint32_t* c = neighbours_.Begin(end); c != neighbours_.End(end); ++c) {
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
          const double gain = saved - (added + Length(other, d) - Length(*c, d));
          if (gain > minimumGain_) {
            if (Defer(end, *c)) {
              continue;
            }
            gained_ += gain;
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
  // shifting the points on the shorter side between the stretch and c or d along the cycle.
  void MoveSegment(std::uint32_t s1, std::uint32_t s2, bool forward, std::uint32_t c,
                   std::uint32_t d, std::uint32_t end) {
    // In the direction of the cycle: before, u..w, after, ..., c, d, ..., before.
    const std::uint32_t u = forward ? s1 : s2;
    const std::uint32_t w = forward ? s2 : s1;
    std::uint32_t nextToC = end;
    if (Next(c) != d) {
      std::swap(c, d);
      nextToC = end == s1 ? s2 : s1;
    }
    std::array<std::uint32_t, kMaxSegment> stretch{};
    std::uint32_t length = 0;
    for (std::uint32_t n = u;; n = Next(n)) {
      stretch[length++] = n;
      if (n == w) {
        break;
      }
    }
    if (nextToC != u) {
      std::reverse(stretch.begin(), stretch.begin() + length);
    }
    const std::uint32_t toC = Forward(position_[w], position_[c]);  // after..c
    std::uint32_t to = position_[u];
    if (toC <= size_ - length - toC) {
      // after..c move back by the stretch's length; the stretch follows them.
      for (std::uint32_t from = Ahead(position_[w], 1), k = 0; k < toC; ++k) {
        Place(cycle_[from], to);
        from = Ahead(from, 1);
        to = Ahead(to, 1);
      }
    } else {
      // d..before move on by the stretch's length; the stretch comes before them.
      to = position_[w];
      for (std::uint32_t from = Behind(position_[u], 1), k = 0; k < size_ - length - toC; ++k) {
        Place(cycle_[from], to);
        from = Behind(from, 1);
        to = Behind(to, 1);
      }
      to = Behind(to, length - 1);
    }
    for (std::uint32_t k = 0; k < length; ++k) {
      Place(stretch[k], Ahead(to, k));
    }
  }

  std::uint32_t Ahead(std::uint32_t at, std::uint32_t steps) const {
    return at + steps >= size_ ? at + steps - size_ : at + steps;
  }
  std::uint32_t Behind(std::uint32_t at, std::uint32_t steps) const {
    return at >= steps ? at - steps : at + size_ - steps;
  }
  // How many steps forward from position from to position to.
  std::uint32_t Forward(std::uint32_t from, std::uint32_t to) const {
    return to >= from ? to - from : to + size_ - from;
  }
  void Place(std::uint32_t node, std::uint32_t at) {
    if (logging_) {
      undo_.emplace_back(at, cycle_[at]);
    }
    cycle_[at] = node;
    position_[node] = at;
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
      const std::uint32_t atI = cycle_[i];
      Place(cycle_[j], i);
      Place(atI, j);
      i = i + 1 == size_ ? 0 : i + 1;
      j = j == 0 ? size_ - 1 : j - 1;
    }
  }

  // The path from the point after the start to the point before the free end.
  std::vector<std::uint32_t> Path() const {
    const bool forward = Previous(begin_) == end_;
    std::vector<std::uint32_t> path;
    path.reserve(end_);
    for (std::uint32_t n = Step(begin_, forward); n != end_; n = Step(n, forward)) {
      path.push_back(n);
    }
    return path;
  }

  const std::vector<Point>& points_;
  const Point start_;
  const std::vector<double>& exits_;  // of each point: to the nearest hole of the next tool
  const std::uint32_t end_;           // the exit
  const std::uint32_t begin_;         // the node at start_
  const std::uint32_t size_;          // of the cycle
  const double minimumGain_;
  std::vector<std::uint32_t> cycle_;
  std::vector<std::uint32_t> position_;  // of each node in cycle_
  const Neighbours neighbours_;
  std::vector<std::uint32_t> touched_;   // the nodes whose edges the last move changed
  std::vector<std::uint32_t> work_;      // the nodes to try moves at
  std::vector<bool> queued_;             // whether a node is in work_
  std::uint32_t longestTurn_ = 0;        // the most points a move may shift or turn round
  std::vector<std::uint32_t> deferred_;  // nodes with a move longer than that
  double gained_ = 0;                    // by the moves since the last kick
  bool logging_ = false;                 // what is written over goes to undo_
  std::vector<std::pair<std::uint32_t, std::uint32_t>> undo_;  // position, node it held
  std::vector<std::uint32_t> stretch_;                         // of a kick
};

// The distance from each point to the nearest of next (none: 0 for each).
std::vector<double> ExitsTowards(const std::vector<Point>& points, const std::vector<Point>& next) {
  std::vector<double> exits(points.size(), 0);
  if (!next.empty()) {
    const PointTree tree(next);
    for (std::size_t i = 0; i < points.size(); ++i) {
      exits[i] = Distance(points[i], next[tree.NearestRemaining(points[i])]);
    }
  }
  return exits;
}

// A short path from start through distinct points within reach, ending near the points next.
std::vector<std::uint32_t> ShortPath(const std::vector<Point>& points, Point start,
                                     const std::vector<Point>& next) {
  const std::vector<double> exits = ExitsTowards(points, next);
  if (points.size() <= kExhaustiveUpTo) {
    return ExhaustivePath(points, start, exits).Shortest();
  }
  PointTree tree(points);
  const auto end = static_cast<std::uint32_t>(points.size());
  Neighbours neighbours = NearestOfEach(points, tree, end);
  const std::vector<std::uint32_t> path =
      GreedyPath(points, neighbours, tree.NearestRemaining(start)).Path();
  LocalSearch search(points, std::move(neighbours), path, start, exits);
  return points.size() <= kFew ? search.RunWithKicks(kKicksPerPoint * points.size()) : search.Run();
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
  struct Keyed {
    std::uint32_t key;
    double x, y;
    std::uint32_t index;  // from first
    auto operator<=>(const Keyed&) const = default;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(static_cast<std::size_t>(last - first));
  for (auto hole = first; hole != last; ++hole) {
    const auto x = static_cast<std::uint32_t>((hole->x - minX->x) * scale);
    const auto y = static_cast<std::uint32_t>((hole->y - minY->y) * scale);
    keyed.push_back(
        {Spread(x) | Spread(y) << 1, hole->x, hole->y, static_cast<std::uint32_t>(hole - first)});
  }
  std::ranges::sort(keyed);
  std::vector<Hole> sorted;
  sorted.reserve(keyed.size());
  for (const Keyed& k : keyed) {
    sorted.push_back(first[k.index]);
  }
  std::ranges::copy(sorted, first);
}

// Orders the holes of one tool; returns where the path ends. Holes at one place are drilled one
// after the other, in their order; holes beyond reach keep their order after all others (the
// writing refuses them).
Point OrderTool(std::vector<Hole>::iterator first, std::vector<Hole>::iterator last, Point start,
                const std::vector<Point>& next) {
  last = std::stable_partition(first, last,
                               [](const Hole& hole) { return WithinReach(PlaceOf(hole)); });
  if (first == last ||
      static_cast<std::uint64_t>(last - first) >= std::numeric_limits<std::uint32_t>::max()) {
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
  const std::vector<std::uint32_t> path = ShortPath(places, start, next);
  std::vector<Hole> ordered;
  ordered.reserve(static_cast<std::size_t>(last - first));
  for (std::uint32_t place : path) {
    ordered.insert(ordered.end(), first + placeStart[place], first + placeStart[place + 1]);
  }
  std::ranges::copy(ordered, first);
  return places[path.back()];
}

// The places within reach of the holes from first to last.
std::vector<Point> PlacesWithinReach(std::vector<Hole>::const_iterator first,
                                     std::vector<Hole>::const_iterator last) {
  std::vector<Point> places;
  for (auto hole = first; hole != last; ++hole) {
    if (WithinReach(PlaceOf(*hole))) {
      places.push_back(PlaceOf(*hole));
    }
  }
  return places;
}

}  // namespace

double TravelLength(const std::vector<Hole>& holes) {
  double length = 0;
  for (std::size_t i = 1; i < holes.size(); ++i) {
    const double dx = holes[i].x - holes[i - 1].x;
    const double dy = holes[i].y - holes[i - 1].y;
    const double step = std::sqrt(dx * dx + dy * dy);
    // Far out the square of a distance is beyond the range of a double: hypot, slower, is not.
    length += std::isfinite(step) ? step : std::hypot(dx, dy);
  }
  return length;
}

void OptimiseTravel(std::vector<Hole>& holes) {
  std::map<int, std::size_t> rankOfTool;  // tools in the order of their first hole
  for (const Hole& hole : holes) {
    rankOfTool.emplace(hole.tool, rankOfTool.size());
  }
  std::ranges::stable_sort(holes, {}, [&](const Hole& hole) { return rankOfTool.at(hole.tool); });
  auto endOfTool = [&](std::vector<Hole>::iterator first) {
    return std::find_if(first, holes.end(),
                        [&](const Hole& hole) { return hole.tool != first->tool; });
  };
  Point start{0, 0};
  for (auto first = holes.begin(); first != holes.end();) {
    auto last = endOfTool(first);
    const std::vector<Point> next =
        last == holes.end() ? std::vector<Point>{} : PlacesWithinReach(last, endOfTool(last));
    start = OrderTool(first, last, start, next);
    first = last;
  }
}

}  // namespace kaltrovin::prepare
