#include "excellon/inference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
  bool plausible = false;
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

// On real boards the median hole stands two to eight of its diameters from its nearest
// neighbour (connectors at 2.54 mm with 1 mm holes, vias a millimetre apart); read ten times
// too large the holes are sparse, ten times too small they cut into each other. The median of
// that ratio, or nothing where it cannot be told: fewer than five holes, or no diameters.
std::optional<double> SpacingPerDiameter(std::vector<Hole> holes,
                                         const std::map<int, double>& diameters) {
  constexpr std::size_t kFewestHoles = 5;
  std::sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) { return a.x < b.x; });
  std::vector<double> ratios;
  for (std::size_t i = 0; i < holes.size(); ++i) {
    const double diameter = DiameterOf(diameters, holes[i].tool);
    double nearest = std::numeric_limits<double>::infinity();
    const auto consider = [&](const Hole& other) {
      const double distance = std::hypot(other.x - holes[i].x, other.y - holes[i].y);
      nearest = distance > 0 ? std::min(nearest, distance) : nearest;
    };
    for (std::size_t j = i + 1; j < holes.size() && holes[j].x - holes[i].x < nearest; ++j) {
      consider(holes[j]);
    }
    for (std::size_t j = i; j-- > 0 && holes[i].x - holes[j].x < nearest;) {
      consider(holes[j]);
    }
    if (diameter > 0 && std::isfinite(nearest)) {
      ratios.push_back(nearest / diameter);
    }
  }
  if (ratios.size() < kFewestHoles) {
    return std::nullopt;
  }
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  return ratios[ratios.size() / 2];
}

bool PlausiblySpaced(std::vector<Hole> holes, const std::map<int, double>& diameters) {
  constexpr double kDensest = 1.2;
  constexpr double kSparsest = 15;
  std::optional<double> ratio = SpacingPerDiameter(std::move(holes), diameters);
  return !ratio || (*ratio >= kDensest && *ratio <= kSparsest);
}

Judgement Judge(const Motions& motions, NumberReading reading, DigitFormat format,
                const std::map<int, double>& diameters) {
  reading.format = format;
  std::vector<Hole> holes = PlaceHoles(motions, reading, kSampleHoles);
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
  judgement.plausible = (count < 2 || extent >= kSmallestBoard) && extent <= kLargestBoard &&
                        reach <= kFarthestHole && PlausiblySpaced(std::move(holes), diameters);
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

}  // namespace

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
  std::vector<Judgement> judgements;
  for (DigitFormat format : candidates.formats) {
    judgements.push_back(Judge(motions, reading, format, diameters));
  }
  // The first plausible one with the most steps on a pitch; where none is plausible, the first.
  const Judgement* best = &judgements.front();
  bool bestPlausible = false;
  for (const Judgement& judgement : judgements) {
    const bool better =
        judgement.plausible && (!bestPlausible || OnPitchShare(judgement) > OnPitchShare(*best));
    if (better) {
      best = &judgement;
      bestPlausible = true;
    }
  }
  char text[200];
  const bool first = best == &judgements.front();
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

}  // namespace kaltrovin::excellon
