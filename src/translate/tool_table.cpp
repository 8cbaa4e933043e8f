/*
 * Fills the table of tool radii from text lines: one function scans a single line without any
 * memory of earlier ones, the other merges the results into a tool number and a diameter kept
 * across lines, and stores a radius once both are known.
 */
#include "translate/tool_table.h"

#include <string>
#include <string_view>

#include "platform/messages.h"
#include "platform/platform.h"
#include "text/scan.h"
#include "translate/line_reader.h"
#include "translate/run_observer.h"

namespace kaltrovin {

ToolTableLine ScanToolTableLine(std::string_view line) {
  ToolTableLine scanned;
  if (line.empty() || line.front() != 'T') {
    return scanned;
  }
  const char* end = line.data() + line.size();
  std::int32_t toolNo = 0;
  const char* p = ScanInt32(line.data() + 1, end, toolNo);
  if (!p) {
    return scanned;
  }
  scanned.toolNo = toolNo;
  double diameter = 0;
  // Scanning resumes right behind the tool number, so "T1.5" gives tool 1 with diameter 0.5, and
  // "T1C0.8" gives tool 1 without a diameter.
  if (const char* diameterEnd = ScanDecimal(p, end, diameter)) {
    scanned.diameter = diameter;
    scanned.diameterEnd = static_cast<std::size_t>(diameterEnd - line.data());
  }
  return scanned;
}

std::size_t ReadToolTable(LineReader& toolTable, double ddmUnit, ToolRadii& toolRadius,
                          Platform& platform, RunObserver* observer) {
  std::size_t failures = 0;
  // The scan state carries over from line to line: a line overwrites only what it supplies.
  std::optional<std::int32_t> toolNo;
  std::optional<double> diameter;
  std::string_view line;
  while (toolTable.ReadLine(line)) {
    ToolTableLine scanned = ScanToolTableLine(line);
    if (scanned.toolNo) {
      toolNo = scanned.toolNo;
    }
    if (scanned.diameter) {
      diameter = scanned.diameter;
    }
    if (!toolNo) {
      continue;
    }
    // Must precede the indexing below. Numbers beyond 32 bits arrive here held at the limit, so
    // they are rejected too.
    if (!InRadiusTable(*toolNo)) {
      ErrorBox(platform, Failure::ToolTable, kTooManyDiameters, std::to_string(kMaxToolNo));
      ++failures;
      continue;
    }
    // After "T1 0.8", a bare "T2" gives tool 2 the diameter 0.8 as well, and a line that supplies
    // nothing stores and reports the last tool again.
    if (diameter) {
      toolRadius[*toolNo] = *diameter * ddmUnit * 0.5;
      if (observer) {
        observer->ToolDefined(*toolNo, toolRadius[*toolNo]);
      }
    }
  }
  return failures;
}

}  // namespace kaltrovin
