// Numbers written so that the conversion's literal reading gives them back: coordinates for the
// profile's `unit` and `drillCoordFix`, tool table diameters for its `ddmUnit`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "excellon/excellon.h"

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
  // line end, so that no text is measured or moved.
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
};

// The shortest text that reads back as value, for messages: "0.00254".
std::string ShortestText(double value);

}  // namespace kaltrovin::prepare
