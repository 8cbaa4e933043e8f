// The drill file's movements as read, with their numbers as written: what stays of the file once
// its lines are read, so that the holes can be placed once the digit format is decided.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "excellon/excellon.h"
#include "excellon/numbers.h"

namespace kaltrovin::excellon {

enum class MotionKind : std::uint8_t {
  Drill,    // move to X, Y and drill
  Move,     // move to X, Y without drilling: routing and slots
  Repeat,   // drill `repeats` more holes, each X, Y further on
  ZeroSet,  // G93: the coordinates that follow are relative to X, Y
  Cut,      // cut a slot from where the tool stands to X, Y: a line, or an arc (Motion::turn)
};

// The way an arc turns; None for a straight cut.
enum class Turn : std::uint8_t { None, Clockwise, Anticlockwise };

// The units a statement of the file set, where one did.
enum class StatedUnits : std::uint8_t { None, Millimetre, Inch };

struct Motion {
  MotionKind kind = MotionKind::Drill;
  StatedUnits units = StatedUnits::None;
  bool incremental = false;
  Turn turn = Turn::None;
  int repeats = 0;
  int tool = 0;
  std::uint32_t arc = 0;  // an arc's words: 1 + their index in the ArcList; 0 for none
  std::size_t line = 0;
  Number x;
  Number y;
};

// In blocks, so that growing never holds two copies.
using Motions = std::deque<Motion>;

// What gives an arc its centre, as written: its radius (A), or its centre from the start (I, J).
struct ArcWords {
  Number radius;
  Number i;
  Number j;
};
// Apart from the motions, which arcs are too rare to make larger.
using ArcList = std::deque<ArcWords>;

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

// The holes that the drills and repeats of the motions make, without placing them.
std::size_t HoleCount(const Motions& motions);

// How slots are drilled: as hits of their tool, spaced for the cusp, or not at all.
struct SlotDrilling {
  SlotMode mode = SlotMode::Leave;
  double cusp = kDefaultSlotCusp;
  std::map<int, double> diameters;  // millimetres, by tool; a tool without one hits the ends
};

// A slot that needs more hits than this is no slot a file means (a metre with a 0.2 mm tool
// takes about 10,300): it is left out, so that a few bytes of a file cannot fill memory.
inline constexpr std::size_t kMostHitsPerSlot = 20'000;

struct PlacedDrill {
  std::vector<Hole> holes;
  std::vector<Slot> slots;
  std::vector<std::size_t> undrilledSlots;  // the lines of slots too long to drill as hits
};

// Places the holes, the slots and the slots' hits of the motions, at most limit holes and hits.
PlacedDrill PlaceDrill(const Motions& motions, const ArcList& arcs, const NumberReading& reading,
                       const SlotDrilling& drilling,
                       std::size_t limit = static_cast<std::size_t>(-1));

// Places the holes of the motions, at most limit of them; slots place none.
std::vector<Hole> PlaceHoles(const Motions& motions, const NumberReading& reading,
                             std::size_t limit = static_cast<std::size_t>(-1));

// Whether two placings put every hole in the same place, in the same order.
bool SameHoles(const std::vector<Hole>& a, const std::vector<Hole>& b);

}  // namespace kaltrovin::excellon
