#include "translate/tool_table.h"

#include <string_view>

#include "entry/error_box.h"
#include "text/scan.h"
#include "translate/read_line.h"
#include "translate/run_observer.h"

namespace kaltrovin {

void ReadToolTable(LineReader& toolTable, double ddmUnit, ToolRadii& toolRadius, Platform& platform,
                   RunObserver* observer) {
  // The scan state carries over from line to line: a line overwrites only what it supplies.
  std::int32_t toolNo = 0;
  double diameter = 0;
  bool haveToolNo = false;
  bool haveDiameter = false;
  std::string_view line;
  while (toolTable.ReadLine(line)) {
    if (!line.empty() && line.front() == 'T') {
      const char* end = line.data() + line.size();
      if (const char* p = ScanInt32(line.data() + 1, end, toolNo)) {
        haveToolNo = true;
        haveDiameter = ScanDecimal(p, end, diameter) != nullptr || haveDiameter;
      }
    }
    if (!haveToolNo) {
      continue;
    }
    if (toolNo < 0 || toolNo > kMaxToolNo) {
      ErrorBox(platform, Failure::ToolTable, kTooManyDiameters, "100");
      continue;
    }
    if (haveDiameter) {
      toolRadius[toolNo] = diameter * ddmUnit * 0.5;
      if (observer) {
        observer->ToolDefined(toolNo, toolRadius[toolNo]);
      }
    }
  }
}

}  // namespace kaltrovin
