#include "excellon/inference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>

namespace kaltrovin::excellon {
namespace {

// The holes each candidate format places to judge it: enough for a board's pattern, few enough
// that a file of a million holes is judged in a moment.
constexpr std::size_t kSampleHoles = 20000;

constexpr double kPitches[] = {2.54, 1.27, 2.0, 1.0};
constexpr double kPitchTolerance = 0.002;  // mm

// A board spans between a few millimetres and 70 cm, and lies within 2 m of its origin (some
// EDA tools draw far from it).
constexpr double kSmallestBoard = 2.5;
constexpr double kLargestBoard = 700;
constexpr double kFarthestHole = 2000;

struct Judgement {
  DigitFormat format;
  std::size_t holes = 0;
  bool sized = false;       // the board's size and its distance from the origin are plausible
  bool plausible = false;   // so is the holes' spacing (weighed only where it decides)
  std::size_t steps = 0;    // distances between consecutive holes along X or Y, not zero
  std::size_t onPitch = 0;  // of them, exactly a connector pitch
};

bool OnPitch(double step) {
  return std::any_of(std::begin(kPitches), std::end(kPitches),
                     [&](double pitch) { return std::abs(step - pitch) <= kPitchTolerance; });
}

double DiameterOf(const std::map<int, double>& diameters, int tool) {
  auto found = diameters.find(tool);
  return found == diameters.end() ? 0 : found->second;
}

struct Place {
  double x = 0;
  double y = 0;
  friend auto operator<=>(const Place&, const Place&) = default;
};

// The smaller of squared and the squared distance from a point to a place, where that is not
// zero: the point itself and places on it are not another place. All by value, so that nothing
// lives in memory under a sanitizer.
double Nearer(double squared, Place point, Place place) {
  const double dx = place.x - point.x;
  const double dy = place.y - point.y;
  const double distance = dx * dx + dy * dy;
  return distance > 0 ? std::min(squared, distance) : squared;
}

// The distinct places of a board, in the order of X and then Y, and the place each hole stands
// on.
struct SortedPlaces {
  std::vector<Place> places;
  std::vector<std::uint32_t> placeOf;  // of each hole
};

Place PlaceOf(const Hole& hole, bool turned) {
  return turned ? Place{hole.y, hole.x} : Place{hole.x, hole.y};
}

// The smallest and largest X and Y of holes, which are not none.
struct Bounds {
  double minX, maxX, minY, maxY;
};
Bounds BoundsOf(const std::vector<Hole>& holes) {
  Bounds bounds{holes[0].x, holes[0].x, holes[0].y, holes[0].y};
  for (const Hole& hole : holes) {
    bounds.minX = std::min(bounds.minX, hole.x);
    bounds.maxX = std::max(bounds.maxX, hole.x);
    bounds.minY = std::min(bounds.minY, hole.y);
    bounds.maxY = std::max(bounds.maxY, hole.y);
  }
  return bounds;
}

// Whether the holes spread further along Y than along X.
bool Taller(const std::vector<Hole>& holes) {
  if (holes.empty()) {
    return false;
  }
  const Bounds bounds = BoundsOf(holes);
  return bounds.maxY - bounds.minY > bounds.maxX - bounds.minX;
}

// The holes' places sorted, X and Y swapped where turned (a place's distances to the others stay
// the same to the last bit: the sum of the squares is the same sum), in the order given where
// that sorts them (order holds the holes' indices), else sorted anew; order becomes the sorted
// one.
SortedPlaces SortPlaces(const std::vector<Hole>& holes, bool turned,
                        std::vector<std::uint32_t>& order) {
  struct Keyed {
    Place place;
    std::uint32_t hole;
  };
  const auto byPlace = [](const Keyed& a, const Keyed& b) { return a.place < b.place; };
  std::vector<Keyed> keyed;
  keyed.reserve(holes.size());
  if (order.size() == holes.size()) {
    for (std::uint32_t hole : order) {
      keyed.push_back({PlaceOf(holes[hole], turned), hole});
    }
  }
  if (keyed.size() != holes.size() || !std::is_sorted(keyed.begin(), keyed.end(), byPlace)) {
    keyed.clear();
    for (std::size_t i = 0; i < holes.size(); ++i) {
      keyed.push_back({PlaceOf(holes[i], turned), static_cast<std::uint32_t>(i)});
    }
    std::sort(keyed.begin(), keyed.end(), byPlace);
    order.clear();
    order.reserve(keyed.size());
    for (const Keyed& entry : keyed) {
      order.push_back(entry.hole);
    }
  }
  SortedPlaces sorted;
  sorted.places.reserve(holes.size());
  sorted.placeOf.resize(holes.size());
  for (const Keyed& entry : keyed) {
    if (sorted.places.empty() || sorted.places.back() != entry.place) {
      sorted.places.push_back(entry.place);
    }
    sorted.placeOf[entry.hole] = static_cast<std::uint32_t>(sorted.places.size() - 1);
  }
  return sorted;
}

// The places (distinct, in the order of X and then Y) in a two-dimensional tree, split at the
// median along X and Y in turn, for the nearest other place of any point: a few dozen places
// looked at per point, whatever the board's shape.
class PlaceTree {
 public:
  explicit PlaceTree(std::vector<Place> places) : places_(std::move(places)) {
    Build(0, places_.size(), false);
  }

  // The distance from the point to the nearest place elsewhere; infinity where there is none.
  double NearestOther(const Place& point) const {
    double squared = std::numeric_limits<double>::infinity();
    Search(point, 0, places_.size(), false, squared);
    return std::sqrt(squared);
  }

 private:
  static double Along(const Place& place, bool alongY) { return alongY ? place.y : place.x; }

  // A stretch of this many places or fewer is a leaf, searched place by place.
  static constexpr std::size_t kLeafPlaces = 8;

  void Build(std::size_t begin, std::size_t end, bool alongY) {
    if (end - begin <= kLeafPlaces) {
      return;
    }
    const std::size_t middle = begin + (end - begin) / 2;
    std::nth_element(
        places_.begin() + static_cast<std::ptrdiff_t>(begin),
        places_.begin() + static_cast<std::ptrdiff_t>(middle),
        places_.begin() + static_cast<std::ptrdiff_t>(end),
        [&](const Place& a, const Place& b) { return Along(a, alongY) < Along(b, alongY); });
    Build(begin, middle, !alongY);
    Build(middle + 1, end, !alongY);
  }

  void Search(const Place& point, std::size_t begin, std::size_t end, bool alongY,
              double& squared) const {
    if (end - begin <= kLeafPlaces) {
      for (std::size_t i = begin; i < end; ++i) {
        squared = Nearer(squared, point, places_[i]);
      }
      return;
    }
    const std::size_t middle = begin + (end - begin) / 2;
    const Place& place = places_[middle];
    squared = Nearer(squared, point, place);
    const double across = Along(point, alongY) - Along(place, alongY);
    const bool lowFirst = across < 0;
    Search(point, lowFirst ? begin : middle + 1, lowFirst ? middle : end, !alongY, squared);
    if (across * across < squared) {
      Search(point, lowFirst ? middle + 1 : begin, lowFirst ? end : middle, !alongY, squared);
    }
  }

  std::vector<Place> places_;
};

// The nearest other place of each place by a sweep over the columns of places of one X (the
// board's longer side: the places come turned where it is taller than wide): from a
// place's own column outwards, a column only while its distance along X is less than the
// nearest found, and in a column only the places on either side of the place's Y while their
// distance along Y is. The places further on are further away in the rounded arithmetic too,
// so the distances are those that comparing every pair gives. On a board's rows, columns and
// grids a place looks at a few others; where many columns stand closer together than the
// places in them (a column a little aslant, scattered points) it would look at most, and gives
// up once it has looked at more than kSweepBudget per place.
class ColumnSweep {
 public:
  static constexpr std::size_t kSweepBudget = 24;

  explicit ColumnSweep(const std::vector<Place>& places) : places_(places) {
    columnStart_.reserve(places.size() + 1);
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (i == 0 || places[i].x != places[i - 1].x) {
        columnStart_.push_back(i);
      }
    }
    columnStart_.push_back(places.size());
  }

  // The squared distance from each place to its nearest other; none where that takes too long.
  std::optional<std::vector<double>> Nearest() const {
    std::vector<double> squared(places_.size(), std::numeric_limits<double>::infinity());
    const std::size_t budget = kSweepBudget * places_.size();
    std::size_t looked = 0;
    const std::size_t columns = columnStart_.size() - 1;
    for (std::size_t column = 0; column < columns; ++column) {
      for (std::size_t i = columnStart_[column]; i < columnStart_[column + 1]; ++i) {
        looked += NearestOf(i, column, squared[i]);
        if (looked > budget) {
          return std::nullopt;
        }
      }
    }
    return squared;
  }

 private:
  // Lowers squared to the squared distance from place i, in column, to its nearest other;
  // returns how many places and columns it looked at.
  std::size_t NearestOf(std::size_t i, std::size_t column, double& squared) const {
    const Place point = places_[i];
    std::size_t looked = ScanUp(point, i + 1, columnStart_[column + 1], squared) +
                         ScanDown(point, i, columnStart_[column], squared);
    for (std::size_t other = column; other-- > 0 && Closer(other, point, squared);) {
      looked += 1 + ScanColumn(point, other, squared);
    }
    for (std::size_t other = column + 1;
         other + 1 < columnStart_.size() && Closer(other, point, squared); ++other) {
      looked += 1 + ScanColumn(point, other, squared);
    }
    return looked;
  }

  // Whether the column may hold a place nearer to the point than squared.
  bool Closer(std::size_t column, const Place& point, double squared) const {
    const double across = places_[columnStart_[column]].x - point.x;
    return across * across < squared;
  }

  std::size_t ScanColumn(const Place& point, std::size_t column, double& squared) const {
    const auto begin = places_.begin() + static_cast<std::ptrdiff_t>(columnStart_[column]);
    const auto end = places_.begin() + static_cast<std::ptrdiff_t>(columnStart_[column + 1]);
    const auto above = std::lower_bound(begin, end, point.y,
                                        [](const Place& place, double y) { return place.y < y; });
    const auto at = static_cast<std::size_t>(above - places_.begin());
    return ScanUp(point, at, columnStart_[column + 1], squared) +
           ScanDown(point, at, columnStart_[column], squared);
  }

  // The places from `from` up to end, and from below `from` down to begin, while their distance
  // along Y is less than squared; each returns how many it looked at.
  std::size_t ScanUp(const Place& point, std::size_t from, std::size_t end, double& squared) const {
    std::size_t i = from;
    for (; i < end && Within(point, places_[i], squared); ++i) {
      squared = Nearer(squared, point, places_[i]);
    }
    return i - from;
  }
  std::size_t ScanDown(const Place& point, std::size_t from, std::size_t begin,
                       double& squared) const {
    std::size_t i = from;
    for (; i > begin && Within(point, places_[i - 1], squared); --i) {
      squared = Nearer(squared, point, places_[i - 1]);
    }
    return from - i;
  }
  static bool Within(const Place& point, const Place& place, double squared) {
    const double along = place.y - point.y;
    return along * along < squared;
  }

  const std::vector<Place>& places_;
  std::vector<std::size_t> columnStart_;  // of each column, and the end of the last
};

// On real boards the median hole stands two to eight of its diameters from its nearest
// neighbour (connectors at 2.54 mm with 1 mm holes, vias a millimetre apart); read ten times
// too large the holes are sparse, ten times too small they cut into each other. Whether the
// median of that ratio is plausible, from the holes and their nearest distances as
// NearestDistances gives them; plausible where it cannot be told: fewer than five holes, or no
// diameters.
bool PlausiblySpaced(const std::vector<Hole>& holes, const std::vector<double>& nearest,
                     const std::map<int, double>& diameters) {
  constexpr std::size_t kFewestHoles = 5;
  constexpr double kDensest = 1.2;
  constexpr double kSparsest = 15;
  std::vector<double> ratios;
  ratios.reserve(holes.size());
  for (std::size_t i = 0; i < holes.size(); ++i) {
    const double diameter = DiameterOf(diameters, holes[i].tool);
    if (diameter > 0 && std::isfinite(nearest[i])) {
      ratios.push_back(nearest[i] / diameter);
    }
  }
  if (ratios.size() < kFewestHoles) {
    return true;
  }
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  const double ratio = ratios[ratios.size() / 2];
  return ratio >= kDensest && ratio <= kSparsest;
}

bool PlausiblySpaced(const std::vector<Hole>& holes, const std::map<int, double>& diameters,
                     NearestSearch& search) {
  return PlausiblySpaced(holes, search.Distances(holes), diameters);
}

// What the holes a format places show but their spacing.
Judgement Judge(const std::vector<Hole>& holes, DigitFormat format) {
  Judgement judgement{format, holes.size()};
  if (holes.empty()) {
    return judgement;
  }
  double minX = holes[0].x, maxX = holes[0].x, minY = holes[0].y, maxY = holes[0].y;
  for (std::size_t i = 0; i < holes.size(); ++i) {
    minX = std::min(minX, holes[i].x);
    maxX = std::max(maxX, holes[i].x);
    minY = std::min(minY, holes[i].y);
    maxY = std::max(maxY, holes[i].y);
    if (i == 0 || holes[i].tool != holes[i - 1].tool) {
      continue;
    }
    for (double step :
         {std::abs(holes[i].x - holes[i - 1].x), std::abs(holes[i].y - holes[i - 1].y)}) {
      if (step > 0) {
        ++judgement.steps;
        judgement.onPitch += OnPitch(step) ? 1 : 0;
      }
    }
  }
  const std::size_t count = holes.size();
  const double extent = std::max(maxX - minX, maxY - minY);
  const double reach = std::max({std::abs(minX), std::abs(maxX), std::abs(minY), std::abs(maxY)});
  judgement.sized =
      (count < 2 || extent >= kSmallestBoard) && extent <= kLargestBoard && reach <= kFarthestHole;
  return judgement;
}

// The share of steps on a pitch, where enough are for a pattern: a few in a thousand happen by
// chance.
double OnPitchShare(const Judgement& judgement) {
  constexpr std::size_t kFewest = 3;
  constexpr double kSmallestShare = 0.02;
  if (judgement.onPitch < kFewest) {
    return 0;
  }
  double share = static_cast<double>(judgement.onPitch) / static_cast<double>(judgement.steps);
  return share < kSmallestShare ? 0 : share;
}

// The formats to try, the most likely first: the one the decimals of the tool diameters show,
// then the EDA tools' most usual. With trailing zeros kept the decimals decide, with leading
// zeros kept the integers; the other part is named as the coordinates' digits leave it, or as
// in the usual format where they leave less.
struct Candidates {
  std::vector<DigitFormat> formats;
  const char* firstReason = "the usual format";  // why the first is tried first
};

Candidates CandidatesFor(Units units, Zeros zeros, const FormatHints& hints) {
  Candidates candidates;
  const int longestDigits = hints.longestDigits;
  const DigitFormat usual = UsualFormat(units);
  const bool byDecimals = zeros == Zeros::Trailing;
  std::vector<int> order;
  if (byDecimals) {
    order =
        units == Units::Inch ? std::vector<int>{4, 5, 3, 6, 2} : std::vector<int>{3, 2, 4, 5, 1};
  } else {
    order = units == Units::Inch ? std::vector<int>{2, 3, 1, 4} : std::vector<int>{3, 4, 2, 5};
  }
  std::optional<int> hinted;
  if (hints.amongDecimalPoints && byDecimals) {
    hinted = 0;
    candidates.firstReason = "whole numbers, among coordinates with decimal points";
  } else if (hints.toolDecimals) {
    hinted = byDecimals ? *hints.toolDecimals : longestDigits - *hints.toolDecimals;
    candidates.firstReason = "the decimals of the tool diameters";
  }
  if (hinted) {
    order.erase(std::remove(order.begin(), order.end(), *hinted), order.end());
    if (*hinted >= (byDecimals ? 0 : 1)) {
      order.insert(order.begin(), *hinted);
    }
  }
  for (int digits : order) {
    if (byDecimals) {
      candidates.formats.push_back({std::max(longestDigits - digits, usual.integers), digits});
    } else {
      candidates.formats.push_back({digits, std::max(longestDigits - digits, usual.decimals)});
    }
  }
  return candidates;
}

std::string Percent(std::size_t part, std::size_t whole) {
  char text[64];
  std::snprintf(text, sizeof text, "%zu %% of %zu", whole ? part * 100 / whole : 0, whole);
  return text;
}

// The reading of a file that states neither its units nor its digit format: each one placed and
// weighed. Points add up the evidence: a decade of size beyond what real boards show costs
// three, every step on a pitch of the other units brings up to five.
constexpr double kImperialPitch = 1.27;       // 0.05 inch: 2.54 mm and its half
constexpr double kMetricPitch = 0.5;          // 1 mm and its half
constexpr double kMultipleTolerance = 0.002;  // mm
// Steps along a row up to two pitches of 2.54 mm tell the pitch of a part's pins; longer ones are
// jumps from part to part, on whatever grid the parts were placed (and a reading ten times too
// coarse makes them of steps that no two holes could take).
constexpr double kLongestPitchStep = 5.1;
// A step on a pitch of the reading's own units (0.05 inch read in inches, 0.5 mm in millimetres)
// is a round number of the last digit whatever the units, and one ten times rounder in a reading
// ten times coarser: it tells little but that the reading is not too fine. A step on a pitch of
// the other units (2.54 mm in millimetres, 0.5 mm in inches) comes of parts of the other
// system, and tells the units.
constexpr double kOwnPitchPoints = 0.25;
constexpr double kOtherPitchPoints = 5;
constexpr double kPointsPerDecade = 3;  // lost per decade beyond a plausible size or spacing
constexpr double kHoleSizePoints = 3;   // the units of Allegro's hole size comments
constexpr double kZerosPoints = 1;      // the zeros the digits themselves show
constexpr double kUsualPoints = 0.5;    // the EDA tools' most usual format for the units
// Rows of holes exactly 1 mm or 0.5 mm apart are no part's pins (a drill and its copper ring need
// more) and rare even among vias, but they are what the digits of a board on 0.1 or 0.05 inch
// make when read as millimetres: a reading whose rows step so loses a little, by their share, so
// that it decides only where nothing else does.
constexpr double kFinePitches[] = {0.5, 1.0};
constexpr double kFinePitchPoints = 0.5;
// Readings within this many points fit alike; within the second, the runner-up is told.
constexpr double kUndecidedGap = 0.25;
constexpr double kCloseGap = 1.5;

// What real boards show: their larger side, the median distance from a hole to its nearest
// neighbour (with some 20 holes at least), the median tool diameter.
constexpr double kLargestReadBoard = 1000;
constexpr double kUsualSides[] = {5, 300};
constexpr double kUsualNearest[] = {0.5, 6};
constexpr std::size_t kFewestForNearest = 20;
constexpr double kUsualDiameters[] = {0.15, 6.5};

bool IsFinePitch(double step) {
  return std::any_of(std::begin(kFinePitches), std::end(kFinePitches),
                     [&](double pitch) { return std::abs(step - pitch) <= kMultipleTolerance; });
}

bool WholeMultiple(double step, double pitch) {
  const double times = std::round(step / pitch);
  return times >= 1 && std::abs(step - times * pitch) <= kMultipleTolerance;
}

std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) {
    return std::nullopt;
  }
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// How many decades value lies beyond [low, high]; zero inside.
double DecadesOutside(double value, const double (&band)[2]) {
  constexpr double kFarOff = 3;
  if (value <= 0) {
    return kFarOff;
  }
  return value < band[0]   ? std::log10(band[0] / value)
         : value > band[1] ? std::log10(value / band[1])
                           : 0;
}

struct Weighing {
  ReadingChoice choice;
  std::vector<Hole> places;  // holes, slot ends and route points, in the file's order
  bool sized = false;        // the board's size and its distance from the origin are plausible
  double bound = 0;          // the points but those of the spacing, which can only take some away
  bool spaced = false;       // the spacing is weighed: plausible and score hold
  bool plausible = false;
  double score = 0;
  std::size_t steps = 0;     // along a row from one hole to the next of its tool
  std::size_t imperial = 0;  // of them, whole multiples of 1.27 mm
  std::size_t metric = 0;    // else whole multiples of 0.5 mm
  std::size_t fine = 0;      // of them, 0.5 or 1 mm exactly
  double width = 0;
  double height = 0;
  std::optional<double> nearest;   // median, mm
  std::optional<double> diameter;  // median of the diameters the file writes, mm
};

// The motions with every place the tool goes to as a hole (slot ends, the points of a routed
// path): they stand on the board's pitch alike. Repeats and zero sets stay as they are. At most
// kSampleHoles of them.
Motions EvidenceMotions(const Motions& motions) {
  Motions evidence;
  std::size_t points = 0;
  for (const Motion& motion : motions) {
    if (points >= kSampleHoles) {
      break;
    }
    Motion point = motion;
    if (point.kind != MotionKind::Repeat && point.kind != MotionKind::ZeroSet) {
      point.kind = MotionKind::Drill;
    }
    points += point.kind == MotionKind::Drill    ? 1
              : point.kind == MotionKind::Repeat ? static_cast<std::size_t>(point.repeats)
                                                 : 0;
    evidence.push_back(point);
  }
  return evidence;
}

// Whether the motions are their evidence as they stand: holes, repeats and zero sets alone, and
// fewer holes than kSampleHoles. Most files are, and need no copy of their motions.
bool OwnEvidence(const Motions& motions) {
  if (motions.Holes() >= kSampleHoles) {
    return false;
  }
  for (const Motion& motion : motions) {
    if (motion.kind != MotionKind::Drill && motion.kind != MotionKind::Repeat &&
        motion.kind != MotionKind::ZeroSet) {
      return false;
    }
  }
  return true;
}

// The share of steps of a kind beyond what a reading this coarse makes by chance: with steps
// of 0.1 mm every fifth one is a multiple of 0.5 mm whatever the board. A few steps tell less
// than many: the share is taken as if kUntold more steps were off the pitch.
double ShareBeyondChance(std::size_t count, std::size_t steps, double resolution, double pitch) {
  constexpr std::size_t kFewest = 3;
  constexpr double kUntold = 10;
  const double chance = std::min(1.0, std::max(resolution, 2 * kMultipleTolerance) / pitch);
  if (count < kFewest || steps == 0 || chance >= 1) {
    return 0;
  }
  const double share = static_cast<double>(count) / (static_cast<double>(steps) + kUntold);
  return std::max(0.0, (share - chance) / (1 - chance));
}

// The steps from each hole to the next of its tool along a row: one coordinate the same, the
// other at most kLongestPitchStep on. A step along X between holes far apart in Y may be any
// fraction of a pitch; along a row of pins it is the pitch, or a few of them.
void CountSteps(Weighing& weighing) {
  const std::vector<Hole>& places = weighing.places;
  for (std::size_t i = 1; i < places.size(); ++i) {
    const double dx = std::abs(places[i].x - places[i - 1].x);
    const double dy = std::abs(places[i].y - places[i - 1].y);
    const double step = std::max(dx, dy);
    if (places[i].tool != places[i - 1].tool || std::min(dx, dy) > kMultipleTolerance ||
        step <= kMultipleTolerance || step > kLongestPitchStep) {
      continue;
    }
    ++weighing.steps;
    weighing.imperial += WholeMultiple(step, kImperialPitch) ? 1 : 0;
    weighing.metric +=
        !WholeMultiple(step, kImperialPitch) && WholeMultiple(step, kMetricPitch) ? 1 : 0;
    weighing.fine += IsFinePitch(step) ? 1 : 0;
  }
}

// The board's size, the diameters the file writes, and whether its size and its distance from the
// origin are plausible.
void MeasureBoard(Weighing& weighing, const UnstatedFacts& facts) {
  const std::vector<Hole>& places = weighing.places;
  double reach = 0;
  if (!places.empty()) {
    const auto [minX, maxX, minY, maxY] = BoundsOf(places);
    weighing.width = maxX - minX;
    weighing.height = maxY - minY;
    reach = std::max({std::abs(minX), std::abs(maxX), std::abs(minY), std::abs(maxY)});
  }
  const double perUnit = MillimetresPer(weighing.choice.units);
  std::vector<double> written;
  for (double diameter : facts.unitlessDiameters) {
    written.push_back(diameter * perUnit);
  }
  weighing.diameter = Median(std::move(written));
  const double side = std::max(weighing.width, weighing.height);
  weighing.sized = (places.size() < 2 || side >= kSmallestBoard) && side <= kLargestReadBoard &&
                   reach <= kFarthestHole;
}

// How far apart the holes stand, and whether that makes a plausible board.
void MeasureSpacing(Weighing& weighing, const UnstatedFacts& facts, NearestSearch& search) {
  const std::vector<double> nearest = search.Distances(weighing.places);
  std::vector<double> finite;
  finite.reserve(nearest.size());
  std::copy_if(nearest.begin(), nearest.end(), std::back_inserter(finite),
               [](double distance) { return std::isfinite(distance); });
  if (finite.size() >= kFewestForNearest) {
    weighing.nearest = Median(std::move(finite));
  }
  const std::map<int, double>& diameters =
      weighing.choice.units == Units::Inch ? facts.inchDiameters : facts.millimetreDiameters;
  weighing.plausible = weighing.sized && PlausiblySpaced(weighing.places, nearest, diameters);
}

// The points of the evidence, as the constants above weigh it.
double Points(const Weighing& weighing, const DigitShapes& shapes, const UnstatedFacts& facts) {
  const ReadingChoice& choice = weighing.choice;
  // The finest step the digits give: the last decimal, or with leading zeros kept the last of
  // the longest coordinate.
  const int decimals = choice.zeros == Zeros::Leading
                           ? facts.hints.longestDigits - choice.format.integers
                           : choice.format.decimals;
  const double resolution =
      facts.digitsOnly ? MillimetresPer(choice.units) / std::pow(10.0, decimals) : 0;
  const double imperial =
      ShareBeyondChance(weighing.imperial, weighing.steps, resolution, kImperialPitch);
  const double metric =
      ShareBeyondChance(weighing.metric, weighing.steps, resolution, kMetricPitch);
  const bool inch = choice.units == Units::Inch;
  double points =
      kOwnPitchPoints * (inch ? imperial : metric) + kOtherPitchPoints * (inch ? metric : imperial);
  points -=
      kFinePitchPoints * ShareBeyondChance(weighing.fine, weighing.steps, resolution, kMetricPitch);
  const double side = std::max(weighing.width, weighing.height);
  if (weighing.places.size() >= 2 && side > 0) {
    points -= kPointsPerDecade * DecadesOutside(side, kUsualSides);
  }
  if (weighing.nearest) {
    points -= kPointsPerDecade * DecadesOutside(*weighing.nearest, kUsualNearest);
  }
  if (weighing.diameter) {
    // A drill of 20 mm or of 0.03 mm is no drill at all: twice the points of a size.
    points -= 2 * kPointsPerDecade * DecadesOutside(*weighing.diameter, kUsualDiameters);
  }
  points += facts.holeSizeUnits == choice.units ? kHoleSizePoints : 0;
  if (facts.digitsOnly) {
    points += !facts.zeros && shapes.Any() && shapes.InferZeros().value == choice.zeros
                  ? kZerosPoints
                  : 0;
    points += !facts.format && choice.format == UsualFormat(choice.units) ? kUsualPoints : 0;
  }
  return points;
}

// The reading placed and weighed but for the spacing of its holes, a nearest-neighbour search
// over all of them: its points without the spacing's are a bound on its score.
Weighing Weigh(const Motions& evidence, const ReadingChoice& choice, const DigitShapes& shapes,
               const UnstatedFacts& facts) {
  NumberReading reading;
  reading.units = choice.units;
  reading.zeros = choice.zeros;
  reading.format = choice.format;
  Weighing weighing;
  weighing.choice = choice;
  weighing.places = PlaceHoles(evidence, reading);
  CountSteps(weighing);
  MeasureBoard(weighing, facts);
  weighing.bound = Points(weighing, shapes, facts);
  return weighing;
}

void WeighSpacing(Weighing& weighing, const DigitShapes& shapes, const UnstatedFacts& facts,
                  NearestSearch& search) {
  MeasureSpacing(weighing, facts, search);
  weighing.score = Points(weighing, shapes, facts);
  weighing.spaced = true;
}

// Whether a reading of these plausibility and points, tried at position a, comes before one tried
// at b: the plausible ones first, then by points, of equal ones the first tried. No points are
// NaN: each term is finite or takes them to minus infinity.
bool Before(bool aPlausible, double aScore, std::size_t a, bool bPlausible, double bScore,
            std::size_t b) {
  if (aPlausible != bPlausible) {
    return aPlausible;
  }
  return aScore != bScore ? aScore > bScore : a < b;
}

// The reading that comes first among those admitted (none: weighings.size()). The spacing is
// weighed in the order of the bounds (a reading sized plausibly and with its other points), and
// only while a reading's bound could still come before the first found: its plausibility and
// points can only fall below their bound.
template <typename Admitted>
std::size_t First(std::vector<Weighing>& weighings, const DigitShapes& shapes,
                  const UnstatedFacts& facts, NearestSearch& search, Admitted admitted) {
  std::vector<std::size_t> byBound;
  for (std::size_t i = 0; i < weighings.size(); ++i) {
    if (admitted(i)) {
      byBound.push_back(i);
    }
  }
  std::sort(byBound.begin(), byBound.end(), [&](std::size_t a, std::size_t b) {
    return Before(weighings[a].sized, weighings[a].bound, a, weighings[b].sized, weighings[b].bound,
                  b);
  });
  std::size_t first = weighings.size();
  for (std::size_t i : byBound) {
    Weighing& weighing = weighings[i];
    if (first != weighings.size() && Before(weighings[first].plausible, weighings[first].score,
                                            first, weighing.sized, weighing.bound, i)) {
      break;
    }
    if (!weighing.spaced) {
      WeighSpacing(weighing, shapes, facts, search);
    }
    if (first == weighings.size() ||
        Before(weighing.plausible, weighing.score, i, weighings[first].plausible,
               weighings[first].score, first)) {
      first = i;
    }
  }
  return first;
}

// The readings left open, inches first: the zeros the file states, else those its digits may
// mean; the format it gives, else those the EDA tools write for the units.
std::vector<ReadingChoice> OpenReadings(const DigitShapes& shapes, const UnstatedFacts& facts) {
  std::vector<Zeros> zeros = {Zeros::Trailing, Zeros::Leading};
  if (facts.zeros) {
    zeros = {*facts.zeros};
  } else if (!facts.digitsOnly || shapes.InferZeros().value == Zeros::Leading) {
    // A number written with a leading zero keeps them; without digits alone, none matter.
    zeros = {shapes.Any() ? Zeros::Leading : Zeros::Trailing};
  }
  std::vector<ReadingChoice> readings;
  for (Units units : {Units::Inch, Units::Millimetre}) {
    for (Zeros zero : zeros) {
      if (!facts.digitsOnly || facts.format) {
        readings.push_back({units, zero, facts.format.value_or(UsualFormat(units))});
        continue;
      }
      for (DigitFormat format : CandidatesFor(units, zero, facts.hints).formats) {
        readings.push_back({units, zero, format});
      }
    }
  }
  return readings;
}

// A format with leading zeros kept reads the digits from the left, whatever its decimals: where
// every coordinate has all the digits, it is named with as many as they have (2.3 for X01000).
DigitFormat AsWritten(const ReadingChoice& choice, const DigitShapes& shapes) {
  const int digits = shapes.LongestDigits();
  if (choice.zeros == Zeros::Leading && shapes.AllOfLength(digits) &&
      digits > choice.format.integers) {
    return {choice.format.integers, digits - choice.format.integers};
  }
  return choice.format;
}

bool SamePlaces(const std::vector<Hole>& a, const std::vector<Hole>& b) {
  constexpr double kSame = 1e-6;  // mm
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const Hole& p, const Hole& q) {
           return std::abs(p.x - q.x) <= kSame && std::abs(p.y - q.y) <= kSame;
         });
}

std::string Millimetres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", value < 10 ? 2 : 1, value);
  return text;
}

// The evidence of one reading, in a sentence.
std::string WeighingText(const Weighing& weighing, const UnstatedFacts& facts) {
  std::string text;
  if (weighing.steps == 0) {
    text = "no steps between holes to judge by";
  } else {
    text = Percent(weighing.imperial, weighing.steps) +
           " steps between neighbouring holes are whole multiples of 2.54 or 1.27 mm";
    if (weighing.metric > 0) {
      text += ", " + std::to_string(weighing.metric * 100 / weighing.steps) + " % of 1 or 0.5 mm";
    }
  }
  text += "; the holes span " + Millimetres(weighing.width) + " x " + Millimetres(weighing.height) +
          " mm";
  if (weighing.nearest) {
    text += ", " + Millimetres(*weighing.nearest) + " mm from their nearest (median)";
  }
  if (weighing.diameter) {
    text += ", tools of " + Millimetres(*weighing.diameter) + " mm (median)";
  }
  if (facts.holeSizeUnits) {
    text += facts.holeSizeUnits == weighing.choice.units ? "; in the units of the hole sizes"
                                                         : "; not in the units of the hole sizes";
  }
  if (!weighing.plausible) {
    text += "; no board of plausible size";
  }
  return text;
}

}  // namespace

std::vector<double> NearestSearch::Distances(const std::vector<Hole>& holes) {
  // Swept across the longer side, where the columns are more and the places in each fewer.
  SortedPlaces sorted = SortPlaces(holes, Taller(holes), order_);
  std::vector<double> ofPlace;
  std::optional<std::vector<double>> squared;
  if (!sweepGaveUp_) {
    squared = ColumnSweep(sorted.places).Nearest();
    sweepGaveUp_ = !squared;
  }
  if (squared) {
    ofPlace = std::move(*squared);
    for (double& distance : ofPlace) {
      distance = std::sqrt(distance);
    }
  } else {
    const PlaceTree tree(sorted.places);
    for (const Place& place : sorted.places) {
      ofPlace.push_back(tree.NearestOther(place));
    }
  }
  std::vector<double> distances;
  distances.reserve(holes.size());
  for (std::uint32_t place : sorted.placeOf) {
    distances.push_back(ofPlace[place]);
  }
  return distances;
}

std::vector<double> NearestDistances(const std::vector<Hole>& holes) {
  return NearestSearch().Distances(holes);
}

void DigitShapes::Add(const Number& number, std::size_t line) {
  if (!number.present || number.point || number.mantissa == 0) {
    return;
  }
  shortest_ = count_ == 0 ? number.digits : std::min<int>(shortest_, number.digits);
  longest_ = std::max<int>(longest_, number.digits);
  ++count_;
  if (number.leadingZero) {
    firstLeadingZeroLine_ = leadingZeros_ == 0 ? line : firstLeadingZeroLine_;
    ++leadingZeros_;
  }
}

Decided<Zeros> DigitShapes::InferZeros() const {
  char text[160];
  if (leadingZeros_ > 0) {
    std::snprintf(text, sizeof text, "%zu coordinates keep leading zeros (the first on line %zu)",
                  leadingZeros_, firstLeadingZeroLine_);
    return {Zeros::Leading, Basis::Inferred, firstLeadingZeroLine_, text};
  }
  if (shortest_ == longest_) {
    std::snprintf(text, sizeof text, "all coordinates have %d digits and none a leading zero",
                  longest_);
  } else {
    std::snprintf(text, sizeof text,
                  "coordinates of %d to %d digits, none with a leading zero: leading zeros are "
                  "left out",
                  shortest_, longest_);
  }
  return {Zeros::Trailing, Basis::Inferred, 0, text};
}

DigitFormat UsualFormat(Units units) {
  return units == Units::Inch ? DigitFormat{2, 4} : DigitFormat{3, 3};
}

Decided<DigitFormat> InferFormat(const Motions& motions, const NumberReading& reading,
                                 const std::map<int, double>& diameters, const FormatHints& hints) {
  const Candidates candidates = CandidatesFor(reading.units, reading.zeros, hints);
  // The first plausible one with the most steps on a pitch; where none is plausible, the first.
  // The spacing, a nearest-neighbour search over every hole, is weighed only for a format that
  // would be the best were its spacing plausible.
  NearestSearch search;
  std::optional<Judgement> best;
  bool bestPlausible = false;
  bool first = true;
  for (DigitFormat format : candidates.formats) {
    NumberReading placing = reading;
    placing.format = format;
    const std::vector<Hole> holes = PlaceHoles(motions, placing, kSampleHoles);
    Judgement judgement = Judge(holes, format);
    judgement.plausible = judgement.sized &&
                          (!bestPlausible || OnPitchShare(judgement) > OnPitchShare(*best)) &&
                          PlausiblySpaced(holes, diameters, search);
    if (!best || judgement.plausible) {
      first = !best;
      best = judgement;
      bestPlausible = judgement.plausible;
    }
  }
  char text[200];
  if (OnPitchShare(*best) > 0) {
    std::snprintf(text, sizeof text,
                  "%s steps between holes are 0.1 or 0.05 inch, 2.54, 1.27, 2 or 1 mm",
                  Percent(best->onPitch, best->steps).c_str());
  } else if (best->holes == 0) {
    std::snprintf(text, sizeof text, "%s; no holes to judge it by", candidates.firstReason);
  } else if (!bestPlausible) {
    std::snprintf(text, sizeof text, "%s: no format gives a board of plausible size",
                  candidates.firstReason);
  } else {
    std::snprintf(
        text, sizeof text, "%s%s; no steps between holes on a pitch",
        first ? candidates.firstReason : "the first format to give a board of plausible size",
        first ? ", with a board of plausible size" : "");
  }
  return {best->format, Basis::Inferred, 0, text};
}

ChosenReading ChooseReading(const Motions& motions, const DigitShapes& shapes,
                            const UnstatedFacts& facts) {
  std::optional<Motions> copied;
  if (!OwnEvidence(motions)) {
    copied = EvidenceMotions(motions);
  }
  const Motions& evidence = copied ? *copied : motions;
  std::vector<Weighing> weighings;
  for (const ReadingChoice& choice : OpenReadings(shapes, facts)) {
    weighings.push_back(Weigh(evidence, choice, shapes, facts));
  }
  NearestSearch search;
  const std::size_t first =
      First(weighings, shapes, facts, search, [](std::size_t) { return true; });
  const Weighing& best = weighings[first];
  ChosenReading chosen;
  chosen.chosen = best.choice;
  chosen.chosen.format = AsWritten(best.choice, shapes);
  chosen.evidence = WeighingText(best, facts);
  // The next reading that places the holes elsewhere.
  const std::size_t second = First(weighings, shapes, facts, search, [&](std::size_t i) {
    return i != first && !SamePlaces(weighings[i].places, best.places);
  });
  if (second == weighings.size()) {
    return chosen;
  }
  const Weighing& next = weighings[second];
  if (next.plausible == best.plausible && best.score - next.score < kCloseGap) {
    chosen.runnerUp = next.choice;
    chosen.runnerUp->format = AsWritten(next.choice, shapes);
    chosen.runnerUpEvidence = WeighingText(next, facts);
    chosen.undecided = best.plausible && best.score - next.score < kUndecidedGap;
  }
  return chosen;
}

void TellChoice(const ChosenReading& choice, Reading& reading) {
  reading.fromHoles = true;
  reading.evidence = choice.evidence;
  reading.runnerUp = choice.runnerUp;
  reading.runnerUpEvidence = choice.runnerUpEvidence;
  reading.undecided = choice.undecided;
}

std::string ChoiceText(const ReadingChoice& choice, bool digitsOnly) {
  std::string text(UnitName(choice.units));
  if (digitsOnly) {
    text +=
        " " + std::to_string(choice.format.integers) + "." +
        std::to_string(choice.format.decimals) +
        (choice.zeros == Zeros::Leading ? " with leading zeros kept" : " with trailing zeros kept");
  }
  return text;
}

std::string ChoiceOptions(const ReadingChoice& choice, bool digitsOnly) {
  std::string options = "--units " + std::string(UnitName(choice.units));
  if (digitsOnly) {
    options += " --format " + std::to_string(choice.format.integers) + "." +
               std::to_string(choice.format.decimals) +
               (choice.zeros == Zeros::Leading ? " --zeros lz" : " --zeros tz");
  }
  return options;
}

ReadingChoice ChoiceOf(const Reading& reading) {
  return {reading.units.value, reading.zeros.value, reading.format.value};
}

std::string UndecidedText(const Reading& reading) {
  const ReadingChoice chosen = ChoiceOf(reading);
  const ReadingChoice other = reading.runnerUp.value_or(chosen);
  const bool digits = reading.digitsOnly;
  return "nothing states the file's units or digit format, and the holes fit " +
         ChoiceText(chosen, digits) + " (" + reading.evidence + ") as well as " +
         ChoiceText(other, digits) + " (" + reading.runnerUpEvidence +
         "): " + ChoiceOptions(chosen, digits) + " or " + ChoiceOptions(other, digits) + " decides";
}

}  // namespace kaltrovin::excellon
