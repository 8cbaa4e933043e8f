// Readings that a one-character fault in the reader would change while the file still reads
// without a complaint: each fixture holds the smallest file where the right reading and the
// wrong one give different holes or a different basis.
#include <gtest/gtest.h>

#include <string>

#include "excellon/excellon.h"

namespace kaltrovin::excellon {
namespace {

constexpr double kTolerance = 0.0005;  // mm

struct PlaceCase {
  const char* what;
  std::string text;
  double x;  // the first hole, in mm
  double y;
};

// M71 and M72 switch the units wherever they stand, also behind another code on the line: a
// hole at X20 is 20 mm after M71, and 508 mm had it been read as M72.
TEST(ReaderPins, UnitCodesSwitchTheUnitsBehindOtherCodes) {
  const PlaceCase cases[] = {
      {"M71 behind G05", "M48\nINCH\nT1C0.0315\n%\nG05M71\nT1\nX20.0Y10.0\nM30\n", 20, 10},
      {"M71 behind G05 and a blank", "M48\nINCH\nT1C0.0315\n%\nG05 M71\nT1\nX20.0Y10.0\n", 20, 10},
      {"M71 alone", "M48\nINCH\nT1C0.0315\n%\nM71\nT1\nX20.0Y10.0\n", 20, 10},
      {"M72 behind G05", "M48\nMETRIC\nT1C0.800\n%\nG05M72\nT1\nX1.0Y0.5\n", 25.4, 12.7},
  };
  for (const PlaceCase& c : cases) {
    Drill drill = ReadExcellon(c.text);
    ASSERT_EQ(drill.holes.size(), 1u) << c.what;
    EXPECT_NEAR(drill.holes[0].x, c.x, kTolerance) << c.what;
    EXPECT_NEAR(drill.holes[0].y, c.y, kTolerance) << c.what;
  }
}

// One coordinate with a leading zero is enough to show that leading zeros are kept: the digits
// then align on the left (X095 is 95 mm, X1505 is 150.5 mm), where trailing zeros would put
// these holes at 0.095 to 1.505 mm.
TEST(ReaderPins, OneLeadingZeroShowsLeadingZerosKept) {
  const std::string text = "M48\nMETRIC\nT1C0.800\n%\nT1\nX095Y12\nX1505Y1305\nX15Y1425\nM30\n";
  Drill drill = ReadExcellon(text);
  EXPECT_EQ(drill.reading.zeros.value, Zeros::Leading);
  EXPECT_EQ(drill.reading.zeros.basis, Basis::Inferred);
  EXPECT_EQ(drill.reading.zeros.line, 6u);
  const double expected[][2] = {{95, 120}, {150.5, 130.5}, {150, 142.5}};
  ASSERT_EQ(drill.holes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(drill.holes[i].x, expected[i][0], kTolerance) << "hole " << i;
    EXPECT_NEAR(drill.holes[i].y, expected[i][1], kTolerance) << "hole " << i;
  }
}

// A header defines its tools and selects none: a hole before the body's first tool selection is
// drilled with no tool (and found as such), not with the last tool the header defined.
TEST(ReaderPins, AHeaderDefinitionSelectsNoTool) {
  const std::string text = "M48\nMETRIC\nT1C0.800\nT2C1.000\n%\nX10.0Y10.0\nT1\nX20.0Y20.0\nM30\n";
  Drill drill = ReadExcellon(text);
  ASSERT_EQ(drill.holes.size(), 2u);
  EXPECT_EQ(drill.holes[0].tool, 0);
  EXPECT_EQ(drill.holes[1].tool, 1);
  ASSERT_EQ(drill.tools.size(), 2u);
  EXPECT_EQ(drill.tools[1].number, 2);
  EXPECT_NEAR(drill.tools[1].diameter, 1.0, kTolerance);
}

// FILE_FORMAT states one digit before and one after its colon; anything longer is no statement
// of the format, which is then inferred (and told as such), never cut to its first digits.
TEST(ReaderPins, FileFormatTakesOneDigitEachSide) {
  struct Case {
    const char* comment;
    Basis basis;
    DigitFormat format;  // checked where stated
  };
  const Case cases[] = {
      {";FILE_FORMAT=2:4", Basis::Stated, {2, 4}}, {";FILE_FORMAT=3:3", Basis::Stated, {3, 3}},
      {";FILE_FORMAT=2:45", Basis::Inferred, {}},  {";FILE_FORMAT=24:5", Basis::Inferred, {}},
      {";FILE_FORMAT=2:", Basis::Inferred, {}},
  };
  for (const Case& c : cases) {
    Drill drill =
        ReadExcellon("M48\n" + std::string(c.comment) + "\nINCH,TZ\nT1C0.0315\n%\nT1\nX1Y1\nM30\n");
    EXPECT_EQ(drill.reading.format.basis, c.basis) << c.comment;
    if (c.basis == Basis::Stated) {
      EXPECT_EQ(drill.reading.format.value, c.format) << c.comment;
      EXPECT_EQ(drill.reading.format.line, 2u) << c.comment;
    }
  }
}

}  // namespace
}  // namespace kaltrovin::excellon
