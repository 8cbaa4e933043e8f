#include "cli/prepare/literal_form.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "text/digits.h"
#include "translate/drill_line.h"
#include "translate/line_reader.h"

namespace kaltrovin::prepare {
namespace {

using literal_detail::NearestInteger;
using literal_detail::SignedShift;
using literal_detail::WriteDecimalBefore;
using literal_detail::WriteDigitsBefore;

// A decimal number read back within this of its value is taken as exact: the fewest decimals
// that achieve it are written.
constexpr double kExactToleranceMm = 1e-9;
// Integers below this fit into std::uint64_t.
constexpr double kLargestInteger = 1e19;

// What the conversion makes of the text behind a letter: its literal reading times factor.
double ReadBack(std::string_view text, std::int16_t drillCoordFix, double factor) {
  std::string digitBuf(static_cast<std::size_t>(drillCoordFix) + 1, '\0');
  return DecodeCoord(text, drillCoordFix, digitBuf).value * factor;
}

// A number written by write, backwards from the end of room characters, into a text of its own.
LiteralNumber AsLiteral(std::size_t room, const auto& write) {
  std::string buffer(room, '\0');
  char* const end = buffer.data() + room;
  char* start = end;
  LiteralNumber number;
  number.fault = write(start);
  if (!number.fault) {
    number.text.assign(start, end);
  }
  return number;
}

}  // namespace

std::optional<CarryFault> literal_detail::WriteShortestBefore(double quotient, double target,
                                                              double factor, double tolerance,
                                                              char*& end) {
  char text[kMaxDecimalText];
  const char* const textEnd = std::to_chars(text, text + sizeof text, quotient).ptr;
  const std::string_view shortest(text, static_cast<std::size_t>(textEnd - text));
  if (std::abs(ReadBack(shortest, 0, factor) - target) > tolerance) {
    return CarryFault::Imprecise;
  }
  end = std::copy_backward(shortest.begin(), shortest.end(), end);
  return std::nullopt;
}

std::optional<CarryFault> literal_detail::WriteFixedWidthBefore(double target, double factor,
                                                                std::int16_t width,
                                                                double tolerance, char*& end) {
  const double quotient = target / factor;
  if (!std::isfinite(quotient)) {
    return CarryFault::NotFinite;
  }
  const double rounded = NearestInteger(quotient, SignedShift(quotient));
  if (rounded < 0) {
    return CarryFault::NeedsSign;
  }
  if (rounded >= kLargestInteger) {
    return CarryFault::TooLarge;
  }
  char* const text = WriteDigitsBefore(end, static_cast<std::uint64_t>(rounded), width);
  const auto fieldWidth = static_cast<std::size_t>(width);
  if (static_cast<std::size_t>(end - text) > fieldWidth) {
    return CarryFault::TooLarge;
  }
  // Below 20 digits the literal reading gives the integer written, which is rounded: a wider
  // field is read back as its text.
  const double readBack =
      fieldWidth < kPowersOfTen.size()
          ? rounded * factor
          : ReadBack(std::string_view(text, static_cast<std::size_t>(end - text)), width, factor);
  if (std::abs(readBack - target) > tolerance) {
    return CarryFault::Imprecise;
  }
  end = text;
  return std::nullopt;
}

std::string ShortestText(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

CoordinateWriter::CoordinateWriter(const MachineProfile& profile)
    : profile_(profile),
      millimetresPerMachineUnit_(excellon::MillimetresPer(profile.machineUnits)),
      tolerance_(kCarryToleranceMm / millimetresPerMachineUnit_),
      exactTolerance_(kExactToleranceMm / millimetresPerMachineUnit_) {}

std::size_t CoordinateWriter::MaxText() const {
  return std::max(kMaxDecimalText,
                  static_cast<std::size_t>(std::max<std::int16_t>(profile_.drillCoordFix, 0)));
}

LiteralNumber CoordinateWriter::Coordinate(double millimetres) const {
  return AsLiteral(MaxText(), [&](char*& end) { return WriteCoordinateBefore(millimetres, end); });
}

LiteralNumber CoordinateWriter::Diameter(double millimetres) const {
  return AsLiteral(kMaxDecimalText, [&](char*& end) {
    std::size_t noHint = 0;
    return WriteDecimalBefore(millimetres / millimetresPerMachineUnit_, profile_.ddmUnit,
                              tolerance_, exactTolerance_, noHint, end);
  });
}

bool CoordinateWriter::FitsLine() const {
  // "X", the digits, "Y", the digits; a decimal number is never longer than a few dozen.
  return profile_.drillCoordFix <= 0 ||
         2 + 2 * static_cast<std::size_t>(profile_.drillCoordFix) <= kMaxLineLength;
}

}  // namespace kaltrovin::prepare
