// What a run's program says, gathered from the run's events: the holes, the tools that drill
// them, and where they lie. The summary and the preview are made from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "cli/common/progress.h"
#include "translate/run_observer.h"

namespace kaltrovin {

// A tool of the program: its number, or none for the holes before the first tool line.
using ToolKey = std::optional<std::int32_t>;

struct ToolUse {
  double radius = 0;  // as the tool line printed it, in output units
  std::size_t holes = 0;
};

// A hole as the preview keeps it, in 24 bytes: a board may have millions.
struct Hole {
  // The largest source line a hole keeps; a later line keeps this.
  static constexpr std::uint32_t kLastLine = (std::uint32_t{1} << 30) - 1;

  double x;  // output units
  double y;
  std::int32_t toolNo;            // when hasTool
  std::uint32_t sourceLine : 30;  // the drill file's line, counted from 1
  std::uint32_t hasTool : 1;
  std::uint32_t letterWithoutNumber : 1;  // its line has an X or Y without a number
  ToolKey Tool() const { return hasTool ? ToolKey(toolNo) : std::nullopt; }
};
static_assert(sizeof(Hole) <= 24);

// The smallest rectangle that holds every hole.
struct Extent {
  double minX;
  double maxX;
  double minY;
  double maxY;
};

class DrillRecord final : public RunObserver {
 public:
  // keepHoles: keep every hole too (the preview draws them; the summary needs only counts).
  // progress, if given, learns of every hole.
  explicit DrillRecord(bool keepHoles, Progress* progress = nullptr)
      : keepHoles_(keepHoles), progress_(progress) {}

  void ToolDefined(std::int32_t toolNo, double radius) override;
  void ToolLine(std::int32_t toolNo, double radius) override;
  void CoordinateLine(double x, double y, bool letterWithoutNumber,
                      std::size_t sourceLine = 0) override;
  void SlotOrPathLine(std::size_t sourceLine) override;

  // The tools that drill at least one hole, by key.
  const std::map<ToolKey, ToolUse>& Tools() const { return tools_; }
  // Whether the run's tool table gave the tool a radius.
  bool IsDefined(std::int32_t toolNo) const { return defined_.contains(toolNo); }
  std::size_t HoleCount() const;
  // The holes whose line has an X or a Y without a number (such as a comment ";TYPE=PLATED").
  std::size_t HolesFromLettersWithoutNumber() const { return lettersWithoutNumber_; }
  // The coordinate lines that cut a slot or move in a routed path, and the first of them.
  std::size_t SlotOrPathLines() const { return slotOrPathLines_; }
  std::size_t FirstSlotOrPathLine() const { return firstSlotOrPathLine_; }
  // The extent of the holes whose coordinates are finite numbers; none if there is no such hole.
  const std::optional<Extent>& HoleExtent() const { return extent_; }
  // Every hole in the order of the program; empty unless kept.
  const std::vector<Hole>& Holes() const { return holes_; }

 private:
  bool keepHoles_;
  Progress* progress_;
  std::size_t holesRead_ = 0;
  std::set<std::int32_t> defined_;
  ToolKey currentTool_;
  double currentRadius_ = 0;
  ToolUse* currentUse_ = nullptr;  // the entry of the current tool, once it drills a hole
  std::map<ToolKey, ToolUse> tools_;
  std::size_t lettersWithoutNumber_ = 0;
  std::size_t slotOrPathLines_ = 0;
  std::size_t firstSlotOrPathLine_ = 0;
  std::optional<Extent> extent_;
  std::vector<Hole> holes_;
};

}  // namespace kaltrovin
