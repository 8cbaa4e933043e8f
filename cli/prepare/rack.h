// The drills a machine holds, and which of them drills a hole of the board.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaltrovin::prepare {

// Sizes within half a micrometre are one: the prepared files carry no finer step, and a size
// given in inches comes to a few tenths of a micrometre off the round millimetre size meant.
inline constexpr double kSameSizeMm = 0.0005;

struct RackDrill {
  double diameter = 0;   // millimetres
  int number = 0;        // the tool number: as the rack gives it, else its place in the rack
  std::size_t line = 0;  // the rack file's line
};

// The drills in the order of the rack file.
using Rack = std::vector<RackDrill>;

struct RackReading {
  Rack rack;
  std::string error;  // "rack.txt:3: ...": why the rack cannot be used; empty when it can
};

// Reads a rack file: a drill per line, its diameter (mm; "inch", "in" or "mil" after it, with
// or without a blank, give other units) and optionally its tool number ("T12", or a whole number
// beside a diameter with a decimal point: "0.8 12", "12 0.8"), in either order; blank lines and
// everything from '#' on are left out. The numbers are all given or none, each 1 to 100 and
// once; without them the drills are numbered 1, 2, ... in the order of the file.
RackReading ReadRack(std::string_view text, std::string_view rackName);

// How far a drill may be from the size to drill (millimetres).
struct Tolerance {
  double undersize = 0;
  double oversize = 0.05;
};

// The drill that drills a size, or the nearest ones on both sides where none may.
struct RackFit {
  std::optional<std::size_t> drill;  // index into the rack
  std::optional<std::size_t> below;  // the largest drill smaller than the size allows
  std::optional<std::size_t> above;  // the smallest drill larger than the size allows
};

// The smallest drill at least size - undersize and at most size + oversize, each limit widened by
// kSameSizeMm; the first in the rack among equal ones.
RackFit FitDrill(const Rack& rack, double size, const Tolerance& tolerance);

}  // namespace kaltrovin::prepare
