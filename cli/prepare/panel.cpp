/*
 * Turns one board's holes into a panel's: PitchOf finds the step between neighbouring boards, and
 * RepeatBoard adds multiples of it to a copy of the holes for each position.
 */
#include "cli/prepare/panel.h"

#include <algorithm>

namespace kaltrovin::prepare {

PanelPitch PitchOf(const std::vector<excellon::Hole>& board, const Panel& panel) {
  if (panel.pitch) {
    return *panel.pitch;
  }
  // An empty board has no minimum or maximum to read below.
  if (board.empty()) {
    return {panel.gap, panel.gap};
  }
  auto [minX, maxX] = std::ranges::minmax(board, {}, &excellon::Hole::x);
  auto [minY, maxY] = std::ranges::minmax(board, {}, &excellon::Hole::y);
  // Holes from x = 5 to 45 with a gap of 2 give 42.
  return {maxX.x - minX.x + panel.gap, maxY.y - minY.y + panel.gap};
}

std::vector<excellon::Hole> RepeatBoard(const std::vector<excellon::Hole>& board,
                                        const Panel& panel, PanelPitch pitch) {
  std::vector<excellon::Hole> holes;
  holes.reserve(board.size() * panel.Boards());
  for (int row = 0; row < panel.rows; ++row) {
    for (int step = 0; step < panel.columns; ++step) {
      // With three columns, row 1 visits 2, 1, 0.
      const int column = row % 2 == 0 ? step : panel.columns - 1 - step;
      for (excellon::Hole hole : board) {
        hole.x += column * pitch.x;
        hole.y += row * pitch.y;
        holes.push_back(hole);
      }
    }
  }
  return holes;
}

}  // namespace kaltrovin::prepare
