// The line that `kaltrovin prepare` writes into a drill file to say which profile it was written
// for. A comment, so that the conversion's literal reading skips it, and one that the Excellon
// reader takes as the file's statement of how its coordinates read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "excellon/excellon.h"

namespace kaltrovin::excellon {

// The mark's comment line, without line end: ";kaltrovin prepare unit=0.0254 drillCoordFix=0
// machine=mm". It holds no upper-case "T", "X" or "Y", which the conversion reads anywhere.
std::string PreparedMarkLine(const PreparedFor& prepared);

// "unit=0.0254 drillCoordFix=0": the values as the mark and the messages about it give them.
std::string PreparedValuesText(double unit, std::int16_t drillCoordFix);

// The units line that goes before the mark where the coordinates are a power of ten of
// millimetres ("M71") or inches ("M72"), for readers that do not know the mark; empty otherwise.
std::string_view PreparedUnitsLine(const PreparedFor& prepared);

// What a line states if it is a mark, in any case, with or without surrounding blanks.
std::optional<PreparedFor> ReadPreparedMark(std::string_view line);

// The mark among the first lines of a drill file's text, where prepare writes it.
std::optional<PreparedFor> FindPreparedMark(std::string_view start);
// The same for the start of a stream, which it reads from where it stands.
std::optional<PreparedFor> FindPreparedMark(std::FILE* stream);

// Millimetres per coordinate unit of a prepared file.
double MillimetresPerUnit(const PreparedFor& prepared);

}  // namespace kaltrovin::excellon
