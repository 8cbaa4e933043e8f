// What lines of a drill file, and lines of a companion report, state about units, kept zeros,
// digit format and tool diameters. Lines come in upper case, without line end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::excellon {

// What one line states. `word` is the part of the line that states it, for evidence.
struct Statement {
  std::optional<Units> units;
  std::optional<Zeros> zeros;
  std::optional<DigitFormat> format;
  std::string_view word;
};

// A header line: "INCH", "METRIC,TZ,000.000", "M71,TZ", "INCH,LZ".
Statement ReadUnitsLine(std::string_view line);
// A comment line: ";FILE_FORMAT=2:4", "; FORMAT={2:4/ absolute / inch / keep zeros}",
// "; Format  : 3.3 / Absolute / MM / Leading".
Statement ReadCommentStatement(std::string_view line);

struct ToolSize {
  int number = 0;
  double diameter = 0;              // millimetres
  Units given = Units::Millimetre;  // the units it was given in (mils count as inches)
};

// A comment naming a tool's size, as Allegro writes them where the file defines none:
// ";T01 Holesize 1. = 8.000000 Tolerance = ... PLATED MILS Quantity = 1873".
std::optional<ToolSize> ReadHolesizeComment(std::string_view line);

// What a companion report states: Eagle's .dri, Allegro's nc_param or log, Altium's .DRR.
struct ReportFacts {
  std::optional<Units> units;
  std::optional<Zeros> zeros;
  std::optional<DigitFormat> format;  // for a report that names the decimals alone, integers 0
  std::string formatEvidence;
  std::vector<ToolSize> tools;
};
ReportFacts ReadReport(std::string_view text);

// The text in upper case, for matching words in any case.
std::string UpperCase(std::string_view text);

}  // namespace kaltrovin::excellon
