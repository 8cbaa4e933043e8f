/*
 * Feeds tool and coordinate lines into a DrillRecord, as a conversion would write them, and
 * compares the summary and the warnings made from it with whole expected texts, so a change of
 * wording shows up here. The order of calls matters: a hole belongs to the tool line last seen
 * before it. FindEarlyEnd works apart from the record, on a file on disk, and its result is what
 * FormatWarnings takes as second argument; the warning tests build that value by hand.
 */
#include "cli/convert/summary.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "cli/common/decimal_text.h"
#include "support/test_files.h"

namespace kaltrovin {
namespace {

TEST(DrillRecord, CountsHolesUnderTheToolLineBeforeThem) {
  // With false the record still counts holes and measures their extent but keeps no list of them,
  // so Holes() stays empty at the end.
  DrillRecord record(false);
  record.CoordinateLine(1, 1, false);
  record.ToolLine(2, 0.5);
  record.CoordinateLine(2, 2, false);
  record.ToolLine(3, 0.25);  // a tool line without holes, such as a header's
  // Selecting tool 2 again adds to its entry instead of starting a new one: one hole from before
  // and the two below make 3.
  record.ToolLine(2, 0.5);
  record.CoordinateLine(3, 3, false);
  record.CoordinateLine(4, 4, false);

  ASSERT_EQ(record.Tools().size(), 2u);
  // The hole written before the first tool line is filed under an empty tool number, so it cannot
  // be mixed up with a numbered tool.
  EXPECT_EQ(record.Tools().at(std::nullopt).holes, 1u);
  EXPECT_EQ(record.Tools().at(2).holes, 3u);
  EXPECT_EQ(record.Tools().at(2).radius, 0.5);
  // An entry is made by a hole, not by a tool line: tool 3 was selected, but tool 2 replaced it
  // before anything was drilled.
  EXPECT_FALSE(record.Tools().contains(3));
  EXPECT_EQ(record.HoleCount(), 4u);
  EXPECT_TRUE(record.Holes().empty());
}

TEST(DrillRecord, ExtentAndKeptHolesCoverWhatWasWritten) {
  DrillRecord record(true);
  record.ToolLine(1, 0.4);
  record.CoordinateLine(5, -2, false);
  record.CoordinateLine(-1, 7, false);
  // One axis that is not finite leaves the whole hole out of the extent: the valid Y of 100 must
  // not raise maxY above 7.
  record.CoordinateLine(std::numeric_limits<double>::infinity(), 100, false);
  record.CoordinateLine(std::nan(""), 0, false);

  ASSERT_TRUE(record.HoleExtent());
  const Extent& e = *record.HoleExtent();
  EXPECT_EQ(e.minX, -1);
  EXPECT_EQ(e.maxX, 5);
  EXPECT_EQ(e.minY, -2);
  EXPECT_EQ(e.maxY, 7);  // the holes that cannot be placed are counted, not measured
  EXPECT_EQ(record.HoleCount(), 4u);
  ASSERT_EQ(record.Holes().size(), 4u);
  // Kept holes stay in the order written, each with the tool in force at the time, so index 1 is
  // the second coordinate line.
  EXPECT_EQ(record.Holes()[1].x, -1);
  EXPECT_EQ(record.Holes()[1].Tool(), 1);
}

TEST(FormatSummary, ListsToolsByNumberWithRadiusHolesAndExtent) {
  DrillRecord record(false);
  record.CoordinateLine(0, 0, false);
  record.ToolLine(12, 1.6);
  record.CoordinateLine(51.99, 8.81, false);
  record.ToolLine(3, 0.4);
  // Ten holes at Y 41.83, 42.83 and so on up to 50.83, which becomes the upper Y of the extent,
  // while the hole at 0, 0 sets both lower ends.
  for (int i = 0; i < 10; ++i) {
    record.CoordinateLine(8.8096, 41.83 + i, false);
  }
  // The hole before any tool line has a row and counts among the 12 (1 + 10 + 1), but it does not
  // count as a tool, hence 2 tools above three rows. T3 is listed before T12 although it was
  // selected later.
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

// The first name opens each warning, the second is quoted where the input ended early, and the
// third where a tool is missing from the table.
const ProgramNames kNames{"b.plv", "b.drl", "tools.txt"};

TEST(FormatWarnings, TellTheSlotsAndPathsThatTheProgramDrillsAsSingleHoles) {
  DrillRecord record(false);
  // Without this definition tool 1 would count as missing from the tool table, and that warning
  // would join the texts expected below.
  record.ToolDefined(1, 0.4);
  record.ToolLine(1, 0.4);
  record.CoordinateLine(1, 1, false, 6);
  EXPECT_EQ(FormatWarnings(record, std::nullopt, kNames), "");
  record.CoordinateLine(2, 2, false, 7);
  record.SlotOrPathLine(7);
  EXPECT_EQ(FormatWarnings(record, std::nullopt, kNames),
            "kaltrovin: warning: b.plv: line 7 of the drill file cuts a slot (G85) or a routed "
            "path (G00 to G03), which the conversion drills as a single hole: the program lacks "
            "that slot; kaltrovin check shows the lines, and --prepare converts the file as its "
            "EDA tool meant it\n");
  record.CoordinateLine(3, 3, false, 9);
  record.SlotOrPathLine(9);
  EXPECT_EQ(FormatWarnings(record, std::nullopt, kNames),
            "kaltrovin: warning: b.plv: 2 lines of the drill file (the first is line 7) cut slots "
            "(G85) or routed paths (G00 to G03), which the conversion drills as single holes: the "
            "program lacks those slots; kaltrovin check shows the lines, and --prepare converts "
            "the file as its EDA tool meant it\n");
}

TEST(FormatWarnings, NameEveryDrillingToolWithoutARadiusFromTheTable) {
  DrillRecord record(false);
  record.ToolDefined(1, 0.4);
  record.ToolDefined(9, 0.5);          // defined but not drilling: nothing to warn of
  record.CoordinateLine(0, 0, false);  // before any tool line: no tool to warn of
  // Only the first pair spells out its type, which the other braces take over. Tool 1 is defined
  // and stays silent; 2 and 5 are undefined, without and with a radius left over; 101 and -3 lie
  // outside the table's numbers, 0 to 100.
  for (auto [tool, radius] : {std::pair{1, 0.4}, {2, 0.0}, {5, 0.65}, {101, 0.0}, {-3, 0.0}}) {
    record.ToolLine(tool, radius);
    record.CoordinateLine(1, 1, false);
  }
  // Tool -3 is still selected after the loop, so this is its second hole and its warning says 2
  // holes where the others say 1.
  record.CoordinateLine(2, 2, false);
  // The warnings come in order of tool number, -3, 2, 5, 101, not in the order in which the tools
  // drilled.
  EXPECT_EQ(FormatWarnings(record, std::nullopt, kNames),
            "kaltrovin: warning: b.plv: tool -3 drills 2 holes, but it is below the tool table's "
            "first number, 0: the module cannot give it a radius; kaltrovin prepare renumbers "
            "tools into the table's range (--prepare converts a renumbered copy)\n"
            "kaltrovin: warning: b.plv: tool 2 drills 1 hole but is not in the tool table "
            "'tools.txt': its radius is 0\n"
            "kaltrovin: warning: b.plv: tool 5 drills 1 hole but is not in the tool table "
            "'tools.txt': its radius 0.650 is left from an earlier conversion\n"
            "kaltrovin: warning: b.plv: tool 101 drills 1 hole, but it is beyond the tool "
            "table's limit of 100: the module cannot give it a radius; kaltrovin prepare renumbers "
            "tools above 100 (--prepare converts a renumbered copy)\n");
}

// A Ctrl-Z on the given line, with so many lines after it.
EarlyEnd EndAt(std::size_t line, std::size_t linesLeft) {
  EarlyEnd end;
  end.line = line;
  end.linesLeft = linesLeft;
  return end;
}

TEST(FormatWarnings, TellWhatNoBoardHasAndWhereTheInputEndedEarly) {
  struct Point {
    double x, y;
    // True where an X or Y letter had no number behind it; the loop below hands it on as the third
    // argument of CoordinateLine.
    bool letterWithoutNumber;
  };
  // The size check looks at the span, not the position: -10 to 5990 gives 6000. A span of 999.5
  // passes and 1000.5 warns, on either axis. A single hole is no case of all holes on one point,
  // and an early end is told even when there are no holes.
  const struct {
    std::vector<Point> holes;
    std::optional<EarlyEnd> earlyEnd;
    std::string warnings;
  } cases[] = {
      {{{0, 0, false}, {999.5, -0.5, false}}, std::nullopt, ""},
      {{{0, 0, true}, {20, 10, false}, {0, 5, true}},
       std::nullopt,
       "kaltrovin: warning: b.plv: 2 holes come from lines whose X or Y has no number (such as "
       "a comment ;TYPE=PLATED), drilled at 0 on that axis; kaltrovin check shows the lines, and "
       "--prepare converts the file as its EDA tool meant it\n"},
      {{{5, 0, true}, {20, 10, false}},
       std::nullopt,
       "kaltrovin: warning: b.plv: 1 hole comes from a line whose X or Y has no number (such as "
       "a comment ;TYPE=PLATED), drilled at 0 on that axis; kaltrovin check shows the lines, and "
       "--prepare converts the file as its EDA tool meant it\n"},
      {{{-10, 0, false}, {5990, 20, false}},
       std::nullopt,
       "kaltrovin: warning: b.plv: the holes span 6000.000 by 20.000: wider than any board (1000 "
       "is a metre, if the program is in millimetres); kaltrovin check shows the lines, and "
       "--prepare converts the file as its EDA tool meant it\n"},
      {{{0, 0, false}, {0, 1000.5, false}},
       std::nullopt,
       "kaltrovin: warning: b.plv: the holes span 0.000 by 1000.500: wider than any board (1000 is "
       "a metre, if the program is in millimetres); kaltrovin check shows the lines, and --prepare "
       "converts the file as its EDA tool meant it\n"},
      {{{2, 3, false}, {2, 3, false}, {2, 3, false}},
       std::nullopt,
       "kaltrovin: warning: b.plv: all 3 holes lie on one point, X 2.000 Y 3.000; kaltrovin "
       "check shows the lines, and --prepare converts the file as its EDA tool meant it\n"},
      {{{2, 3, false}}, std::nullopt, ""},
      {{},
       EndAt(4, 2),
       "kaltrovin: warning: b.plv: the drill file 'b.drl' ends early at a Ctrl-Z byte (0x1A) on "
       "line 4: the rest of that line and the 2 lines after it are not converted\n"},
      {{},
       EndAt(1, 0),
       "kaltrovin: warning: b.plv: the drill file 'b.drl' ends early at a Ctrl-Z byte (0x1A) on "
       "line 1: the rest of that line is not converted\n"},
  };
  for (const auto& c : cases) {
    // A new record for each case, since holes add up and would change the counts and spans of the
    // next one.
    DrillRecord record(false);
    record.ToolDefined(1, 0.5);
    record.ToolLine(1, 0.5);
    for (const Point& hole : c.holes) {
      record.CoordinateLine(hole.x, hole.y, hole.letterWithoutNumber);
    }
    EXPECT_EQ(FormatWarnings(record, c.earlyEnd, kNames), c.warnings) << c.warnings;
  }
}

TEST(FindEarlyEnd, FindsTheFirstCtrlZAndCountsTheLinesAfterIt) {
  const std::string fullChunk(64 * 1024 - 1, 'a');  // a Ctrl-Z behind it ends the first chunk
  const struct {
    std::string content;
    // Lines count from 1. A last line without a newline counts as left, and a newline at the very
    // end starts no further line: in the case with two Ctrl-Z bytes, the blank line and the line
    // of the second one make 2.
    std::optional<std::pair<std::size_t, std::size_t>> lineAndLinesLeft;
  } cases[] = {
      {"X1\nX2\n", std::nullopt},
      {"", std::nullopt},
      {"\x1A", {{1, 0}}},
      {"X1\n\x1AX2\n", {{2, 0}}},
      {"X1\nX2\x1A\nX3\nX4", {{2, 2}}},
      {"X1\n\x1A\n\n\x1A\n", {{2, 2}}},
      {"X1\r\nX2\r\n\x1A\r\n", {{3, 0}}},
      {fullChunk + "\x1A\nX\n", {{1, 1}}},
      {fullChunk + "\x1A" + "bbb\nX\nY", {{1, 2}}},
      {"\n" + fullChunk + "\n\x1A", {{3, 0}}},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    std::optional<EarlyEnd> end = FindEarlyEnd(dir.Write("d.drl", c.content).c_str());
    // Stops the test on a mismatch, because the comparison below dereferences the expected value
    // whenever a result was found.
    ASSERT_EQ(end.has_value(), c.lineAndLinesLeft.has_value()) << c.content.size();
    if (end) {
      EXPECT_EQ(std::pair(end->line, end->linesLeft), *c.lineAndLinesLeft) << c.content.size();
    }
  }
  EXPECT_FALSE(FindEarlyEnd(dir.File("missing.drl").c_str()));
  // A named pipe is not opened again: with no one writing, that would wait for ever.
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(FindEarlyEnd(dir.File("fifo").c_str()));
}

TEST(Counted, UsesThePluralForEverythingButOne) {
  EXPECT_EQ(Counted(0, "hole"), "0 holes");
  EXPECT_EQ(Counted(1, "hole"), "1 hole");
  EXPECT_EQ(Counted(2, "tool"), "2 tools");
}

TEST(GroupedCount, SetsThousandsApart) {
  // Values on both sides of the first comma, six digits that must not get a leading comma, and
  // eight digits whose first group is short: 12,345,678.
  const std::pair<std::size_t, std::string_view> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {999999, "999,999"}, {12345678, "12,345,678"}};
  for (auto [count, text] : cases) {
    EXPECT_EQ(GroupedCount(count), text);
  }
}

}  // namespace
}  // namespace kaltrovin
