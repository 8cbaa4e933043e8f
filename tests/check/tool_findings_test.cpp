// The tool table, and the tools of a drill file against it.
#include <gtest/gtest.h>

#include "check/check_harness.h"

namespace kaltrovin::test {
namespace {

const std::string kMetricTool1 = "M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y1.0\n";

TEST(CheckTools, FindsToolsThatDoNotFitTheTable) {
  const FindingCase cases[] = {
      {"a millimetre diameter",
       {kMetricTool1, "T1 0.9\n"},
       "tool-diameter",
       3,
       3,
       "tool 1 is 0.8 mm here, but the tool table's 0.9 (line 1) times ddmUnit 1 gives 0.9 mm"},
      {"an inch diameter",
       {"M48\nINCH\nT1C0.0240\n%\nT1\nX1.0Y1.0\n", "T1 0.51mm\n"},
       "tool-diameter",
       3,
       3,
       "tool 1 is 0.0240 inch (0.6096 mm) here"},
      {"a tool the table lacks",
       {"T1\nX1Y1\nT2\nX2Y2\nT0\nM30\n", "T1 0.8\n"},
       "tool-not-in-table",
       3,
       1,
       "holes from here on are drilled with tool 2, which the tool "
       "table does not define"},
      {"holes before any tool change",
       {"X1Y1\nT1\nX2Y2\n", "T1 0.8\n"},
       "tool-not-in-table",
       1,
       1,
       "holes before any tool change are drilled with tool 0"},
      {"a tool number beyond the radius table",
       {"T101\nX1Y1\n"},
       "tool-number-range",
       1,
       1,
       "tool 101 is beyond the module's limit of 100: its holes are drilled with the radius 0"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
}

TEST(CheckTools, AcceptsToolsThatFitTheTable) {
  const QuietCase cases[] = {
      {"diameters that differ by their rounding",
       {"M48\nINCH\nT1C0.02362\n%\nT1\nX1Y1\n", "T1 0.0236inch\n", "ddmUnit=25.4\n"},
       "tool-diameter"},
      {"an inch header and a millimetre table",
       {"M48\nINCH\nT1C0.0240\n%\nT1\nX1Y1\n", "T1 0.61mm\n"},
       "tool-diameter"},
      {"no unit system declared", {"M48\nT1C0.0240\n%\nT1\nX1Y1\n", "T1 0.61\n"}, "tool-diameter"},
      {"a tool selected without holes", {"T1\nX1Y1\nT0\nM30\n", "T1 0.8\n"}, "tool-not-in-table"},
      {"no tool table given", {"T1\nX1Y1\n"}, "tool-not-in-table"},
      {"a table with no definition", {"T1\nX1Y1\n", "Tool  Size\n"}, "tool-not-in-table"},
  };
  for (const QuietCase& c : cases) {
    ExpectNoFinding(c);
  }
}

// These findings lie in the table, so each case names "tools.txt" as its file.
TEST(CheckTools, FindsTableLinesThatDoNotDefineWhatTheyShow) {
  const std::string drill = "T1\nX1Y1\n";
  // Unit findings point at the unit word: in "T1 0.024in" the number fills columns 4 to 8 and "in"
  // begins at 9. A table that defines nothing is told with line and column 0, as no line is to
  // blame; its " T1 0.8" does not count because of the blank before the "T". A missing line break
  // is told one column behind the last character, here 7 after six characters.
  const FindingCase cases[] = {
      {"a tool number beyond the radius table",
       {drill, "T101 1.0\n"},
       "tool-number-range",
       1,
       2,
       "the conversion shows an error box for this line",
       "tools.txt"},
      {"a definition behind a blank",
       {drill, " T01   0.0236inch   102\n"},
       "table-not-first-column",
       1,
       2,
       "does not begin with \"T\" in its first column",
       "tools.txt"},
      {"inches with the default ddmUnit",
       {drill, "T1 0.024in\n"},
       "table-unit",
       1,
       9,
       "written in inches, which need ddmUnit 25.4 for a program in millimetres; ddmUnit is 1",
       "tools.txt"},
      {"mil",
       {drill, "T1  16mil (0.4mm)\n"},
       "table-unit",
       1,
       7,
       "written in mil, which need "
       "ddmUnit 0.0254",
       "tools.txt"},
      {"millimetres with an inch factor",
       {drill, "T1 0.8 mm\n", "ddmUnit=25.4\n"},
       "table-unit",
       1,
       8,
       "ddmUnit 1 for a program in millimetres; ddmUnit is 25.4",
       "tools.txt"},
      {"no definition at all",
       {drill, "Tool  Size\n T1 0.8\n"},
       "table-empty",
       0,
       0,
       "the tool table defines no tool",
       "tools.txt"},
      {"one tool with two diameters",
       {drill, "T3 0.8\nT3 1.0\n"},
       "table-duplicate",
       2,
       4,
       "tool 3 is defined again with 1.0, and line 1 gave 0.8: the later line wins",
       "tools.txt"},
      {"no line break at the end",
       {drill, "T1 0.8"},
       "missing-line-break",
       1,
       7,
       "ends without a line break",
       "tools.txt"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
}

// Each case sits close to one that is told above: inches are fine once ddmUnit is 25.4, a repeated
// tool is fine while its diameters are equal as numbers (0.8 and 0.80), and a "#" before the "T"
// marks a line left out on purpose, unlike a blank.
TEST(CheckTools, AcceptsTableLinesThatDefineTools) {
  const std::string drill = "T1\nX1Y1\n";
  const QuietCase cases[] = {
      {"millimetres", {drill, "T1 0.8mm\n"}, "table-unit"},
      {"inches with their factor", {drill, "T1 0.024in\n", "ddmUnit=25.4\n"}, "table-unit"},
      {"a word that is no unit", {drill, "T1 0.8 Round\n"}, "table-unit"},
      {"the same diameter written twice", {drill, "T3 0.8\nT3 0.80\n"}, "table-duplicate"},
      {"a commented-out definition", {drill, "T1 0.8\n#T2 0.9\n"}, "table-not-first-column"},
  };
  for (const QuietCase& c : cases) {
    ExpectNoFinding(c);
  }
}

// Times 25.4 the three table values give 0.8001, 1.0000 and 3.2995 mm, which are the header's
// diameters but for rounding. One factor explains them all, so the setting is told once.
TEST(CheckTools, OneWrongDdmUnitIsOneFinding) {
  const std::string drill = "M48\nMETRIC\nT1C0.800\nT2C1.000\nT3C3.300\n%\nT1\nX1Y1\n";
  CheckOutput inches = CheckFiles({drill, "T1 0.0315\nT2 0.03937\nT3 0.1299\n"});
  ASSERT_EQ(inches.Of("ddm-unit").size(), 1u) << inches.out;
  // The shared finding takes the place of the ones for each tool; both together would tell the
  // same cause four times.
  EXPECT_TRUE(inches.Of("tool-diameter").empty()) << inches.out;
  EXPECT_NE(inches.Of("ddm-unit")[0].message.find("25.4 times too small"), std::string::npos)
      << inches.Of("ddm-unit")[0].message;
  // The message still lists the tools it stands for.
  EXPECT_NE(inches.Of("ddm-unit")[0].message.find("(tools 1, 2, 3)"), std::string::npos);
  EXPECT_EQ(inches.Of("ddm-unit")[0].advice, R"({"setting":"ddmUnit","suggested":"25.4"})");
  // Tools that differ each in their own way are each told.
  CheckOutput mixed = CheckFiles({drill, "T1 0.9\nT2 1.0\nT3 2.0\n"});
  EXPECT_TRUE(mixed.Of("ddm-unit").empty()) << mixed.out;
  // Tools 1 and 3 differ, by factors that do not agree, while tool 2 matches its 1.0; hence two
  // findings and none for ddmUnit.
  EXPECT_EQ(mixed.Of("tool-diameter").size(), 2u) << mixed.out;
}

// Diameters that equal their position in the table, 1, 2, 3, 4, look like a running index. The
// second table has whole numbers as well, but in the order 1, 3, 2, which no index has.
TEST(CheckTools, FindsAnIndexColumnReadAsTheDiameter) {
  ExpectFinding({"an index column",
                 {"T1\nX1Y1\n", "T1 1\nT2 2\nT3 3\nT4 4\n"},
                 "table-index-column",
                 1,
                 4,
                 "the diameters count 1, 2, 3 ... 4 down the table",
                 "tools.txt"});
  ExpectNoFinding(
      {"whole millimetre diameters", {"T1\nX1Y1\n", "T1 1\nT2 3\nT3 2\n"}, "table-index-column"});
}

// The limit is 100, so tool 101 is the first beyond it. Defining it in the header is not enough to
// be told; a hole drilled with it is.
TEST(CheckTools, ToolsBeyondTheLimitAreToldWhereTheyDrill) {
  ExpectNoFinding({"a tool beyond the limit that drills nothing",
                   {"M48\nT101C0.8\n%\nM30\n"},
                   "tool-number-range"});
  CheckOutput listed = CheckFiles({"T101\nX1Y1\n", "T1 0.8\nT101 0.9\n"});
  EXPECT_EQ(listed.Of("tool-number-range").size(), 2u) << listed.out;  // table and drill file
  // The range finding already explains why the tool has no radius, so it is not told as missing
  // from the table as well.
  EXPECT_TRUE(listed.Of("tool-not-in-table").empty()) << listed.out;
}

// Two rules on the size of a diameter. Zero, negative and infinite values are no drill at all, and
// 1e999 becomes infinite because it is beyond what a double can hold. Large ones are judged in
// millimetres after conversion: 0.5 inch is 12.7 mm, and 125 in the table times ddmUnit 0.1 is
// 12.5 mm.
TEST(CheckTools, TellsDiametersNoDrillHasAndThoseUsuallyMilled) {
  const FindingCase cases[] = {
      {"a negative diameter in the table",
       {kMetricTool1, "T1 -1\n"},
       "implausible-diameter",
       1,
       4,
       "tool 1 is -1: no drill has that diameter",
       "tools.txt"},
      {"a diameter that overflows to infinity in the table",
       {kMetricTool1, "T1 1e999\n"},
       "implausible-diameter",
       1,
       4,
       "no drill has that diameter",
       "tools.txt"},
      {"a zero diameter in the drill file's header",
       {"M48\nMETRIC\nT1C0\n%\nT1\nX1.0Y1.0\n"},
       "implausible-diameter",
       3,
       3,
       "tool 1 is 0: no drill has that diameter"},
      {"an inch diameter above 10 mm",
       {"M48\nINCH\nT1C0.5\n%\nT1\nX1.0Y1.0\n"},
       "large-diameter",
       3,
       3,
       "tool 1 is 0.5 (12.7 mm): holes this large are usually milled"},
      {"a table diameter above 10 mm after ddmUnit",
       {kMetricTool1, "T1 125\n", "ddmUnit=0.1\n"},
       "large-diameter",
       1,
       4,
       "tool 1 is 125 (12.5 mm)",
       "tools.txt"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
  // The edges of both rules: exactly 10 mm is not yet large, and 0.05 is small but positive. A
  // bare 0.5 without a unit system could be millimetres or inches, so it is not judged as large.
  const QuietCase quiet[] = {
      {"a diameter whose unit nothing states", {"M48\nT1C0.5\n%\nT1\nX1Y1\n"}, "large-diameter"},
      {"a drill of 10 mm", {"M48\nMETRIC\nT1C10.0\n%\nT1\nX1Y1\n"}, "large-diameter"},
      {"a small positive diameter", {kMetricTool1, "T1 0.05\n"}, "implausible-diameter"},
  };
  for (const QuietCase& c : quiet) {
    ExpectNoFinding(c);
  }
}

}  // namespace
}  // namespace kaltrovin::test
