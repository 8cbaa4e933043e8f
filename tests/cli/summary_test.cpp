#include "cli/summary.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kaltrovin {
namespace {

TEST(DrillRecord, CountsHolesUnderTheToolLineBeforeThem) {
  DrillRecord record(false);
  record.CoordinateLine(1, 1);
  record.ToolLine(2, 0.5);
  record.CoordinateLine(2, 2);
  record.ToolLine(3, 0.25);  // a tool line without holes, such as a header's
  record.ToolLine(2, 0.5);
  record.CoordinateLine(3, 3);
  record.CoordinateLine(4, 4);

  ASSERT_EQ(record.Tools().size(), 2u);
  EXPECT_EQ(record.Tools().at(std::nullopt).holes, 1u);
  EXPECT_EQ(record.Tools().at(2).holes, 3u);
  EXPECT_EQ(record.Tools().at(2).radius, 0.5);
  EXPECT_FALSE(record.Tools().contains(3));
  EXPECT_EQ(record.HoleCount(), 4u);
  EXPECT_TRUE(record.Holes().empty());
}

TEST(DrillRecord, ExtentAndKeptHolesCoverWhatWasWritten) {
  DrillRecord record(true);
  record.ToolLine(1, 0.4);
  record.CoordinateLine(5, -2);
  record.CoordinateLine(-1, 7);
  record.CoordinateLine(std::numeric_limits<double>::infinity(), 100);
  record.CoordinateLine(std::nan(""), 0);

  ASSERT_TRUE(record.HoleExtent());
  const Extent& e = *record.HoleExtent();
  EXPECT_EQ(e.minX, -1);
  EXPECT_EQ(e.maxX, 5);
  EXPECT_EQ(e.minY, -2);
  EXPECT_EQ(e.maxY, 7);  // the holes that cannot be placed are counted, not measured
  EXPECT_EQ(record.HoleCount(), 4u);
  ASSERT_EQ(record.Holes().size(), 4u);
  EXPECT_EQ(record.Holes()[1].x, -1);
  EXPECT_EQ(record.Holes()[1].tool, 1);
}

TEST(FormatSummary, ListsToolsByNumberWithRadiusHolesAndExtent) {
  DrillRecord record(false);
  record.CoordinateLine(0, 0);
  record.ToolLine(12, 1.6);
  record.CoordinateLine(51.99, 8.81);
  record.ToolLine(3, 0.4);
  for (int i = 0; i < 10; ++i) {
    record.CoordinateLine(8.8096, 41.83 + i);
  }
  EXPECT_EQ(FormatSummary(record, "board.plv"),
            "board.plv: 12 holes with 2 tools\n"
            "  no tool                 1 hole\n"
            "  T3       radius 0.400  10 holes\n"
            "  T12      radius 1.600   1 hole\n"
            "  X 0.000 to 51.990, Y 0.000 to 50.830\n");
}

TEST(FormatSummary, WithoutHolesItIsOneLine) {
  DrillRecord record(false);
  record.ToolLine(1, 0.4);
  EXPECT_EQ(FormatSummary(record, "standard output"), "standard output: 0 holes with 0 tools\n");
}

TEST(FormatWarnings, NameEveryDrillingToolTheTableDoesNotDefine) {
  DrillRecord record(false);
  record.ToolDefined(1, 0.4);
  record.ToolDefined(9, 0.5);   // defined but not drilling: nothing to warn of
  record.CoordinateLine(0, 0);  // before any tool line: no tool to warn of
  for (auto [tool, radius] : {std::pair{1, 0.4}, {2, 0.0}, {5, 0.65}, {1000, 0.0}}) {
    record.ToolLine(tool, radius);
    record.CoordinateLine(1, 1);
  }
  record.CoordinateLine(2, 2);
  EXPECT_EQ(FormatWarnings(record, "b.plv", "tools.txt"),
            "kaltrovin: warning: b.plv: tool 2 drills 1 hole but is not in the tool table "
            "'tools.txt': its radius is 0\n"
            "kaltrovin: warning: b.plv: tool 5 drills 1 hole but is not in the tool table "
            "'tools.txt': its radius 0.650 is left from an earlier conversion\n"
            "kaltrovin: warning: b.plv: tool 1000 drills 2 holes but is not in the tool table "
            "'tools.txt': its radius is 0\n");
}

TEST(FormatWarnings, NoneWhenTheTableDefinesEveryTool) {
  DrillRecord record(false);
  record.ToolDefined(4, 0);
  record.ToolLine(4, 0);
  record.CoordinateLine(1, 1);
  EXPECT_EQ(FormatWarnings(record, "b.plv", "tools.txt"), "");
}

TEST(Counted, UsesThePluralForEverythingButOne) {
  EXPECT_EQ(Counted(0, "hole"), "0 holes");
  EXPECT_EQ(Counted(1, "hole"), "1 hole");
  EXPECT_EQ(Counted(2, "tool"), "2 tools");
}

}  // namespace
}  // namespace kaltrovin
