#include "cli/prepare/literal_form.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "text/digits.h"
#include "translate/drill_line.h"
#include "translate/line_reader.h"

namespace kaltrovin::prepare {
namespace {

// A decimal number read back within this of its value is taken as exact: the fewest decimals
// that achieve it are written.
constexpr double kExactToleranceMm = 1e-9;
constexpr int kMaxDecimals = 17;
// Integers below this fit into std::uint64_t.
constexpr double kLargestInteger = 1e19;
// Every integer up to this is a double.
constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53

// What the conversion makes of the text behind a letter: its literal reading times factor.
double ReadBack(std::string_view text, std::int16_t drillCoordFix, double factor) {
  std::string digitBuf(static_cast<std::size_t>(drillCoordFix) + 1, '\0');
  return DecodeCoord(text, drillCoordFix, digitBuf).value * factor;
}

// The text of an integer count of units of the last decimal: 1234 with 2 decimals is "12.34",
// 5 with 3 decimals "0.005".
std::string WithDecimals(std::int64_t units, int decimals) {
  std::string digits = std::to_string(units < 0 ? -units : units);
  const auto point = static_cast<std::size_t>(decimals);
  if (point > 0) {
    if (digits.size() <= point) {
      digits.insert(0, point + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - point, ".");
  }
  return units < 0 ? "-" + digits : digits;
}

// A decimal number that factor turns into target: the fewest decimals that read back exactly,
// else the shortest text of the quotient, if that comes within tolerance.
LiteralNumber DecimalFor(double target, double factor, double tolerance, double exactTolerance) {
  const double quotient = target / factor;
  if (!std::isfinite(quotient)) {
    return {{}, CarryFault::NotFinite};
  }
  for (int decimals = 0; decimals <= kMaxDecimals; ++decimals) {
    const auto scale = static_cast<double>(kPowersOfTen[static_cast<std::size_t>(decimals)]);
    const double units = std::nearbyint(quotient * scale);
    if (!(std::abs(units) <= kLargestExactInteger)) {
      break;
    }
    // Integer and power of ten are exact: their quotient is what reading the text gives.
    if (std::abs(units / scale * factor - target) <= exactTolerance) {
      std::string text = WithDecimals(static_cast<std::int64_t>(units), decimals);
      if (std::abs(ReadBack(text, 0, factor) - target) <= exactTolerance) {
        return {std::move(text), {}};
      }
    }
  }
  std::string text = ShortestText(quotient);
  if (std::abs(ReadBack(text, 0, factor) - target) > tolerance) {
    return {{}, CarryFault::Imprecise};
  }
  return {std::move(text), {}};
}

// Exactly width digits, leading zeros included, that factor turns into target within tolerance.
LiteralNumber FixedWidthFor(double target, double factor, std::int16_t width, double tolerance) {
  const double quotient = target / factor;
  if (!std::isfinite(quotient)) {
    return {{}, CarryFault::NotFinite};
  }
  const double rounded = std::nearbyint(quotient);
  if (rounded < 0) {
    return {{}, CarryFault::NeedsSign};
  }
  if (rounded >= kLargestInteger) {
    return {{}, CarryFault::TooLarge};
  }
  const std::string digits = std::to_string(static_cast<std::uint64_t>(rounded));
  const auto fieldWidth = static_cast<std::size_t>(width);
  if (digits.size() > fieldWidth) {
    return {{}, CarryFault::TooLarge};
  }
  std::string text = std::string(fieldWidth - digits.size(), '0') + digits;
  if (std::abs(ReadBack(text, width, factor) - target) > tolerance) {
    return {{}, CarryFault::Imprecise};
  }
  return {std::move(text), {}};
}

}  // namespace

std::string ShortestText(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

CoordinateWriter::CoordinateWriter(const MachineProfile& profile)
    : profile_(profile),
      millimetresPerMachineUnit_(excellon::MillimetresPer(profile.machineUnits)) {}

LiteralNumber CoordinateWriter::Coordinate(double millimetres) const {
  const double target = millimetres / millimetresPerMachineUnit_;
  const double tolerance = kCarryToleranceMm / millimetresPerMachineUnit_;
  if (profile_.drillCoordFix > 0) {
    return FixedWidthFor(target, profile_.unit, profile_.drillCoordFix, tolerance);
  }
  return DecimalFor(target, profile_.unit, tolerance,
                    kExactToleranceMm / millimetresPerMachineUnit_);
}

LiteralNumber CoordinateWriter::Diameter(double millimetres) const {
  return DecimalFor(millimetres / millimetresPerMachineUnit_, profile_.ddmUnit,
                    kCarryToleranceMm / millimetresPerMachineUnit_,
                    kExactToleranceMm / millimetresPerMachineUnit_);
}

bool CoordinateWriter::FitsLine() const {
  // "X", the digits, "Y", the digits; a decimal number is never longer than a few dozen.
  return profile_.drillCoordFix <= 0 ||
         2 + 2 * static_cast<std::size_t>(profile_.drillCoordFix) <= kMaxLineLength;
}

}  // namespace kaltrovin::prepare
