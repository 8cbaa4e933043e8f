#include "translate/tool_table.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/recording_platform.h"
#include "support/test_files.h"
#include "translate/line_reader.h"

namespace kaltrovin {
namespace {

struct TableCase {
  std::string table;
  double ddmUnit;
  std::vector<std::pair<int, double>> radii;  // entries expected to be set; all others stay -1
  size_t boxes;
};

TEST(ReadToolTable, FillsTheTableLineByLine) {
  const TableCase cases[] = {
      {"T5 0.8\n", 1, {{5, 0.4}}, 0},
      {"T0 2\nT100 4\n", 0.5, {{0, 0.5}, {100, 1}}, 0},
      {"T101 1\nT-1 1\n", 1, {}, 2},
      {"T101 1\n\n\n", 1, {}, 3},                  // the carried-over number is tested again
      {"T5 0.8\n\nM30\n", 1, {{5, 0.4}}, 0},       // repeating a valid line changes nothing
      {" T5 0.8\nT 5 0.8\n", 1, {{5, 0.4}}, 0},    // "T%d" skips blanks after the T
      {"T3 1\nT3 2\n", 1, {{3, 1}}, 0},            // the later line wins
      {"T3 1\nT4\n", 1, {{3, 0.5}, {4, 0.5}}, 0},  // no diameter: the one before is taken
      {"T7 1mm\nT8 1.5 inch\n", 1, {{7, 0.5}, {8, 0.75}}, 0},
      {"abc\n\nT9\nT6 1\n", 1, {{6, 0.5}}, 0},  // nothing happens before a tool number and a
                                                // diameter have been scanned
      {"T99999999999 1\n", 1, {}, 1},
  };
  for (const TableCase& c : cases) {
    test::TempDir dir;
    test::RecordingPlatform platform;
    std::string name = dir.Write("tools.txt", c.table);
    std::FILE* f = std::fopen(name.c_str(), "rb");
    LineReader reader(f);
    ToolRadii radii;
    radii.fill(-1);
    ReadToolTable(reader, c.ddmUnit, radii, platform, nullptr);
    std::fclose(f);
    ToolRadii expected;
    expected.fill(-1);
    for (auto [tool, radius] : c.radii) {
      expected[tool] = radius;
    }
    EXPECT_EQ(radii, expected) << c.table;
    EXPECT_EQ(platform.boxes.size(), c.boxes) << c.table;
    for (const std::string& box : platform.boxes) {
      EXPECT_EQ(box, "Zu viele Bohrdurchmesser! (max. 100)");
    }
  }
}

TEST(ScanToolTableLine, TakesWhatTheLineSupplies) {
  struct Case {
    std::string line;
    std::optional<int32_t> toolNo;
    std::optional<double> diameter;
    size_t diameterEnd;
  };
  const Case cases[] = {
      {"T5 0.8", 5, 0.8, 6},
      {"T12\t1.5mm (59mil)", 12, 1.5, 7},
      {"T7", 7, std::nullopt, 0},
      {" T5 0.8", std::nullopt, std::nullopt, 0},
      {"Tool  Size", std::nullopt, std::nullopt, 0},
      {"", std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    ToolTableLine scanned = ScanToolTableLine(c.line);
    EXPECT_EQ(scanned.toolNo, c.toolNo) << c.line;
    EXPECT_EQ(scanned.diameter, c.diameter) << c.line;
    EXPECT_EQ(scanned.diameterEnd, c.diameterEnd) << c.line;
  }
}

}  // namespace
}  // namespace kaltrovin
