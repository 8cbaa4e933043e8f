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

// The integer nearest to x in the current rounding mode (ties to even by default), as
// std::nearbyint gives it, without its library call on baseline x86-64 (measured: about a fifth
// of a hole's line): below 2^52, adding and taking away 2^52 of x's sign drops the fraction.
// Larger numbers, infinities and NaN are integers or no numbers already.
double NearestInteger(double x) {
  constexpr double kNoFraction = 4503599627370496.0;  // 2^52
  if (!(std::abs(x) < kNoFraction)) {
    return x;
  }
  const double shift = std::copysign(kNoFraction, x);
  return (x + shift) - shift;
}

// "00" to "99", the digits of each number below 100.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the decimal digits of value, at least count of them (zeros in front), so that they end
// at end; returns where they start. Two digits a step, as std::to_chars does.
char* WriteDigitsBefore(char* end, std::uint64_t value, int count) {
  while (value >= 100 || count > 2) {
    end -= 2;
    std::copy_n(&kDigitPairs[2 * (value % 100)], 2, end);
    value /= 100;
    count -= 2;
  }
  if (value >= 10 || count == 2) {
    end -= 2;
    std::copy_n(&kDigitPairs[2 * value], 2, end);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// Writes the text of an integer count of units of the last decimal so that it ends at end, and
// moves end to its start: 1234 with 2 decimals is "12.34", 5 with 3 decimals "0.005".
void WriteWithDecimalsBefore(std::int64_t units, int decimals, char*& end) {
  std::uint64_t magnitude =
      units < 0 ? -static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  char* start = end;
  if (decimals > 0) {
    const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
    start = WriteDigitsBefore(start, magnitude % scale, decimals);
    *--start = '.';
    magnitude /= scale;
  }
  start = WriteDigitsBefore(start, magnitude, 1);
  if (units < 0) {
    *--start = '-';
  }
  end = start;
}

// Writes a decimal number that factor turns into target, ending at end: the fewest decimals
// that read back exactly, else the shortest text of the quotient, if that comes within
// tolerance.
std::optional<CarryFault> WriteDecimalBefore(double target, double factor, double tolerance,
                                             double exactTolerance, char*& end) {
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
    const double units = NearestInteger(quotient * scale);
    if (!(std::abs(units) <= kLargestExactInteger)) {
      break;
    }
    // Integer and power of ten are exact, and the text has at most 19 digits: the literal
    // reading divides the same two numbers, so the text needs no reading back.
    if (std::abs(units / scale * factor - target) <= exactTolerance) {
      WriteWithDecimalsBefore(static_cast<std::int64_t>(units), decimals, end);
      return std::nullopt;
    }
  }
  char text[kMaxDecimalText];
  const char* const textEnd = std::to_chars(text, text + sizeof text, quotient).ptr;
  const std::string_view shortest(text, static_cast<std::size_t>(textEnd - text));
  if (std::abs(ReadBack(shortest, 0, factor) - target) > tolerance) {
    return CarryFault::Imprecise;
  }
  end = std::copy_backward(shortest.begin(), shortest.end(), end);
  return std::nullopt;
}

// Writes exactly width digits, leading zeros included, that factor turns into target within
// tolerance, ending at end; there must be room for 20 digits before end.
std::optional<CarryFault> WriteFixedWidthBefore(double target, double factor, std::int16_t width,
                                                double tolerance, char*& end) {
  const double quotient = target / factor;
  if (!std::isfinite(quotient)) {
    return CarryFault::NotFinite;
  }
  const double rounded = NearestInteger(quotient);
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

std::optional<CarryFault> CoordinateWriter::WriteCoordinateBefore(double millimetres,
                                                                  char*& end) const {
  const double target = millimetres / millimetresPerMachineUnit_;
  if (profile_.drillCoordFix > 0) {
    return WriteFixedWidthBefore(target, profile_.unit, profile_.drillCoordFix, tolerance_, end);
  }
  return WriteDecimalBefore(target, profile_.unit, tolerance_, exactTolerance_, end);
}

LiteralNumber CoordinateWriter::Coordinate(double millimetres) const {
  return AsLiteral(MaxText(), [&](char*& end) { return WriteCoordinateBefore(millimetres, end); });
}

LiteralNumber CoordinateWriter::Diameter(double millimetres) const {
  return AsLiteral(kMaxDecimalText, [&](char*& end) {
    return WriteDecimalBefore(millimetres / millimetresPerMachineUnit_, profile_.ddmUnit,
                              tolerance_, exactTolerance_, end);
  });
}

bool CoordinateWriter::FitsLine() const {
  // "X", the digits, "Y", the digits; a decimal number is never longer than a few dozen.
  return profile_.drillCoordFix <= 0 ||
         2 + 2 * static_cast<std::size_t>(profile_.drillCoordFix) <= kMaxLineLength;
}

}  // namespace kaltrovin::prepare
