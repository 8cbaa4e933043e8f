// A panel: the board's holes repeated in columns along X and rows along Y.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::prepare {

struct PanelPitch {
  double x = 0;  // millimetres from one board to the next
  double y = 0;
};

struct Panel {
  int columns = 1;
  int rows = 1;
  double gap = 2;                   // between the holes' extents of two boards (mm)
  std::optional<PanelPitch> pitch;  // given: the gap is not used

  std::size_t Boards() const {
    return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  }
};

// The most boards and the most holes a panel holds, which keep a mistyped count from filling the
// memory.
inline constexpr int kMaxPanelBoards = 10000;
inline constexpr std::size_t kMaxPanelHoles = 50'000'000;

// The pitch: as given, or the extent of the board's holes plus the gap.
PanelPitch PitchOf(const std::vector<excellon::Hole>& board, const Panel& panel);

// The holes of every board of the panel: board by board, along the first row, back along the
// second and so on, so that drilling them in this order never jumps across the panel.
std::vector<excellon::Hole> RepeatBoard(const std::vector<excellon::Hole>& board,
                                        const Panel& panel, PanelPitch pitch);

}  // namespace kaltrovin::prepare
