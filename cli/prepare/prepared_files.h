// The two files of a preparation, in memory: the drill file in the literal form (the lines that
// mark it, then one line per hole with X and Y and a tool line where the tool changes) and the
// tool table.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/prepare/literal_form.h"
#include "cli/prepare/source_lines.h"
#include "cli/prepare/tool_numbers.h"
#include "excellon/excellon.h"
#include "platform/files.h"

namespace kaltrovin::prepare {

// A tool that drills holes.
struct ToolUse {
  int fileNumber = 0;
  int tableNumber = 0;             // the number in both files written
  std::optional<double> diameter;  // millimetres; none: the drill file defines none
  std::size_t holes = 0;           // round holes
  std::size_t slots = 0;           // slots and routed paths drilled as hits
  std::size_t hits = 0;            // the holes that drill them
  std::size_t firstLine = 0;       // the board line of its first hole
};

// The tools of holes that come tool by tool, each counted as it drills (fileNumber is the holes'
// tool), in the order of their first hole.
class ToolTally {
 public:
  // Counts a hole, whose slot (if any) slots names; returns the index of its tool among Tools().
  std::size_t Add(const excellon::Hole& hole, std::span<const excellon::Slot> slots) {
    if (last_ == kNone || tools_[last_].fileNumber != hole.tool) {
      last_ = IndexOf(hole);
    }
    ToolUse& use = tools_[last_];
    if (hole.slot == excellon::kNoSlot) {
      ++use.holes;
    } else {
      ++use.hits;
      use.slots += paths_[last_].insert(slots[hole.slot].path).second ? 1 : 0;
    }
    return last_;
  }
  void Add(std::span<const excellon::Hole> holes, std::span<const excellon::Slot> slots) {
    for (const excellon::Hole& hole : holes) {
      Add(hole, slots);
    }
  }
  const std::vector<ToolUse>& Tools() const { return tools_; }
  // The tools that drill holes.
  std::set<int> Numbers() const;

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t IndexOf(const excellon::Hole& hole);

  std::vector<ToolUse> tools_;
  std::vector<std::set<std::size_t>> paths_;  // of each tool's slots drilled
  std::map<int, std::size_t> index_;
  std::size_t last_ = kNone;
};

// Where holes come in an order: first a rank (the pass of a program), then the place within it.
using HoleOrder = std::pair<std::size_t, std::size_t>;

// The extent of holes and those beyond the reach of any machine's table, gathered hole by hole or
// from groups of them in any order, so that the result is the one of the holes in their order:
// the extent's values as std::ranges::minmax gives them, the farthest hole the first of them.
class HoleSpread {
 public:
  // Beyond this from 0,0 (millimetres) no machine's table reaches.
  static constexpr double kFarthestReach = 2000;

  // A hole that comes after those added: the lowest is taken where it is lower, the highest
  // where it is as high, as TakeLow and TakeHigh do for a later order.
  void Add(const excellon::Hole& hole, HoleOrder order) {
    ++holes_;
    if (hole.x < minX_.value) {
      minX_ = {hole.x, order};
    }
    if (hole.x >= maxX_.value) {
      maxX_ = {hole.x, order};
    }
    if (hole.y < minY_.value) {
      minY_ = {hole.y, order};
    }
    if (hole.y >= maxY_.value) {
      maxY_ = {hole.y, order};
    }
    // Within a square this wide, nothing is as far as kFarthestReach: no distance to work out.
    constexpr double kNear = 1414;
    if (std::abs(hole.x) <= kNear && std::abs(hole.y) <= kNear) {
      return;
    }
    const double distance = std::hypot(hole.x, hole.y);
    if (distance > kFarthestReach) {
      TakeFar(1, {distance, order}, hole);
    }
  }
  // Takes in the holes of another group.
  void Merge(const HoleSpread& other);
  // Gives every order of the holes this rank.
  void Rank(std::size_t rank);

  std::size_t Holes() const { return holes_; }
  double MinX() const { return minX_.value; }
  double MaxX() const { return maxX_.value; }
  double MinY() const { return minY_.value; }
  double MaxY() const { return maxY_.value; }
  // How many holes lie beyond kFarthestReach, and the farthest; none where none does.
  std::size_t Far() const { return far_; }
  const excellon::Hole& Farthest() const { return farthest_; }

 private:
  struct Extreme {
    double value = 0;
    HoleOrder order;
  };
  // The first of the lowest, the last of the highest, as std::ranges::minmax gives them.
  static void TakeLow(Extreme& kept, const Extreme& other) {
    if (other.value < kept.value || (other.value == kept.value && other.order < kept.order)) {
      kept = other;
    }
  }
  static void TakeHigh(Extreme& kept, const Extreme& other) {
    if (other.value > kept.value || (other.value == kept.value && other.order > kept.order)) {
      kept = other;
    }
  }
  // The first of the farthest.
  void TakeFar(std::size_t count, const Extreme& distance, const excellon::Hole& hole) {
    if (far_ == 0 || distance.value > farthestDistance_.value ||
        (distance.value == farthestDistance_.value && distance.order < farthestDistance_.order)) {
      farthestDistance_ = distance;
      farthest_ = hole;
    }
    far_ += count;
  }

  // The holes written are finite: every one is below the first lowest and above the first
  // highest.
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();
  std::size_t holes_ = 0;
  Extreme minX_{kInfinity, {}};
  Extreme maxX_{-kInfinity, {}};
  Extreme minY_{kInfinity, {}};
  Extreme maxY_{-kInfinity, {}};
  std::size_t far_ = 0;
  Extreme farthestDistance_;
  excellon::Hole farthest_;
};

struct PreparedFiles {
  std::string drill;  // empty where it was written to a stream as it was made
  std::string toolTable;
  std::vector<ToolUse> tools;  // by table number
  HoleSpread spread;           // of the holes written
};

struct Preparation {
  std::optional<PreparedFiles> files;  // none: failure says why
  std::string failure;                 // a message for the user, with the drill file's name
};

// "12.700 mm": how messages and the summary give a length.
std::string MillimetreText(double millimetres);

// Where a tool of a drill file drills in the program: the rank of its pass and the program's
// tool.
struct ProgramPlace {
  std::size_t rank = 0;
  int number = 0;
};

// The lines of holes that come as a drill file has them, tool by tool in runs, written for the
// profile as they come into a temporary file, with what the tool table and the summary need of
// each tool: the holes are not kept. Write puts the drill file together from it, tool by tool,
// once the program's order is known.
class HoleSpill {
 public:
  // Writes into file, a temporary file of its own.
  HoleSpill(const MachineProfile& profile, File file);
  HoleSpill(const HoleSpill&) = delete;
  HoleSpill& operator=(const HoleSpill&) = delete;
  ~HoleSpill();

  // The next holes, placed, and the slots so far that they name.
  void Add(std::span<const excellon::Hole> holes, std::span<const excellon::Slot> slots);
  // The tools, in the order of their first hole.
  const ToolTally& Tools() const;

  // WritePrepared for these holes: place gives each tool of Tools() its place in the program,
  // or none where its holes are left out; tools are the program's, with their diameters. Fails
  // as WritePrepared does, and where the temporary file cannot be written or read back.
  Preparation Write(const std::vector<std::optional<ProgramPlace>>& place,
                    const std::vector<excellon::Tool>& tools, const SourceLines& sources,
                    std::FILE* drillStream = nullptr);

  // Whether Write failed for its temporary file, which could not be written (a full disk).
  bool Unwritten() const { return unwritten_; }

  // The temporary file and what was counted of each tool, as the writing defines them.
  struct Lines;

 private:
  std::unique_ptr<Lines> lines_;
  bool unwritten_ = false;
};

// Writes the holes in their order and the diameters of the tools that drill them, for the
// profile. Fails where a number cannot be written for it, or where the tool table has no room;
// the holes' lines are board lines of the sources. With drillStream, the drill file's text is
// written to it as it is made, in pieces, and not kept: after a failure the stream holds a part
// of it; a write error stays on the stream.
Preparation WritePrepared(const excellon::Drill& drill, const MachineProfile& profile,
                          const SourceLines& sources, std::FILE* drillStream = nullptr);

}  // namespace kaltrovin::prepare
