// The drill map of a program as SVG: a title with the drill file's name and counts, one mark per
// hole at its output coordinates (Y up as on the machine table) that tells its tool, diameter,
// position and source line when hovered, the origin and the axes with their lengths, one mark per
// tool, a legend and a scale bar.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>

#include "cli/convert/drill_record.h"
#include "cli/convert/program_unit.h"

namespace kaltrovin {

enum class MarkShape { Circle, Square, Diamond, Triangle };

// How the holes of one tool are drawn.
struct ToolMark {
  std::string_view colour;  // "#rrggbb"
  MarkShape shape;
};

// The number of colours of a palette for categorical data that the tools take in turn; each round
// of them takes the next shape, so that 28 tools have marks of their own.
inline constexpr std::size_t kToolColours = 7;

// The mark of the index-th tool of a board, counted in the order of tool numbers from 0. Tools
// whose marks are equal lie kToolColours x 4 apart.
ToolMark ToolMarkAt(std::size_t index);

// What the picture says beside the holes: the drill file's name (in the system's encoding) and
// the unit of the program's lengths.
struct PreviewLabels {
  std::string_view drillName;
  LengthUnit unit = LengthUnit::Unknown;
};

// A slot of the program, in output units: a line, or an arc about its centre, that its tool's hits
// drill.
struct SlotShape {
  ToolKey tool;
  double startX = 0;
  double startY = 0;
  double endX = 0;
  double endY = 0;
  bool arc = false;
  double centreX = 0;
  double centreY = 0;
  bool clockwise = false;
};

// Writes the picture of the holes a record kept to stream as it goes; whether all of it was
// written. A hole is drawn with its tool's mark at its radius (a hole too small to be seen
// larger, which the legend says), or as a small cross where that radius is 0; a hole whose line
// has an X or Y without a number is ringed; a hole whose coordinates are not finite cannot be
// placed. Each slot is drawn beneath the holes as its true outline, the area its tool sweeps (a
// stadium, or an arc band with round ends), in its tool's colour.
bool WritePreview(const DrillRecord& record, const PreviewLabels& labels, std::FILE* stream,
                  std::span<const SlotShape> slots = {});

}  // namespace kaltrovin
