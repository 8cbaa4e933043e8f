/*
 * Reads the unit off the ratio of two spans: the program's extent over the rectangle around the
 * drill file's holes, which are in millimetres. A ratio near 1 means millimetres, one near 1/25.4
 * means inches, and any other gives Unknown.
 */
#include "cli/convert/program_unit.h"

#include <algorithm>
#include <cmath>

namespace kaltrovin {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kTolerance = 0.02;

// The longer side of the rectangle that holds the points; 0 where there is none.
double LongerSide(double minX, double maxX, double minY, double maxY) {
  return std::max(maxX - minX, maxY - minY);
}

}  // namespace

LengthUnit ProgramUnit(const Extent& program, const std::vector<excellon::Hole>& meant) {
  if (meant.empty()) {
    return LengthUnit::Unknown;
  }
  Extent file{meant.front().x, meant.front().x, meant.front().y, meant.front().y};
  for (const excellon::Hole& hole : meant) {
    file = {std::min(file.minX, hole.x), std::max(file.maxX, hole.x), std::min(file.minY, hole.y),
            std::max(file.maxY, hole.y)};
  }
  // The longer side still measures something when the holes lie in a single row or column.
  const double millimetres = LongerSide(file.minX, file.maxX, file.minY, file.maxY);
  const double programSpan = LongerSide(program.minX, program.maxX, program.minY, program.maxY);
  // The negated comparisons also catch NaN, and holes that share one point stop here before the
  // division by zero.
  if (!(millimetres > 0) || !(programSpan > 0) || !std::isfinite(programSpan)) {
    return LengthUnit::Unknown;
  }
  const double ratio = programSpan / millimetres;
  if (std::abs(ratio - 1) <= kTolerance) {
    return LengthUnit::Millimetre;
  }
  // A 100 mm span drilled in inches is 3.937 long: the ratio 0.03937 times 25.4 is about 1.
  if (std::abs(ratio * kMillimetresPerInch - 1) <= kTolerance) {
    return LengthUnit::Inch;
  }
  return LengthUnit::Unknown;
}

std::string_view UnitSymbol(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Millimetre:
      return "mm";
    case LengthUnit::Inch:
      return "in";
    case LengthUnit::Unknown:
      break;
  }
  return "units";
}

}  // namespace kaltrovin
