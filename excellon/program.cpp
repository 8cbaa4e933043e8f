#include "excellon/program.h"

#include <algorithm>
#include <cmath>

namespace kaltrovin::excellon {
namespace {

struct Position {
  double x = 0;
  double y = 0;
};

// A number as the conversion reads it: a decimal number where drillCoordFix is 0, else its
// digits padded on the right to drillCoordFix digits (prepare writes those without sign or point).
double LiteralValueOf(const Number& number, std::int16_t drillCoordFix) {
  if (drillCoordFix <= 0 || number.point) {
    return PlainValue(number);
  }
  return ValueOf(number, DigitFormat{drillCoordFix, 0}, Zeros::Leading);
}

// A coordinate after a motion: the number read in millimetres, added to the current one where
// coordinates are incremental, or the current one where the motion does not give it.
double Coordinate(double current, const Number& number, bool incremental, double scale,
                  const NumberReading& reading) {
  if (!number.present) {
    return current;
  }
  double value = reading.literal ? LiteralValueOf(number, reading.literal->drillCoordFix) * scale
                                 : ValueOf(number, reading.format, reading.zeros) * scale;
  return incremental ? current + value : value;
}

std::size_t HoleCount(const Motions& motions) {
  std::size_t count = 0;
  for (const Motion& motion : motions) {
    count += motion.kind == MotionKind::Drill    ? 1
             : motion.kind == MotionKind::Repeat ? static_cast<std::size_t>(motion.repeats)
                                                 : 0;
  }
  return count;
}

}  // namespace

Units UnitsOf(StatedUnits stated, const NumberReading& reading) {
  if (reading.unitsOverride || stated == StatedUnits::None) {
    return reading.units;
  }
  return stated == StatedUnits::Inch ? Units::Inch : Units::Millimetre;
}

namespace {

// Calls emit with each hole the motions place, in order, while it returns true.
template <typename Emit>
void WalkHoles(const Motions& motions, const NumberReading& reading, Emit&& emit) {
  Position at;    // in the coordinates of the file, relative to the zero set
  Position zero;  // the zero set by G93, from the file's origin
  for (const Motion& motion : motions) {
    const double scale = reading.literal ? reading.literal->millimetresPerUnit
                                         : MillimetresPer(UnitsOf(motion.units, reading));
    if (motion.kind == MotionKind::ZeroSet) {
      zero.x = Coordinate(0, motion.x, false, scale, reading);
      zero.y = Coordinate(0, motion.y, false, scale, reading);
      continue;
    }
    if (motion.kind == MotionKind::Repeat) {
      // Each repeat steps on from the last hole, whatever G90 or G91 says.
      for (int i = 0; i < motion.repeats; ++i) {
        at.x = Coordinate(at.x, motion.x, true, scale, reading);
        at.y = Coordinate(at.y, motion.y, true, scale, reading);
        if (!emit(Hole{at.x + zero.x, at.y + zero.y, motion.tool, motion.line})) {
          return;
        }
      }
      continue;
    }
    at.x = Coordinate(at.x, motion.x, motion.incremental, scale, reading);
    at.y = Coordinate(at.y, motion.y, motion.incremental, scale, reading);
    if (motion.kind == MotionKind::Drill &&
        !emit(Hole{at.x + zero.x, at.y + zero.y, motion.tool, motion.line})) {
      return;
    }
  }
}

}  // namespace

std::vector<Hole> PlaceHoles(const Motions& motions, const NumberReading& reading,
                             std::size_t limit) {
  std::vector<Hole> holes;
  holes.reserve(std::min(limit, HoleCount(motions)));
  if (limit == 0) {
    return holes;
  }
  WalkHoles(motions, reading, [&](const Hole& hole) {
    holes.push_back(hole);
    return holes.size() < limit;
  });
  return holes;
}

bool PlacesTheSameHoles(const Motions& motions, const NumberReading& reading,
                        const std::vector<Hole>& holes) {
  constexpr double kSamePlace = 1e-9;  // millimetres
  std::size_t next = 0;
  bool same = true;
  WalkHoles(motions, reading, [&](const Hole& hole) {
    same = next < holes.size() && std::abs(hole.x - holes[next].x) <= kSamePlace &&
           std::abs(hole.y - holes[next].y) <= kSamePlace;
    ++next;
    return same;
  });
  return same && next == holes.size();
}

}  // namespace kaltrovin::excellon
