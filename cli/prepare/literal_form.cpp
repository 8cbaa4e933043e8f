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

// Writes the text of an integer count of units of the last decimal at out, and moves out behind
// it: 1234 with 2 decimals is "12.34", 5 with 3 decimals "0.005".
void WriteWithDecimals(std::int64_t units, int decimals, char*& out) {
  if (units < 0) {
    *out++ = '-';
  }
  char digits[24];
  const char* const begin = digits;
  const char* end = std::to_chars(digits, digits + sizeof digits,
                                  units < 0 ? -static_cast<std::uint64_t>(units)
                                            : static_cast<std::uint64_t>(units))
                        .ptr;
  const int whole = static_cast<int>(end - begin) - decimals;  // digits before the point
  if (whole <= 0) {
    *out++ = '0';
  } else {
    out = std::copy(begin, begin + whole, out);
  }
  if (decimals > 0) {
    *out++ = '.';
    out = std::fill_n(out, std::max(0, -whole), '0');
    out = std::copy(begin + std::max(0, whole), end, out);
  }
}

// Writes a decimal number that factor turns into target: the fewest decimals that read back
// exactly, else the shortest text of the quotient, if that comes within tolerance.
std::optional<CarryFault> WriteDecimal(double target, double factor, double tolerance,
                                       double exactTolerance, char*& out) {
  const double quotient = target / factor;
  if (!std::isfinite(quotient)) {
    return CarryFault::NotFinite;
  }
  // 10^0 to 10^17 as doubles, all exact, so that no integer is converted in the loop.
  static constexpr auto kScales = [] {
    std::array<double, kMaxDecimals + 1> scales{};
    for (std::size_t d = 0; d < scales.size(); ++d) {
      scales[d] = static_cast<double>(kPowersOfTen[d]);
    }
    return scales;
  }();
  for (int decimals = 0; decimals <= kMaxDecimals; ++decimals) {
    const double scale = kScales[static_cast<std::size_t>(decimals)];
    const double units = std::nearbyint(quotient * scale);
    if (!(std::abs(units) <= kLargestExactInteger)) {
      break;
    }
    // Integer and power of ten are exact, and the text has at most 19 digits: the literal
    // reading divides the same two numbers, so the text needs no reading back.
    if (std::abs(units / scale * factor - target) <= exactTolerance) {
      WriteWithDecimals(static_cast<std::int64_t>(units), decimals, out);
      return std::nullopt;
    }
  }
  char* end = std::to_chars(out, out + kMaxDecimalText, quotient).ptr;
  if (std::abs(ReadBack(std::string_view(out, end), 0, factor) - target) > tolerance) {
    return CarryFault::Imprecise;
  }
  out = end;
  return std::nullopt;
}

// Writes exactly width digits, leading zeros included, that factor turns into target within
// tolerance.
std::optional<CarryFault> WriteFixedWidth(double target, double factor, std::int16_t width,
                                          double tolerance, char*& out) {
  const double quotient = target / factor;
  if (!std::isfinite(quotient)) {
    return CarryFault::NotFinite;
  }
  const double rounded = std::nearbyint(quotient);
  if (rounded < 0) {
    return CarryFault::NeedsSign;
  }
  if (rounded >= kLargestInteger) {
    return CarryFault::TooLarge;
  }
  char digits[24];
  const char* end =
      std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(rounded)).ptr;
  const auto count = static_cast<std::size_t>(end - static_cast<const char*>(digits));
  const auto fieldWidth = static_cast<std::size_t>(width);
  if (count > fieldWidth) {
    return CarryFault::TooLarge;
  }
  // Below 20 digits the literal reading gives the integer written, which is rounded: a wider
  // field is read back as its text.
  char* const text = out;
  char* const textEnd =
      std::copy(digits, digits + count, std::fill_n(text, fieldWidth - count, '0'));
  const double readBack = fieldWidth < kPowersOfTen.size()
                              ? rounded * factor
                              : ReadBack(std::string_view(text, textEnd), width, factor);
  if (std::abs(readBack - target) > tolerance) {
    return CarryFault::Imprecise;
  }
  out = textEnd;
  return std::nullopt;
}

// A number written by write into a text of its own.
LiteralNumber AsLiteral(std::size_t room, const auto& write) {
  LiteralNumber number;
  number.text.resize(room);
  char* end = number.text.data();
  number.fault = write(end);
  number.text.resize(number.fault ? 0 : static_cast<std::size_t>(end - number.text.data()));
  return number;
}

}  // namespace

std::string ShortestText(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

CoordinateWriter::CoordinateWriter(const MachineProfile& profile)
    : profile_(profile),
      millimetresPerMachineUnit_(excellon::MillimetresPer(profile.machineUnits)) {}

std::size_t CoordinateWriter::MaxText() const {
  return std::max(kMaxDecimalText,
                  static_cast<std::size_t>(std::max<std::int16_t>(profile_.drillCoordFix, 0)));
}

std::optional<CarryFault> CoordinateWriter::WriteCoordinate(double millimetres, char*& out) const {
  const double target = millimetres / millimetresPerMachineUnit_;
  const double tolerance = kCarryToleranceMm / millimetresPerMachineUnit_;
  if (profile_.drillCoordFix > 0) {
    return WriteFixedWidth(target, profile_.unit, profile_.drillCoordFix, tolerance, out);
  }
  return WriteDecimal(target, profile_.unit, tolerance,
                      kExactToleranceMm / millimetresPerMachineUnit_, out);
}

LiteralNumber CoordinateWriter::Coordinate(double millimetres) const {
  return AsLiteral(MaxText(), [&](char*& out) { return WriteCoordinate(millimetres, out); });
}

LiteralNumber CoordinateWriter::Diameter(double millimetres) const {
  return AsLiteral(kMaxDecimalText, [&](char*& out) {
    return WriteDecimal(millimetres / millimetresPerMachineUnit_, profile_.ddmUnit,
                        kCarryToleranceMm / millimetresPerMachineUnit_,
                        kExactToleranceMm / millimetresPerMachineUnit_, out);
  });
}

bool CoordinateWriter::FitsLine() const {
  // "X", the digits, "Y", the digits; a decimal number is never longer than a few dozen.
  return profile_.drillCoordFix <= 0 ||
         2 + 2 * static_cast<std::size_t>(profile_.drillCoordFix) <= kMaxLineLength;
}

}  // namespace kaltrovin::prepare
