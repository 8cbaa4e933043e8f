#include "cli/prepare/literal_form.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "translate/drill_line.h"
#include "translate/line_reader.h"

namespace kaltrovin::prepare {
namespace {

// A decimal number read back within this of its value is taken as exact: the fewest decimals
// that achieve it are written.
constexpr double kExactToleranceMm = 1e-9;
constexpr int kMaxDecimals = 17;
// Beyond this, fixed notation has more digits than the double holds: the shortest form is taken.
constexpr double kLargestFixed = 1e15;
// Integers below this fit into std::uint64_t.
constexpr double kLargestInteger = 1e19;

// What the conversion makes of the text behind a letter: its literal reading times factor.
double ReadBack(std::string_view text, std::int16_t drillCoordFix, double factor) {
  std::string digitBuf(static_cast<std::size_t>(drillCoordFix) + 1, '\0');
  return DecodeCoord(text, drillCoordFix, digitBuf).value * factor;
}

// The text of value with the given decimals, or the shortest text that reads back as value.
std::string DecimalText(double value, std::optional<int> decimals) {
  char buffer[64];
  std::to_chars_result result = decimals ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                                         std::chars_format::fixed, *decimals)
                                         : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A decimal number that factor turns into target: the fewest decimals that read back exactly,
// else the shortest text of the quotient, if that comes within tolerance.
LiteralNumber DecimalFor(double target, double factor, double tolerance, double exactTolerance) {
  // Adding 0 turns a negative zero into zero, which is written without a sign.
  const double quotient = target / factor + 0.0;
  if (!std::isfinite(quotient)) {
    return {{}, CarryFault::NotFinite};
  }
  if (std::abs(quotient) < kLargestFixed) {
    for (int decimals = 0; decimals <= kMaxDecimals; ++decimals) {
      std::string text = DecimalText(quotient, decimals);
      if (std::abs(ReadBack(text, 0, factor) - target) <= exactTolerance) {
        return {std::move(text), {}};
      }
    }
  }
  std::string text = DecimalText(quotient, std::nullopt);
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
  return DecimalText(value, std::nullopt);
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
