// The limits at which check's findings begin: each pair of fixtures lies just inside and just
// outside one limit, so that moving the limit changes what is found.
#include <gtest/gtest.h>

#include "check/check_harness.h"

namespace kaltrovin::test {
namespace {

// Three metric tools in the header, tool 1 drilling one hole.
const std::string kThreeTools = "M48\nMETRIC\nT1C0.800\nT2C1.000\nT3C3.300\n%\nT1\nX1Y1\n";
const std::string kTwoTools = "M48\nMETRIC\nT1C0.800\nT2C1.000\n%\nT1\nX1Y1\n";

// One ddmUnit finding stands for every tool only where at least two tools were compared, all of
// them differ, and by one factor to within 2 %.
TEST(CheckThresholds, OneDdmUnitFindingNeedsTwoToolsOffByOneFactor) {
  ExpectFinding({"two tools in inches, read as millimetres",
                 {kTwoTools, "T1 0.0315\nT2 0.03937\n"},
                 "ddm-unit",
                 3,
                 3,
                 "ddmUnit 1 makes every tool 25.4 times too small"});
  ExpectFinding({"two tools whose factors differ by 1.5 %",
                 {kTwoTools, "T1 0.0315\nT2 0.03996\n"},
                 "ddm-unit",
                 3,
                 3,
                 "(tools 1, 2)"});
  const QuietCase cases[] = {
      {"one tool in inches", {"M48\nMETRIC\nT1C0.800\n%\nT1\nX1Y1\n", "T1 0.0315\n"}, "ddm-unit"},
      {"two of three tools in inches",
       {kThreeTools, "T1 0.0315\nT2 0.03937\nT3 3.3\n"},
       "ddm-unit"},
      {"two tools whose factors differ by 2.5 %",
       {kTwoTools, "T1 0.0315\nT2 0.04036\n"},
       "ddm-unit"},
  };
  for (const QuietCase& c : cases) {
    ExpectNoFinding(c);
  }
  // Where one finding does not stand for all, each tool is told.
  EXPECT_EQ(CheckFiles({"M48\nMETRIC\nT1C0.800\n%\nT1\nX1Y1\n", "T1 0.0315\n"})
                .Of("tool-diameter")
                .size(),
            1u);
  EXPECT_EQ(CheckFiles({kTwoTools, "T1 0.0315\nT2 0.04036\n"}).Of("tool-diameter").size(), 2u);
}

// A hole is in its place where the conversion drills it less than 0.001 mm from where the file
// means it: at X1 inch a unit 0.0015 too large moves it 0.0015 mm, 0.0005 too large 0.0005 mm.
TEST(CheckThresholds, AHoleIsInPlaceWithinAThousandthOfAMillimetre) {
  const std::string drill = "M48\nINCH\nT1C0.0315\n%\nT1\nX1.0Y1.0\nM30\n";
  ExpectFinding({"a hole 0.0015 mm off",
                 {drill, std::nullopt, "unit=25.4015\n"},
                 "hole-position",
                 6,
                 1,
                 "25.4015"});
  ExpectNoFinding(
      {"a hole 0.0005 mm off", {drill, std::nullopt, "unit=25.4005\n"}, "hole-position"});
}

// A carriage return that does not end a line matters where the conversion reads a letter it
// acts on behind it: a tool change as well as a coordinate.
TEST(CheckThresholds, ACarriageReturnMattersBeforeAToolChangeOrCoordinate) {
  const FindingCase cases[] = {
      {"before a tool change", {"T1\nX1Y1\rT2\n"}, "carriage-return", 2, 5, "as part of this line"},
      {"before a coordinate", {"T1\nX1\rY2\n"}, "carriage-return", 2, 3, "as part of this line"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
  ExpectNoFinding({"before a code", {"T1\nX1Y1\rM30\n"}, "carriage-return"});
}

// A time stamp is a "T" between a digit and a number that a colon ends; a comment that names a
// tool, such as ";T01:", is told as a comment.
TEST(CheckThresholds, ATimeStampHasADigitBeforeItsTAndAColonBehindItsNumber) {
  const FindingCase cases[] = {
      {"a time stamp",
       {"T1\nX1Y1\n;2024-01-01T10:30\nX2Y2\n"},
       "tool-change",
       3,
       12,
       "of this time stamp as a tool change to tool 10"},
      {"a tool named in a comment",
       {"T1\nX1Y1\n;T01: 0.8 mm\nX2Y2\n"},
       "tool-change",
       3,
       2,
       "the \"T\" in this comment and the number behind it"},
      {"a date and hour without a colon",
       {"T1\nX1Y1\n;2024-01-01T10 h\nX2Y2\n"},
       "tool-change",
       3,
       12,
       "the \"T\" in this comment and the number behind it"},
  };
  for (const FindingCase& c : cases) {
    ExpectFinding(c);
  }
}

}  // namespace
}  // namespace kaltrovin::test
