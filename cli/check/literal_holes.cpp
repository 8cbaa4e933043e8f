/*
 * Replays the conversion's reading of a drill file, line by line, and measures the area its holes
 * cover. Read carries coordinates and tool over from line to line, so it must see the lines in
 * order, those without holes included.
 */
#include "cli/check/literal_holes.h"

#include <algorithm>
#include <cmath>

#include "cli/check/text_util.h"
#include "settings/drill_settings.h"
#include "translate/drill_line.h"

namespace kaltrovin::check {
namespace {

// No board is wider than this, in millimetres.
constexpr double kWidestBoard = 1000;

}  // namespace

LiteralHoles::LiteralHoles(const DrillSettings& settings) : settings_(settings) {}

std::optional<LiteralHole> LiteralHoles::Read(std::string_view line) {
  DrillLine read = ReadDrillLine(line, settings_.drillCoordFix, digitBuffer_);
  const LineLetters& letters = read.letters;
  // Taken before the hole is built, so a tool change applies to a hole on its own line.
  if (letters.toolNo) {
    tool_ = *letters.toolNo;
  }
  if (letters.x == std::string_view::npos && letters.y == std::string_view::npos) {
    return std::nullopt;
  }
  if (letters.x != std::string_view::npos) {
    x_ = read.x;
  }
  if (letters.y != std::string_view::npos) {
    y_ = read.y;
  }
  // With unit 0.001 and ofsX 5, a read X of 10000 gives 15.
  return LiteralHole{x_ * settings_.unit + settings_.ofsX, y_ * settings_.unit + settings_.ofsY,
                     tool_};
}

void Extent::Add(const LiteralHole& hole, std::size_t line) {
  // The first hole sets the bounds; starting from zero would stretch the span to the origin.
  if (holes_ == 0) {
    minX_ = maxX_ = hole.x;
    minY_ = maxY_ = hole.y;
  }
  double before = std::max(maxX_ - minX_, maxY_ - minY_);
  minX_ = std::min(minX_, hole.x);
  maxX_ = std::max(maxX_, hole.x);
  minY_ = std::min(minY_, hole.y);
  maxY_ = std::max(maxY_, hole.y);
  if (std::max(maxX_ - minX_, maxY_ - minY_) > before) {
    farthestLine_ = line;
  }
  ++holes_;
}

std::optional<std::string> Extent::Problem() const {
  // A fixture of two holes may well repeat one; a board of three or more does not.
  constexpr std::size_t kFewestHoles = 3;
  if (holes_ < kFewestHoles) {
    return std::nullopt;
  }
  double width = maxX_ - minX_;
  double height = maxY_ - minY_;
  if (width == 0 && height == 0) {
    return "every one of the " + std::to_string(holes_) + " holes lies on one point, X " +
           NumberText(minX_) + " Y " + NumberText(minY_) + ": the coordinates are not read";
  }
  // Infinite coordinates can give a NaN span, for which the comparison is false, hence the
  // isfinite tests.
  if (std::max(width, height) > kWidestBoard || !std::isfinite(width) || !std::isfinite(height)) {
    return "the holes span " + NumberText(width) + " by " + NumberText(height) +
           " mm, more than any board (the last hole to widen it is on " + LineText(farthestLine_) +
           ")";
  }
  return std::nullopt;
}

}  // namespace kaltrovin::check
