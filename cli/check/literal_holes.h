// The holes as the conversion drills them: every line with an "X" or a "Y" (and no "XY"), with
// modal coordinates, scaled by `unit` and shifted by `ofs`, and the tool of the last "T".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kaltrovin {
struct DrillSettings;
}

namespace kaltrovin::check {

struct LiteralHole {
  double x = 0;  // in the program's units
  double y = 0;
  std::int32_t tool = 0;
};

class LiteralHoles {
 public:
  explicit LiteralHoles(const DrillSettings& settings);
  // The hole the conversion drills for this line, if any.
  std::optional<LiteralHole> Read(std::string_view line);

 private:
  const DrillSettings& settings_;
  std::string digitBuffer_;  // for coordinates of 20 digits or more
  double x_ = 0;             // modal, before scaling
  double y_ = 0;
  std::int32_t tool_ = 0;
};

// The span of the holes, for the finding about an extent that no board has.
class Extent {
 public:
  void Add(const LiteralHole& hole, std::size_t line);
  // The finding's message, where the holes span more than a board can, or all lie on one point.
  std::optional<std::string> Problem() const;

 private:
  std::size_t holes_ = 0;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  std::size_t farthestLine_ = 0;
};

}  // namespace kaltrovin::check
