/*
 * Walks the drill data once, line by line, testing each line's kept text for both counts, so a
 * line holding "T" and a lone "X" adds to both.
 */
#include "fuzz/expected_body.h"

#include <algorithm>

namespace kaltrovin::fuzz {

BodyCounts ExpectedBody(std::string_view drillData) {
  constexpr std::size_t kLineLength = 199;
  drillData = drillData.substr(0, drillData.find('\x1A'));
  BodyCounts counts;
  while (!drillData.empty()) {
    std::size_t lf = drillData.find('\n');
    std::string_view line = drillData.substr(0, lf);
    // Without the npos case, lf + 1 would wrap to 0 and an unterminated last line would loop
    // forever.
    drillData.remove_prefix(lf == std::string_view::npos ? drillData.size() : lf + 1);
    line = line.substr(0, std::min(line.find('\0'), kLineLength));
    counts.toolLines += line.find('T') != std::string_view::npos;
    counts.coordinateLines += line.find("XY") == std::string_view::npos &&
                              line.find_first_of("XY") != std::string_view::npos;
  }
  return counts;
}

}  // namespace kaltrovin::fuzz
