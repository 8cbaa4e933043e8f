#include "excellon/slot_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kaltrovin::excellon {
namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;

// More intervals than this are no slot a file means; the count stops growing here, so that it
// stays a number whatever the coordinates.
constexpr double kMostIntervals = 1e12;

double Distance(Point a, Point b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

double Radius(const Slot& slot) {
  return Distance(slot.centre, slot.start);
}

// The largest step between hits that keeps the cusp within the limit: a length along a straight
// centre line, an angle along an arc of centreRadius. A limit of the tool's radius or more lets
// the hits just touch.
double LargestStep(double diameter, double centreRadius, double cusp) {
  const double r = diameter / 2;
  const double c = std::min(cusp, r);
  if (centreRadius <= 0) {
    return 2 * std::sqrt(r * r - (r - c) * (r - c));
  }
  // Where two hits meet on the outer wall must lie at least this far from the arc's centre.
  const double wall = centreRadius + r - c;
  const double cosine =
      (wall * wall + centreRadius * centreRadius - r * r) / (2 * wall * centreRadius);
  return 2 * std::acos(std::clamp(cosine, -1.0, 1.0));
}

// The number of equal intervals between hits: what the cusp needs, at least one.
double Intervals(const Slot& slot, double diameter, double cusp) {
  if (diameter <= 0) {
    return 1;  // no diameter to space the hits by: the ends alone
  }
  const double along = slot.arc ? std::abs(ArcSweep(slot)) : CentreLineLength(slot);
  const double step = LargestStep(diameter, slot.arc ? Radius(slot) : 0, cusp);
  const double intervals = std::ceil(along / step);
  return std::isfinite(intervals) ? std::clamp(intervals, 1.0, kMostIntervals) : kMostIntervals;
}

bool FullCircle(const Slot& slot) {
  return slot.arc && std::abs(ArcSweep(slot)) == kFullTurn;
}

}  // namespace

Point ArcCentre(Point start, Point end, double radius, bool clockwise) {
  const Point middle{(start.x + end.x) / 2, (start.y + end.y) / 2};
  const double chord = Distance(start, end);
  if (chord == 0) {
    return start;
  }
  const double half = chord / 2;
  const double away = std::sqrt(std::max(radius * radius - half * half, 0.0));
  // The centre of an arc of 180 degrees or less lies to the left of the chord going
  // anticlockwise, to the right going clockwise.
  const double side = clockwise ? -1 : 1;
  const Point left{-(end.y - start.y) / chord, (end.x - start.x) / chord};
  return {middle.x + side * away * left.x, middle.y + side * away * left.y};
}

double ArcSweep(const Slot& slot) {
  const double from = std::atan2(slot.start.y - slot.centre.y, slot.start.x - slot.centre.x);
  const double to = std::atan2(slot.end.y - slot.centre.y, slot.end.x - slot.centre.x);
  double sweep = to - from;
  if (slot.clockwise) {
    sweep = sweep >= 0 ? sweep - kFullTurn : sweep;
  } else {
    sweep = sweep <= 0 ? sweep + kFullTurn : sweep;
  }
  return sweep;
}

double CentreLineLength(const Slot& slot) {
  if (!slot.arc) {
    return Distance(slot.start, slot.end);
  }
  return std::abs(ArcSweep(slot)) * Radius(slot);
}

double Cusp(double diameter, double centreRadius, double step) {
  const double r = diameter / 2;
  if (centreRadius <= 0) {
    const double half = step / 2;
    return half > r ? r : r - std::sqrt(r * r - half * half);
  }
  const double offset = centreRadius * std::sin(step / 2);
  if (offset > r) {
    return r;  // the hits do not meet: the wall between them is not cut at all
  }
  return centreRadius + r -
         (centreRadius * std::cos(step / 2) + std::sqrt(r * r - offset * offset));
}

std::size_t SlotHitCount(const Slot& slot, double diameter, double cusp) {
  if (CentreLineLength(slot) < kShortestSlot) {
    return 1;
  }
  const auto intervals = static_cast<std::size_t>(Intervals(slot, diameter, cusp));
  return FullCircle(slot) ? intervals : intervals + 1;
}

std::vector<Point> SlotHits(const Slot& slot, double diameter, double cusp) {
  if (CentreLineLength(slot) < kShortestSlot) {
    return {slot.start};
  }
  const auto intervals = static_cast<std::size_t>(Intervals(slot, diameter, cusp));
  std::vector<Point> hits;
  hits.reserve(intervals + 1);
  const double from = std::atan2(slot.start.y - slot.centre.y, slot.start.x - slot.centre.x);
  const double sweep = slot.arc ? ArcSweep(slot) : 0;
  const double radius = slot.arc ? Radius(slot) : 0;
  hits.push_back(slot.start);
  for (std::size_t i = 1; i < intervals; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(intervals);
    if (slot.arc) {
      const double angle = from + sweep * t;
      hits.push_back(
          {slot.centre.x + radius * std::cos(angle), slot.centre.y + radius * std::sin(angle)});
    } else {
      hits.push_back({slot.start.x + (slot.end.x - slot.start.x) * t,
                      slot.start.y + (slot.end.y - slot.start.y) * t});
    }
  }
  if (!FullCircle(slot)) {
    hits.push_back(slot.end);  // exactly the end, whatever the rounding of the steps
  }
  return hits;
}

}  // namespace kaltrovin::excellon
