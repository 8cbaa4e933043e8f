// The drill file's movements as read, with their numbers as written: what stays of the file once
// its lines are read, so that the holes can be placed once the digit format is decided.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "excellon/excellon.h"
#include "excellon/words.h"

namespace kaltrovin::excellon {

enum class MotionKind : std::uint8_t {
  Drill,    // move to X, Y and drill
  Move,     // move to X, Y without drilling: routing and slots
  Repeat,   // drill `repeats` more holes, each X, Y further on
  ZeroSet,  // G93: the coordinates that follow are relative to X, Y
};

// The units a statement of the file set, where one did.
enum class StatedUnits : std::uint8_t { None, Millimetre, Inch };

struct Motion {
  MotionKind kind = MotionKind::Drill;
  StatedUnits units = StatedUnits::None;
  bool incremental = false;
  int repeats = 0;
  int tool = 0;
  std::size_t line = 0;
  Number x;
  Number y;
};

// In blocks, so that growing never holds two copies.
using Motions = std::deque<Motion>;

// How the numbers are read: the decided units (for motions under no statement), the kept zeros
// and the digit format.
struct NumberReading {
  Units units = Units::Inch;
  bool unitsOverride = false;  // the units apply to every motion, whatever the file stated
  Zeros zeros = Zeros::Trailing;
  DigitFormat format;
  // A prepared file's coordinates: each number read as the conversion reads it, in millimetres
  // per unit; units, zeros and format then play no part.
  struct Literal {
    double millimetresPerUnit = 1;
    std::int16_t drillCoordFix = 0;
  };
  std::optional<Literal> literal;
};

Units UnitsOf(StatedUnits stated, const NumberReading& reading);

// Places the holes of the motions, at most limit of them.
std::vector<Hole> PlaceHoles(const Motions& motions, const NumberReading& reading,
                             std::size_t limit = static_cast<std::size_t>(-1));

// Whether the motions read so place exactly these holes, without keeping a second copy of them.
bool PlacesTheSameHoles(const Motions& motions, const NumberReading& reading,
                        const std::vector<Hole>& holes);

}  // namespace kaltrovin::excellon
