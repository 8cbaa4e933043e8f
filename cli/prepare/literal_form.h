// Numbers written so that the conversion's literal reading gives them back: coordinates for the
// profile's `unit` and `drillCoordFix`, tool table diameters for its `ddmUnit`.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "excellon/excellon.h"
#include "text/digits.h"

namespace kaltrovin::prepare {

// What of the user's machine profile decides how a prepared file must be written.
struct MachineProfile {
  double unit = 0.0254;            // machine units per coordinate unit
  std::int16_t drillCoordFix = 0;  // digits of a fixed-width coordinate; 0: decimal numbers
  double ddmUnit = 1;              // machine units per tool table unit
  excellon::Units machineUnits = excellon::Units::Millimetre;
};

// How far a written number may lie from the true value once read back (millimetres): half of
// 0.001 mm, so that it comes out right to 0.001 mm, and a hair more, so that a position exactly
// halfway between two steps of the profile passes despite the rounding of doubles.
inline constexpr double kCarryToleranceMm = 0.0005 + 1e-9;

// The longest decimal text written: a sign, 17 digits, a point and 17 decimals, or a shortest
// round-trip form.
inline constexpr std::size_t kMaxDecimalText = 40;

// Why a coordinate cannot be written for the profile.
enum class CarryFault {
  NeedsSign,  // fixed-width digits carry no sign
  TooLarge,   // more digits than drillCoordFix holds
  Imprecise,  // the profile's steps are coarser than 0.001 mm here
  NotFinite,  // unit 0, or a position no number gives
};

// The text of one number for the literal reading, or why there is none.
struct LiteralNumber {
  std::string text;
  std::optional<CarryFault> fault;
};

class CoordinateWriter {
 public:
  explicit CoordinateWriter(const MachineProfile& profile);

  // The text behind an "X" or a "Y" that the conversion reads as this position (millimetres).
  LiteralNumber Coordinate(double millimetres) const;
  // The same text written so that it ends at end, which moves to its start; there must be room
  // for MaxText() characters before end. A hole's line is built on the stack, backwards from its
  // line end, so that no text is measured or moved. Inline, below.
  std::optional<CarryFault> WriteCoordinateBefore(double millimetres, char*& end) const;
  std::size_t MaxText() const;
  // The text of a tool table diameter (millimetres) that ddmUnit turns into the machine's units.
  LiteralNumber Diameter(double millimetres) const;
  // Whether a line with both coordinates fits into the conversion's line length.
  bool FitsLine() const;

 private:
  MachineProfile profile_;
  double millimetresPerMachineUnit_;
  double tolerance_;       // kCarryToleranceMm in the machine's units
  double exactTolerance_;  // what reads back as exact, in the machine's units
  // The decimals of the coordinate written last, tried first for the next: a guess that is
  // proven before it is used, so that it changes no text, only the time.
  mutable std::size_t decimalsHint_ = 0;
};

// The shortest text that reads back as value, for messages: "0.00254".
std::string ShortestText(double value);

// The parts of WriteCoordinateBefore, which is inline, always: it writes both numbers of every
// hole's line. Left to the link-time optimiser, the decimal writing and its digits stayed
// functions of their own, measured at about 50 more instructions per hole.
namespace literal_detail {

// 2^52: every double from here up is an integer. 2^53: every integer up to here is a double.
inline constexpr double kNoFraction = 4503599627370496.0;
inline constexpr double kLargestExactInteger = 9007199254740992.0;

// The integer nearest to x in the current rounding mode (ties to even by default), as
// std::nearbyint gives it, without its library call on baseline x86-64: below 2^52, adding and
// taking away shift, which is 2^52 with the sign of x, drops the fraction. Larger numbers,
// infinities and NaN are integers or no numbers already. A caller that rounds many numbers of
// one sign takes shift once.
inline double NearestInteger(double x, double shift) {
  return std::abs(x) < kNoFraction ? (x + shift) - shift : x;
}

inline double SignedShift(double x) {
  return std::copysign(kNoFraction, x);
}

// "00" to "99", the digits of each number below 100.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the decimal digits of value, at least count of them (zeros in front), so that they end
// at end; returns where they start. Two digits a step, as std::to_chars does.
[[gnu::always_inline]] inline char* WriteDigitsBefore(char* end, std::uint64_t value, int count) {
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
[[gnu::always_inline]] inline void WriteWithDecimalsBefore(std::int64_t units, std::size_t decimals,
                                                           char*& end) {
  std::uint64_t magnitude =
      units < 0 ? -static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  char* start = end;
  if (decimals > 0) {
    const std::uint64_t scale = kPowersOfTen[decimals];
    start = WriteDigitsBefore(start, magnitude % scale, static_cast<int>(decimals));
    *--start = '.';
    magnitude /= scale;
  }
  start = WriteDigitsBefore(start, magnitude, 1);
  if (units < 0) {
    *--start = '-';
  }
  end = start;
}

// 10^0 to 10^17 as doubles, all exact, so that no integer is converted in the loop.
inline constexpr std::array<double, 18> kScales = [] {
  std::array<double, 18> scales{};
  for (std::size_t d = 0; d < scales.size(); ++d) {
    scales[d] = static_cast<double>(kPowersOfTen[d]);
  }
  return scales;
}();

// Whether the number with the given decimals nearest to the quotient, units of the last
// decimal, is the text for target: factor turns it into target as good as exactly. Integer
// and power of ten are exact, and the text has at most 19 digits: the literal reading divides
// the same two numbers, so the text needs no reading back.
inline bool ReadsAsTarget(double units, std::size_t decimals, double factor, double target,
                          double exactTolerance) {
  return std::abs(units / kScales[decimals] * factor - target) <= exactTolerance;
}

// Whether units with the given decimals, which read as target, are the fewest decimals that
// do: where its last digit is not 0, every number of fewer decimals differs from it by at
// least a step of its last decimal, which factor turns into more than twice the tolerance plus
// what rounding can take off (6.1 times 2^-53 of the target; 4e-15 is ample).
inline bool FewestDecimals(std::int64_t units, std::size_t decimals, double factor, double target,
                           double exactTolerance) {
  return units % 10 != 0 &&
         std::abs(factor) >
             kScales[decimals] * (2 * exactTolerance + 4e-15 * (std::abs(target) + exactTolerance));
}

// The shortest text of quotient, written to end at end, if factor turns it into target within
// tolerance: where no number of up to 17 decimals is exact.
std::optional<CarryFault> WriteShortestBefore(double quotient, double target, double factor,
                                              double tolerance, char*& end);

// Writes a decimal number that factor turns into target, ending at end: the fewest decimals
// that read back exactly, else the shortest text of the quotient, if that comes within
// tolerance. hint, the decimals of the number before, is tried first: where it reads as target
// and provably no fewer decimals do, the search from 0 decimals is left out (the positions of a
// file mostly have as many decimals as each other). It is set to the decimals written.
[[gnu::always_inline]] inline std::optional<CarryFault> WriteDecimalBefore(
    double target, double factor, double tolerance, double exactTolerance, std::size_t& hint,
    char*& end) {
  const double quotient = target / factor;
  if (!std::isfinite(quotient)) {
    return CarryFault::NotFinite;
  }
  const double shift = SignedShift(quotient);  // quotient times a scale keeps its sign
  if (hint > 0) {
    const double units = NearestInteger(quotient * kScales[hint], shift);
    if (std::abs(units) <= kLargestExactInteger &&
        ReadsAsTarget(units, hint, factor, target, exactTolerance) &&
        FewestDecimals(static_cast<std::int64_t>(units), hint, factor, target, exactTolerance)) {
      WriteWithDecimalsBefore(static_cast<std::int64_t>(units), hint, end);
      return std::nullopt;
    }
  }
  for (std::size_t decimals = 0; decimals < kScales.size(); ++decimals) {
    const double units = NearestInteger(quotient * kScales[decimals], shift);
    if (!(std::abs(units) <= kLargestExactInteger)) {
      break;
    }
    if (ReadsAsTarget(units, decimals, factor, target, exactTolerance)) {
      WriteWithDecimalsBefore(static_cast<std::int64_t>(units), decimals, end);
      hint = decimals;
      return std::nullopt;
    }
  }
  return WriteShortestBefore(quotient, target, factor, tolerance, end);
}

// Writes exactly width digits, leading zeros included, that factor turns into target within
// tolerance, ending at end; there must be room for 20 digits before end.
std::optional<CarryFault> WriteFixedWidthBefore(double target, double factor, std::int16_t width,
                                                double tolerance, char*& end);

}  // namespace literal_detail

[[gnu::always_inline]] inline std::optional<CarryFault> CoordinateWriter::WriteCoordinateBefore(
    double millimetres, char*& end) const {
  const double target = millimetres / millimetresPerMachineUnit_;
  if (profile_.drillCoordFix > 0) {
    return literal_detail::WriteFixedWidthBefore(target, profile_.unit, profile_.drillCoordFix,
                                                 tolerance_, end);
  }
  return literal_detail::WriteDecimalBefore(target, profile_.unit, tolerance_, exactTolerance_,
                                            decimalsHint_, end);
}

}  // namespace kaltrovin::prepare
