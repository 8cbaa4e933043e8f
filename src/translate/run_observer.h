// Events of a run, for hosts that describe what the program says (the command's summary and
// preview). The module passes no observer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kaltrovin {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The tool table gave this tool a radius (in output units).
  virtual void ToolDefined(std::int32_t /*toolNo*/, double /*radius*/) {}
  // A tool line was written with this tool and radius.
  virtual void ToolLine(std::int32_t /*toolNo*/, double /*radius*/) {}
  // A coordinate line was written with these coordinates (in output units), from the drill
  // file's line sourceLine (counted from 1). letterWithoutNumber: an X or Y of its line has no
  // number behind it (the Y of a comment ";TYPE=PLATED"), so that coordinate is 0.
  virtual void CoordinateLine(double /*x*/, double /*y*/, bool /*letterWithoutNumber*/,
                              std::size_t /*sourceLine*/) {}
  // The coordinate line just told of cuts a slot (G85) or moves in a routed path (G00 to G03):
  // the program drills one hole there, where the file means a slot.
  virtual void SlotOrPathLine(std::size_t /*sourceLine*/) {}
};

}  // namespace kaltrovin
